-- The demo's event handlers and hooks. The handlers count what happens in demoEvents, and the
-- main loop's runs the demo's commands (commands.lua) at their frame. The hooks leave the
-- engine's text placement and speech language as they are and make the action text the name of
-- the object under the pointer, or nothing where there is none.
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

function onDemoMainLoop()
  count("frames")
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
