-- The demo's script commands, run once by the main-loop handler (events.lua) at a fixed frame:
-- the window gets its title in the game's language (language.lua) again, a click sounds, the last
-- frame is kept as a picture in the player's directory when a definition script names its file in
-- demoCommandShot (the tests do; a plain start writes no file the player did not ask for), the
-- pointer goes to the middle of the game, and one line sums it up.
demoCommandFrame = 20

function runDemoCommands()
  setWindowTitle(demoLanguage().title)
  -- The click is the loading screen's sound, named by the path its record holds: the packed game
  -- holds a reference into its container there, where a path written here would name a file
  -- beside the game that the packed game does not ship.
  local click = game:getLink(T358):getPath(T357)
  local soundId = startSound(click, {flags = 1, volume = 80})
  if demoCommandShot then
    createScreenshot((localAppDir or "") .. demoCommandShot)
  end
  setCursorPos({x = 512, y = 384})
  local visits = getSteamStat("demo_visits")
  print(string.format("Demo commands: sound %s, steam %s, visits %d, platform %s, language %s",
    tostring(soundId ~= -1), tostring(getProperty("steam_initialized")), visits,
    getProperty("platform"), getProperty("system_language")))
end
