-- The demo's menus in the scripts: the question before quitting stands centred just above the
-- keeper's answers, in the view however far the beach is scrolled. Over the keeper's head, where
-- the engine places his lines, it would lie behind the answers' panel whenever he stands low on
-- the screen, and a long line would be pushed to the scene's edge, out of the view. The logbook
-- counts its pages from the savegame files.

-- The text placing hook that events.lua registered: this file comes after it, so the hook first
-- asks here and hands every other text on to it.
local placeOtherText = placeDemoText

-- The gap between the question's bottom and the panel's top, in game pixels.
local questionGap = 8

function placeDemoText(text)
  local record = text:getLink(T624)
  if record:isEmpty() or record:getName() ~= "Quit question" then
    return placeOtherText(text)
  end
  local keeper = getObject("Characters[Keeper]")
  local panel = keeper:getRect(T458)
  local font = text:getLink(T526)
  local height = 0
  if not font:isEmpty() then
    local glyphs = font:getRects(T143)
    if glyphs[1] ~= nil then
      height = glyphs[1].height
    end
  end
  -- The game record keeps the view's scroll position; texts are placed in scene pixels.
  local scroll = game:getPoint(T470)
  text:setValue(T744, 2)
  text:setValue(T523, {x = scroll.x + panel.x + math.floor(panel.width / 2),
    y = scroll.y + panel.y - height - questionGap})
  return true
end

-- The logbook's pages. The engine shows the savegames in pages of the logbook's four areas, in
-- the order of their numbers, and writes a new savegame into an empty area: a full last page has
-- an empty page after it, where the next one goes. The logbook turns to its first page as it
-- opens and keeps count of the pages it turns; the values and conditions set here are what its
-- page number shows and what keeps its scroll buttons from turning past the ends.
local logbookAreas = 4
local logbook = "Scenes[Logbook]"

local function logbookValue(name)
  return getObject(logbook .. ".T332[" .. name .. "]")
end

-- The number of savegame files in the game's savegame folder. The engine numbers a new savegame
-- one above the highest, so the numbers run up from 0 with gaps only where savegames were
-- deleted: the count ends only after a long run of numbers without a file.
local function countSavegames()
  local folder = (localAppDir or "") .. "Savegames/"
  local count, missing, number = 0, 0, 0
  while missing < 1000 do
    local file = io.open(string.format("%ssavegame%02d.dat", folder, number), "rb")
    if file ~= nil then
      file:close()
      count = count + 1
      missing = 0
    else
      missing = missing + 1
    end
    number = number + 1
  end
  return count
end

-- Sets the page shown and the number of pages; answers the number of pages.
local function setLogbookPage(page)
  local pages = math.floor(countSavegames() / logbookAreas) + 1
  page = math.max(1, math.min(page, pages))
  logbookValue("Logbook page"):setValue(T328, page)
  logbookValue("Logbook pages"):setValue(T328, pages)
  getObject(logbook .. ".T330[On the first page]"):setValue(T194, page <= 1)
  getObject(logbook .. ".T330[On the last page]"):setValue(T194, page >= pages)
  return pages
end

-- The logbook opens: the first page, and as many pages to turn back as there are, whichever page
-- the engine opened on.
function openLogbookPages()
  logbookValue("Logbook turns"):setValue(T328, setLogbookPage(1))
end

-- A page turned by so many (0 after a savegame was written or deleted).
function turnLogbookPage(turn)
  setLogbookPage(logbookValue("Logbook page"):getInt(T328) + turn)
end

-- A click on an area selects the first empty one when it is empty and lies beyond it (the
-- engine lists the savegames without gaps and writes a new one after the last): the frame goes
-- from the clicked area (1 to 4) to that one, so that Save writes where the frame is.
function frameLogbookSlot(area)
  local page = logbookValue("Logbook page"):getInt(T328)
  local firstEmpty = countSavegames() - (page - 1) * logbookAreas + 1
  if firstEmpty < 1 or area <= firstEmpty then
    return
  end
  getObject(logbook .. ".T330[Slot " .. area .. " selected]"):setValue(T194, false)
  getObject(logbook .. ".T330[Slot " .. firstEmpty .. " selected]"):setValue(T194, true)
end
