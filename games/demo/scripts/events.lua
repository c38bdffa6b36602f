-- The demo's event handlers and hooks. The handlers count what happens in demoEvents; the main
-- loop's runs the demo's commands (commands.lua) at their frame and keeps the command labels in
-- the game's current language, whatever changed it. The hooks leave the engine's text placement
-- and speech language as they are and make the action text the name of the object under the
-- pointer, or nothing where there is none.
demoEvents = {animationStarted = 0, animationStopped = 0, textStarted = 0, textStopped = 0,
  frames = 0, mouse = 0}

local function count(event)
  demoEvents[event] = demoEvents[event] + 1
end

function onDemoAnimationStarted(animation) count("animationStarted") end
function onDemoAnimationStopped(animation) count("animationStopped") end
function onDemoTextStarted(text) count("textStarted") end
function onDemoTextStopped(text) count("textStopped") end
function onDemoMouse(code, position) count("mouse") end

-- The condition that shows the German command labels (the English ones while it is false), and
-- the object id of the language the game record named at the last frame.
local germanLabels = nil
local lastLanguage = nil

-- The start action sets the labels for the language the player starts in. From then on every
-- change of the language goes through the game record's current language (an action, a script,
-- the console), and the labels, the window's title and the videos' language (language.lua)
-- follow it at the next frame.
local function followLanguage()
  local language = game:getLink(T306)
  local id = language:getId().id
  if lastLanguage ~= nil and id ~= lastLanguage then
    if germanLabels == nil then
      germanLabels = getObject("Scenes[Beach].T330[German labels]")
    end
    germanLabels:setValue(T194, language:getName() == "Deutsch")
    applyDemoLanguage()
  end
  lastLanguage = id
end

-- The pockets' frames round the item chosen for "Use" (game field 686): slot k shows the keeper's
-- item at the pockets' scroll offset (field 609) plus k, and its frame shows while the beach's
-- condition "Chosen in slot k" holds. A condition is written only when it changes.
local chosenMarks = nil
local pockets = nil

local function markChosenItem()
  if chosenMarks == nil then
    chosenMarks = {}
    for k = 1, 3 do
      chosenMarks[k] = getObject("Scenes[Beach].T330[Chosen in slot " .. k .. "]")
    end
    pockets = getObject("Interfaces[Pockets]")
  end
  local used = game:getLink(686)
  local items = getObject("Characters[Keeper]"):getLinks(663)
  local offset = pockets:getInt(609)
  for k = 1, 3 do
    local item = items[offset + k]
    local chosen = not used:isEmpty() and item ~= nil and item:getId().id == used:getId().id
    if chosenMarks[k]:getBool(T194) ~= chosen then
      chosenMarks[k]:setValue(T194, chosen)
    end
  end
end

function onDemoMainLoop()
  count("frames")
  followLanguage()
  markChosenItem()
  if demoEvents.frames == demoCommandFrame then
    runDemoCommands()
  end
end

function placeDemoText(text)
  return false
end

function demoSpeechLanguage(language)
  return language
end

function demoActionText(position)
  local object = game:getLink(T687)
  if object:isEmpty() then
    return ""
  end
  return object:getName()
end

registerEventHandler("animationStarted", "onDemoAnimationStarted")
registerEventHandler("animationStopped", "onDemoAnimationStopped")
registerEventHandler("textStarted", "onDemoTextStarted")
registerEventHandler("textStopped", "onDemoTextStopped")
registerEventHandler("mainLoop", "onDemoMainLoop")
registerEventHandler("mouseEvent", "onDemoMouse")
registerHookFunction("setTextPosition", "placeDemoText")
registerHookFunction("setSpeechLanguage", "demoSpeechLanguage")
registerHookFunction("getActionText", "demoActionText")
