-- A script builds a rich text, a nine-slice sprite and a layout component and reads back the
-- sizes and places the engine works out: text sizes from real labels, wrapped lines, the
-- sprite's original and preferred sizes and insets, the component's placement in its parent.
-- The rich text is drawn in the running scene over frames and keeps its layout.
local t = require("harness")

local FONT, SIZE = "Arial", 20
local PANEL = "fixtures/panel.png" -- 24 x 16

local function width_of(text)
  return cc.Label:createWithSystemFont(text, FONT, SIZE):getContentSize().width
end
local function text_element(tag, text, opacity)
  return ccui.RichElementText:create(tag, { r = 255, g = 0, b = 0 }, opacity or 255, text, FONT, SIZE)
end
-- The parts of a rich text by line (distinct heights), as label strings or "#" for other nodes.
local function lines_of(rich)
  local lines, lastY = {}, nil
  for _, part in ipairs(rich:getVirtualRenderer():getChildren()) do
    local y = part:getPositionY()
    if y ~= lastY then lines[#lines + 1] = {} end
    lastY = y
    local line = lines[#lines]
    line[#line + 1] = part.getString and part:getString() or "#"
  end
  return lines
end

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local kept -- the rich text drawn over frames

t.run({
  { "a rich text adapting to its content is one line of real label sizes", function()
      local rich = ccui.RichText:create()
      local box = cc.Node:create()
      box:setContentSize({ width = 5, height = 50 })
      rich:pushBackElement(text_element(1, "Hello "))
      rich:pushBackElement(text_element(2, "world", 300)) -- opacity keeps its low 8 bits: 44
      rich:pushBackElement(ccui.RichElementCustomNode:create(3, { r = 0, g = 0, b = 255 }, 255, box))
      t.equal(rich:formatText(), rich, "formatText returns the object")
      local size = rich:getContentSize()
      t.check(t.near(size.width, width_of("Hello ") + width_of("world") + 5), "width of the parts")
      t.equal(size.height, 50, "height of the tallest part")
      t.close(rich:getVirtualRendererSize(), size, "renderer size")
      t.close(lines_of(rich), { { "Hello ", "world", "#" } }, "one line")
      local parts = rich:getVirtualRenderer():getChildren()
      t.equal(parts[2]:getOpacity(), 44, "opacity of the second element")
      t.close(parts[1]:getColor(), { r = 255, g = 0, b = 0 }, "colour of the first element")
      t.equal(parts[3], box, "the custom node itself in the flow")
    end },
  { "with a width of its own it wraps, and edits lay it out again", function()
      local rich = ccui.RichText:create()
      rich:ignoreContentAdaptWithSize(false)
      rich:setContentSize({ width = width_of("aaaa") + 0.5, height = 120 })
      rich:setVerticalSpace(2)
      rich:pushBackElement(text_element(1, "aaaaaaaaaa"))
      rich:formatText()
      t.close(lines_of(rich), { { "aaaa" }, { "aaaa" }, { "aa" } }, "wrapped lines")
      t.close(rich:getContentSize(), { width = width_of("aaaa") + 0.5, height = 120 }, "size kept")
      local first = rich:getVirtualRenderer():getChildren()[1]
      t.check(t.near(first:getPositionY(), 120 - first:getContentSize().height - 2), "first line under the top")
      rich:insertElement(text_element(2, "b\n"), 0)
      rich:removeElement(1) -- by position: the long text
      rich:pushBackElement(ccui.RichElementImage:create(4, { r = 255, g = 255, b = 255 }, 255, PANEL))
      rich:formatText()
      t.close(lines_of(rich), { { "b" }, { "#" } }, "after the edits")
      t.fails("wrong number of arguments", rich.removeElement, rich, "x")
      kept = rich
      scene:addChild(rich)
    end },
  { "a nine-slice sprite reports its sizes and insets", function()
      t.equal(ccui.Scale9Sprite:create("missing.png"), nil, "missing file")
      local plain = ccui.Scale9Sprite:create(PANEL)
      t.close(plain:getOriginalSize(), { width = 24, height = 16 }, "original size")
      t.close(plain:getContentSize(), { width = 24, height = 16 }, "content size")
      t.close(plain:getCapInsets(), { x = 0, y = 0, width = 0, height = 0 }, "no insets")
      t.check(plain:isScale9Enabled(), "slicing on by default")
      t.close(plain:getSprite():getContentSize(), { width = 24, height = 16 }, "its sprite")

      local cut = ccui.Scale9Sprite:create(PANEL, { x = 0, y = 0, width = 0, height = 0 },
        { x = 8, y = 4, width = 8, height = 8 })
      t.close({ cut:getInsetLeft(), cut:getInsetTop(), cut:getInsetRight(), cut:getInsetBottom() },
        { 8, 4, 8, 4 }, "insets")
      cut:setPreferredSize({ width = 100, height = 60 })
      t.close(cut:getContentSize(), { width = 100, height = 60 }, "stretched size")
      cut:setInsetLeft(2)
      t.close(cut:getCapInsets(), { x = 2, y = 4, width = 14, height = 8 }, "cap insets from insets")
      local again = cut:resizableSpriteWithCapInsets({ x = 1, y = 1, width = 2, height = 2 })
      t.close(again:getContentSize(), { width = 24, height = 16 }, "a new one at its original size")
      t.equal(again:getSprite(), cut:getSprite(), "over the same sprite")
    end },
  { "a layout component places its owner in the parent", function()
      local parent = cc.Node:create()
      parent:setContentSize({ width = 200, height = 100 })
      local owner = cc.Node:create()
      owner:setContentSize({ width = 20, height = 10 })
      owner:setAnchorPoint({ x = 0.5, y = 0.5 })
      parent:addChild(owner)
      local layout = ccui.LayoutComponent:bindLayoutComponent(owner)
      t.equal(ccui.LayoutComponent:bindLayoutComponent(owner), layout, "one component per node")
      layout:setHorizontalEdge(2) -- right
      layout:setRightMargin(10)
      layout:setStretchHeightEnabled(true)
      layout:setVerticalEdge(1) -- bottom
      layout:setBottomMargin(10)
      layout:setTopMargin(20)
      layout:refreshLayout()
      t.close(layout:getPosition(), { x = 180, y = 45 }, "placed")
      t.close(layout:getSize(), { width = 20, height = 70 }, "stretched")
      t.equal(layout:getHorizontalEdge(), 2, "edge read back")
      -- Widgets beside it: one sized by percent, a box whose child a script moved.
      local sized = ccui.Widget:create()
      sized:ignoreContentAdaptWithSize(false)
      sized:setSizeType(1)
      parent:addChild(sized)
      sized:setSizePercent({ x = 0.5, y = 0.5 })
      local box = ccui.VBox:create({ width = 50, height = 50 })
      local kid = ccui.Widget:create()
      kid:ignoreContentAdaptWithSize(false)
      kid:setContentSize({ width = 10, height = 10 })
      box:addChild(kid)
      parent:addChild(box)
      box:forceDoLayout()
      kid:setPosition({ x = 0, y = 0 })
      parent:setContentSize({ width = 400, height = 100 })
      ccui.Helper:doLayout(parent)
      t.close(layout:getPosition(), { x = 380, y = 45 }, "after the parent grew")
      t.close(sized:getContentSize(), { width = 200, height = 50 }, "the widget sized by percent")
      t.close({ kid:getPositionX(), kid:getPositionY() }, { 5, 45 }, "the box laid out again")
    end },
})

t.at_frames({
  [3] = function()
    t.later(kept:getParent() == scene, "the rich text stays in the scene")
    t.later(#lines_of(kept) == 2, "and keeps its two lines while drawn")
    t.done()
  end,
})
