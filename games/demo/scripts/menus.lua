-- The demo's menus in the scripts: the question before quitting stands centred just above the
-- keeper's answers, in the view however far the beach is scrolled. Over the keeper's head, where
-- the engine places his lines, it would lie behind the answers' panel whenever he stands low on
-- the screen, and a long line would be pushed to the scene's edge, out of the view.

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
