-- The demo's language outside its texts: the window's title and the language of the videos'
-- subtitles and sound follow the game's current language. The start applies it as the scripts are
-- loaded, before the intro plays; the main-loop handler (events.lua) applies it again whenever the
-- language changes.
local demoLanguages = {
  English = {title = "The Lighthouse", video = "eng"},
  Deutsch = {title = "Der Leuchtturm", video = "ger"},
}

-- The settings of the game's current language; English for a language the demo does not know.
function demoLanguage()
  return demoLanguages[game:getLink(T306):getName()] or demoLanguages.English
end

function applyDemoLanguage()
  local language = demoLanguage()
  setWindowTitle(language.title)
  game:setValue(T737, language.video)
  game:setValue(T738, language.video)
end

applyDemoLanguage()
