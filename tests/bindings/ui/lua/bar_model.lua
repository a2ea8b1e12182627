-- A loading bar and a slider against a small model of their rules, over seeded random settings:
-- the percent kept (clamped to 0..100), the part of the bar image shown for it (cut from the
-- image's start, or nine-sliced to the percent of the bar's length), the side the bar starts
-- from; and a button's zoom on press, a slider's percent and a check box's selection and events
-- over seeded touches (run with luarun --frames 4).
local t = require("harness")

local PANEL = "fixtures/panel.png" -- 24 x 16
local TEX = { width = 24, height = 16 }

local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end

-- What the bar's renderer shows for one setting.
local function bar_model(s)
  local p = clamp(s.percent, 0, 100) / 100
  local size = s.custom and s.size or TEX
  if s.scale9 then
    return { shown = { width = size.width * p, height = size.height }, scale = { 1, 1 }, size = size }
  end
  local scale = s.custom and { size.width / TEX.width, size.height / TEX.height } or { 1, 1 }
  return { shown = { width = TEX.width * p, height = TEX.height }, scale = scale, size = size }
end

local function random_setting()
  local percents = { -20, 0, 0.5, 1, 33.3, 50, 99.9, 100, 150, math.random() * 100 }
  return {
    percent = percents[math.random(#percents)],
    direction = math.random(0, 1),
    scale9 = math.random() < 0.5,
    custom = math.random() < 0.5,
    size = { width = math.random(10, 200), height = math.random(8, 60) },
  }
end

t.run({
  { "a loading bar shows the part of its image its percent asks for", function()
      math.randomseed(245)
      for i = 1, 200 do
        local s = random_setting()
        local name = ("case %d (percent %g, direction %d, scale9 %s, custom %s)"):format(i,
          s.percent, s.direction, tostring(s.scale9), tostring(s.custom))
        local bar = ccui.LoadingBar:create(PANEL)
        -- Settings in a random order: the result must not depend on it.
        local steps = {
          function() bar:setPercent(s.percent) end,
          function() bar:setDirection(s.direction) end,
          function()
            bar:setScale9Enabled(s.scale9)
            if s.custom then
              bar:ignoreContentAdaptWithSize(false)
              bar:setContentSize(s.size)
            end
          end,
        }
        for k = #steps, 2, -1 do
          local j = math.random(k)
          steps[k], steps[j] = steps[j], steps[k]
        end
        for _, step in ipairs(steps) do step() end
        local want = bar_model(s)
        t.close(bar:getPercent(), clamp(s.percent, 0, 100), name .. ": percent")
        t.close(bar:getContentSize(), want.size, name .. ": bar size")
        local r = bar:getVirtualRenderer()
        t.close(r:getContentSize(), want.shown, name .. ": shown part")
        t.close({ r:getScaleX(), r:getScaleY() }, want.scale, name .. ": shown scale")
        local right = s.direction == 1
        t.close(r:getAnchorPoint(), { x = right and 1 or 0, y = 0.5 }, name .. ": anchor")
        t.close({ r:getPositionX(), r:getPositionY() },
          { right and want.size.width or 0, want.size.height / 2 }, name .. ": start side")
      end
    end },
})

-- A slider of random size, scale and anchor takes seeded drags: a touch that begins on it sets
-- the percent under the touch (the whole part of the distance along the bar, clamped to 0..100)
-- and reports it; each move does the same wherever it goes; the end reports nothing more.
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height
local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = winHeight - y } }) end

