-- Widgets that adapt to their image or text keep that size once they stop adapting (nine-slicing
-- switched on, or adapting switched off), and a text widget shows its text in the size it has.
local t = require("harness")

local PANEL = "fixtures/panel.png" -- 24 x 16

t.run({
  { "a widget that stops adapting keeps the size it had", function()
      local text = ccui.Text:create("hello", "Arial", 20)
      local natural = text:getContentSize()
      local cases = {
        { "button, nine-sliced", ccui.Button:create(PANEL), function(w) w:setScale9Enabled(true) end,
          { width = 24, height = 16 } },
        { "image, not adapting", ccui.ImageView:create(PANEL),
          function(w) w:ignoreContentAdaptWithSize(false) end, { width = 24, height = 16 } },
        { "text, not adapting", text, function(w) w:ignoreContentAdaptWithSize(false) end, natural },
      }
      for _, c in ipairs(cases) do
        local name, widget, stop, size = c[1], c[2], c[3], c[4]
        stop(widget)
        t.close(widget:getContentSize(), size, name .. ": its size")
        t.close(widget:getCustomSize(), size, name .. ": its custom size")
      end
      -- The text's label takes that size as its area and shows the text unscaled.
      local label = text:getVirtualRenderer()
      t.close(label:getDimensions(), natural, "the label's area")
      t.equal(label:getScaleX(), 1, "the label's scale across")
      t.equal(label:getScaleY(), 1, "the label's scale up")
    end },
  { "a widget nine-sliced and back adapts again, and so does its clone", function()
      local slider = ccui.Slider:create()
      slider:loadBarTexture(PANEL)
      for _, c in ipairs({ { "button", ccui.Button:create(PANEL) },
                           { "image", ccui.ImageView:create(PANEL) },
                           { "bar", ccui.LoadingBar:create(PANEL) }, { "slider", slider } }) do
        local name, widget = c[1], c[2]
        widget:setScale9Enabled(true)
        widget:setContentSize({ width = 50, height = 30 })
        local copy = widget:clone()
        for _, w in ipairs({ { name, widget }, { name .. "'s clone", copy } }) do
          w[2]:setScale9Enabled(false)
          t.equal(w[2]:isIgnoreContentAdaptWithSize(), true, w[1] .. ": adapting")
          t.close(w[2]:getContentSize(), { width = 24, height = 16 }, w[1] .. ": its size")
        end
      end
    end },
  { "an image's texture rectangle: refused while sliced, dropped with a new texture", function()
      local image = ccui.ImageView:create(PANEL)
      image:setScale9Enabled(true)
      image:setTextureRect({ x = 0, y = 0, width = 8, height = 6 })
      t.close(image:getVirtualRendererSize(), { width = 24, height = 16 }, "sliced: the whole image")
      image:setScale9Enabled(false)
      image:setTextureRect({ x = 2, y = 2, width = 10, height = 8 })
      t.close(image:getContentSize(), { width = 10, height = 8 }, "a rectangle of it")
      image:loadTexture("fixtures/ball.png")
      t.close(image:clone():getVirtualRendererSize(), { width = 12, height = 12 },
              "a clone shows the new texture whole")
      -- A rectangle with no height is not stretched to a size (no scale is infinite).
      image:setTextureRect({ x = 0, y = 0, width = 10, height = 0 })
      image:ignoreContentAdaptWithSize(false)
      image:setContentSize({ width = 20, height = 20 })
      local renderer = image:getVirtualRenderer()
      t.close({ renderer:getScaleX(), renderer:getScaleY() }, { 1, 1 }, "an empty rectangle")
    end },
  { "a text widget takes its label's size with an outline and without", function()
      local text = ccui.Text:create("hello", "Arial", 20)
      local plain = text:getContentSize()
      text:enableOutline({ r = 0, g = 0, b = 0, a = 255 }, 4)
      local outlined = text:getVirtualRendererSize()
      t.check(outlined.width > plain.width, "the outline widens the label")
      t.close(text:getContentSize(), outlined, "outlined")
      text:disableEffect()
      t.close(text:getContentSize(), plain, "plain again")
    end },
  { "a widget of unified size keeps the size it is given", function()
      local text = ccui.Text:create("hello", "Arial", 20)
      local button = ccui.Button:create(PANEL)
      local digits = ccui.TextAtlas:create("12", "fixtures/tint40.png", 8, 8, "0") -- 16 x 8
      for _, c in ipairs({ { "button", button }, { "image", ccui.ImageView:create(PANEL) },
                           { "text", text }, { "atlas text", digits } }) do
        local name, widget = c[1], c[2]
        widget:setUnifySizeEnabled(true)
        widget:setContentSize({ width = 50, height = 30 })
        t.close(widget:getContentSize(), { width = 50, height = 30 }, name .. ": its size")
      end
      -- The button's image and the atlas text are stretched to that size; the text wraps in it,
      -- its label is not stretched.
      local image = button:getVirtualRenderer()
      t.close({ image:getScaleX(), image:getScaleY() }, { 50 / 24, 30 / 16 },
              "the button's image scales", 1e-4)
      local items = digits:getVirtualRenderer()
      t.close({ items:getScaleX(), items:getScaleY() }, { 50 / 16, 30 / 8 },
              "the atlas text scales", 1e-4)
      local label = text:getVirtualRenderer()
      t.close(label:getDimensions(), { width = 50, height = 30 }, "the label's area")
      t.close({ label:getPositionX(), label:getPositionY() }, { 25, 15 }, "the label's place")
      t.equal(label:getScaleX(), 1, "the label's scale across")
      t.equal(label:getScaleY(), 1, "the label's scale up")
    end },
})
