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

function onDemoMainLoop()
  count("frames")
  followLanguage()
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