local function slider_cases()
  math.randomseed(2450)
  for i = 1, 100 do
    local w, h = math.random(40, 300), math.random(10, 40)
    local scale, ax, ay = ({ 0.5, 1, 2 })[math.random(3)], math.random(0, 4) / 4, math.random(0, 4) / 4
    local slider = ccui.Slider:create()
    slider:loadBarTexture(PANEL)
    slider:setScale9Enabled(true)
    slider:setContentSize({ width = w, height = h })
    slider:setAnchorPoint(ax, ay)
    slider:setScale(scale)
    slider:setPosition(400, 300)
    scene:addChild(slider)
    local left, bottom = 400 - ax * w * scale, 300 - ay * h * scale
    local function percent_at(x) return clamp(math.floor((x - left) / scale / w * 100), 0, 100) end
    local heard = {}
    slider:addEventListener(function(sender, event) heard[#heard + 1] = sender:getPercent() .. ":" .. event end)
    local start = slider:getPercent()
    local want = {}
    local x0 = left + math.random() * w * scale
    local inside = math.random() < 0.8
    local y0 = inside and bottom + (0.1 + 0.8 * math.random()) * h * scale or bottom - 5
    touch("began", x0, y0)
    local held = inside
    if held then start = percent_at(x0) want[#want + 1] = start .. ":0" end
    for _ = 1, math.random(0, 4) do
      local x, y = left + (math.random() * 1.6 - 0.3) * w * scale, y0 + math.random(-60, 60)
      touch("moved", x, y)
      if held then start = percent_at(x) want[#want + 1] = start .. ":0" end
    end
    touch(math.random() < 0.8 and "ended" or "cancelled", x0, y0)
    local name = ("case %d (%gx%g, scale %g, anchor %g,%g)"):format(i, w, h, scale, ax, ay)
    t.equal(table.concat(heard, ","), table.concat(want, ","), name .. ": events")
    t.equal(slider:getPercent(), start, name .. ": percent")
    slider:removeFromParent()
  end
end

-- A check box takes seeded touches that begin inside or outside, move across its edge and back,
-- and end or are cancelled: its touch listener hears began, each move, and ended when the touch
-- ends on it (cancelled when it ends off it or is cancelled); a touch ending on it toggles the
-- selection, and the listener hears selected (0) or unselected (1) after the ended.
local function check_box_cases()
  math.randomseed(24500)
  local box = ccui.CheckBox:create(PANEL, PANEL)
  box:ignoreContentAdaptWithSize(false)
  box:setContentSize({ width = 60, height = 40 })
  box:setPosition(200, 200) -- x 170..230, y 180..220
  scene:addChild(box)
  local heard = {}
  box:addTouchEventListener(function(_, event) heard[#heard + 1] = "t" .. event end)
  box:addEventListener(function(sender, event)
    heard[#heard + 1] = "s" .. event .. (sender:isSelected() and "+" or "-")
  end)
  local selected = box:isSelected()
  local function point(on)
    if on then return 170 + math.random() * 60, 180 + math.random() * 40 end
    return ({ 100, 300 })[math.random(2)], 180 + math.random() * 40
  end
  for i = 1, 200 do
    local want, steps = {}, {}
    -- Untouchable, disabled or hidden before the touch, it hears nothing and keeps its state;
    -- setSelected by the script reports nothing either.
    local state = ({ "open", "open", "open", "untouchable", "disabled", "hidden", "set" })[math.random(7)]
    box:setTouchEnabled(state ~= "untouchable")
    box:setEnabled(state ~= "disabled")
    box:setVisible(state ~= "hidden")
    if state == "set" then
      selected = math.random() < 0.5
      box:setSelected(selected)
    end
    local on = math.random() < 0.7
    touch("began", point(on))
    steps[#steps + 1] = state .. (on and " in" or " out")
    if on and (state == "open" or state == "set") then want[#want + 1] = "t0" end
    for _ = 1, math.random(0, 3) do
      on = math.random() < 0.5
      touch("moved", point(on))
      steps[#steps + 1] = on and "+" or "-"
    end
    local ended = math.random() < 0.8
    if #want > 0 then
      for _ = 2, #steps do want[#want + 1] = "t1" end
      if ended and on then
        selected = not selected
        want[#want + 1] = "t2"
        want[#want + 1] = (selected and "s0+" or "s1-")
      else
        want[#want + 1] = "t3"
      end
    end
    touch(ended and "ended" or "cancelled", point(on))
    local name = ("touch %d (%s, %s)"):format(i, table.concat(steps, " "), ended and "ended" or "cancelled")
    t.equal(table.concat(heard, ","), table.concat(want, ","), name .. ": events")
    t.equal(box:isSelected(), selected, name .. ": selected")
    heard = {}
  end
  box:removeFromParent()
end

-- A button pressed and let go, over seeded settings: without a pressed image its normal image and
-- its title grow by the zoom scale at once; with one the pressed image shows at its fitted scale
-- (no pressed action); letting go brings back the normal image at its fitted scale and the title
-- at 1.
local function button_cases()
  math.randomseed(245000)
  for i = 1, 100 do
    local pressedImage, scale9, custom = math.random() < 0.5, math.random() < 0.5, math.random() < 0.5
    local zoom = ({ 0, 0.1, 0.25, -0.2 })[math.random(4)]
    local w, h = math.random(30, 120), math.random(20, 60)
    local button = ccui.Button:create(PANEL, pressedImage and PANEL or "")
    button:setScale9Enabled(scale9)
    if custom then
      button:ignoreContentAdaptWithSize(false)
      button:setContentSize({ width = w, height = h })
    end
    button:setZoomScale(zoom)
    button:setPressedActionEnabled(false)
    button:setTitleText("ok")
    button:setPosition(400, 300)
    scene:addChild(button)
    local size = button:getContentSize()
    local base = (custom and not scale9) and { w / TEX.width, h / TEX.height } or { 1, 1 }
    local name = ("case %d (pressed image %s, scale9 %s, custom %s, zoom %g)"):format(i,
      tostring(pressedImage), tostring(scale9), tostring(custom), zoom)
    local normal = button:getVirtualRenderer()
    local title = button:getTitleRenderer()
    local function scales(node) return { node:getScaleX(), node:getScaleY() } end
    touch("began", 400 + (math.random() - 0.5) * size.width * 0.8, 300)
    if pressedImage then
      t.close(scales(button:getVirtualRenderer()), base, name .. ": pressed image scale")
      t.close(scales(title), { 1, 1 }, name .. ": title scale while pressed")
    else
      button:setTitleText("ok!") -- laid out again while pressed, it stays grown
      t.close(scales(normal), { base[1] + zoom, base[2] + zoom }, name .. ": grown normal image")
      t.close(scales(title), { 1 + zoom, 1 + zoom }, name .. ": grown title")
    end
    touch("ended", 400, 300)
    t.check(button:getVirtualRenderer() == normal, name .. ": the normal image is back")
    -- not bright, it keeps its disabled look (its normal image, in gray) while pressed
    button:setBright(false)
    t.check(button:getVirtualRenderer() ~= normal, name .. ": not bright, the disabled image's renderer")
    touch("began", 400, 300)
    t.check(normal:isVisible(), name .. ": not bright, pressed: the normal image shown")
    t.close({ scales(normal), scales(title) }, { base, { 1, 1 } }, name .. ": not bright, pressed: scales")
    touch("ended", 400, 300)
    button:setBright(true)
    t.close(scales(normal), base, name .. ": normal image scale after")
    t.close(scales(title), { 1, 1 }, name .. ": title scale after")
    button:removeFromParent()
  end
end

t.at_frames({ [2] = function()
  button_cases()
  slider_cases()
  check_box_cases()
  t.done()
end })
