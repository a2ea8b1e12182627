-- Widgets keep working when a script takes away what they draw with (run with luarun --frames
-- 5): after removeAllProtectedChildren, once the frame's autorelease pool has drained, their
-- setters and getters still answer; and a rich text whose custom node's enter handler drops
-- another element (and with it the only reference to that element's node) finishes its layout
-- and lays out again without it.
local t = require("harness")

local PANEL = "fixtures/panel.png" -- 24 x 16
local WHITE = { r = 255, g = 255, b = 255 }

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

local function rich_text()
  local rich = ccui.RichText:create()
  rich:pushBackElement(ccui.RichElementText:create(0, WHITE, 255, "a", "Arial", 12))
  return rich
end

-- name, maker, then what the widget answers after its renderers are gone.
local kinds = {
  { "Button", function() return ccui.Button:create(PANEL) end, function(w)
      w:setTitleText("x")
      w:setHighlighted(true)
      return w:getTitleText() == "x"
    end },
  { "ImageView", function() return ccui.ImageView:create() end, function(w)
      w:loadTexture(PANEL)
      return t.same(w:getContentSize(), { width = 24, height = 16 })
    end },
  { "Text", function() return ccui.Text:create("a", "Arial", 12) end, function(w)
      w:setString("hello")
      return w:getString() == "hello"
    end },
  { "TextField", function() return ccui.TextField:create("p", "Arial", 12) end, function(w)
      w:setString("hello")
      return w:getString() == "hello"
    end },
  { "CheckBox", function() return ccui.CheckBox:create(PANEL, PANEL) end, function(w)
      w:setSelected(true)
      return w:isSelected()
    end },
  { "Slider", function() return ccui.Slider:create() end, function(w)
      w:loadBarTexture(PANEL)
      w:setPercent(30)
      return w:getPercent() == 30
    end },
  { "TextAtlas", function() return ccui.TextAtlas:create() end, function(w)
      w:setString("12")
      return w:getString() == "12"
    end },
  { "TextBMFont", function() return ccui.TextBMFont:create() end, function(w)
      w:setString("12")
      return w:getString() == "12"
    end },
  { "EditBox", function() return ccui.EditBox:create({ width = 100, height = 30 }, PANEL) end,
    function(w)
      w:setText("hello")
      w:setContentSize({ width = 50, height = 20 })
      return w:getText() == "hello"
    end },
  { "RichText", rich_text, function(w)
      w:pushBackElement(ccui.RichElementText:create(0, WHITE, 255, "bc", "Arial", 12))
      w:formatText()
      return w:getVirtualRendererSize().width > 0
    end },
}

local taken = {}
for i, kind in ipairs(kinds) do
  local widget = kind[2]()
  scene:addChild(widget)
  widget:setFlippedX(true)
  widget:removeAllProtectedChildren()
  taken[i] = widget
end

-- A custom node that drops the element after it when it enters the scene.
local rich = ccui.RichText:create()
rich:retain()
local dropper, dropped = nil, false

t.at_frames({
  [2] = function()
    -- Made on this frame, held by their elements alone once the frame's pool drains.
    dropper = cc.Node:create()
    dropper:setContentSize({ width = 5, height = 5 })
    dropper:registerScriptHandler(function(event)
      if event == "enter" and not dropped then
        dropped = true
        rich:removeElement(1)
      end
    end)
    local other = cc.Sprite:create(PANEL)
    rich:pushBackElement(ccui.RichElementCustomNode:create(1, WHITE, 255, dropper))
    rich:pushBackElement(ccui.RichElementCustomNode:create(2, WHITE, 255, other))
  end,
  [3] = function()
    for i, kind in ipairs(kinds) do
      t.check(kind[3](taken[i]), kind[1] .. " answers after its renderers were taken")
      taken[i]:setFlippedX(false)
    end
    scene:addChild(rich) -- laid out at this frame's visit
    rich:release()
  end,
  [5] = function()
    t.check(dropped, "the custom node entered")
    t.equal(#rich:getVirtualRenderer():getChildren(), 1, "laid out again without the dropped one")
    t.equal(rich:getVirtualRenderer():getChildren()[1], dropper, "the node that dropped it")
    t.done()
  end,
})
