-- The extension controls against a plain model of their rules: seeded touch sequences (began,
-- moved, ended, cancelled, inside and outside, disabled, hidden) on a slider, a stepper (with
-- long presses over frames while it repeats), a switch, a potentiometer and a button, and the
-- colour maths of the colour picker against closed forms. Each control stands alone at the
-- middle of a 960 x 640 window; a mismatch names the seed and the step. Run with --frames 8000.

local t = require("harness")
local seeded = require("seeded")

local W, H, CX, CY = 960, 640, 480, 320
local CHANGED = 256

local function sprite(w, h)
  local s = cc.Sprite:create()
  s:setTextureRect({ x = 0, y = 0, width = w, height = h })
  return s
end

-- A touch at GL point (x, y); the window takes frame coordinates, origin top left.
local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = H - y } }) end

-- A point drawn near the control: whole numbers plus a half, so never on an edge.
local function point(g, half_w, half_h)
  return CX + g.int(-half_w - 20, half_w + 20) + 0.5, CY + g.int(-half_h - 20, half_h + 20) + 0.5
end

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

-- Events of every bit, as "mask" strings in order.
local function recorder(control)
  local log = {}
  control:registerControlEventHandler(function(_, mask) log[#log + 1] = mask end, 0x1FF)
  return log
end
local function drain(log)
  local s = table.concat(log, ",")
  for i = #log, 1, -1 do log[i] = nil end
  return s
end

local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end

-- ---- slider: 200 x 20 background, 20 x 20 thumb, at the middle
local function slider_case(seed)
  local g = seeded.generator(seed)
  local host = cc.ControlSlider:create(sprite(200, 20), sprite(200, 20), sprite(20, 20))
  host:setPosition(CX, CY)
  -- held in a plain node: a hidden parent hides the slider from touches as its own flag does
  local holder = cc.Node:create()
  scene:addChild(holder)
  holder:addChild(host)
  local log = recorder(host)
  local m = { value = 0, min = 0, max = 1, amin = 0, amax = 1, touching = false, thumb_x = 0 }
  local events = {}
  local function set_value(v)
    m.value = clamp(v, m.min, m.max)
    m.thumb_x = (m.value - m.min) / (m.max - m.min) * 200
    events[#events + 1] = CHANGED
  end
  local function value_at(x)
    return clamp(m.min + x / 200 * (m.max - m.min), m.amin, m.amax)
  end
  local function local_x(x) return clamp(x - (CX - 100), 0, 200) end
  local function inside(x, y) return x > CX - 110 and x < CX + 110 and y > CY - 10 and y < CY + 10 end
  for step = 1, 12 do
    local what = ("slider seed %d step %d"):format(seed, step)
    local action = g.int(1, 9)
    if action == 1 then
      local v = g.int(-20, 60) / 4
      host:setMinimumValue(v)
      m.min, m.amin = v, v
      if m.min >= m.max then m.max = m.min + 1 end
      set_value(m.value)
      what = what .. " setMinimumValue " .. v
    elseif action == 2 then
      local v = g.int(-20, 60) / 4
      host:setMaximumValue(v)
      m.max, m.amax = v, v
      if m.max <= m.min then m.min = m.max - 1 end
      set_value(m.value)
      what = what .. " setMaximumValue " .. v
    elseif action == 3 then
      local v = g.int(-20, 60) / 4
      host:setValue(v)
      set_value(v)
      what = what .. " setValue " .. v
    elseif action == 4 then
      local lo, hi = m.min + (m.max - m.min) * g.int(0, 4) / 8, m.min + (m.max - m.min) * g.int(4, 8) / 8
      host:setMinimumAllowedValue(lo)
      host:setMaximumAllowedValue(hi)
      m.amin, m.amax = lo, hi
      what = what .. " allowed " .. lo .. ".." .. hi
    elseif action == 5 then
      local on = g.chance(0.7)
      host:setEnabled(on)
      m.disabled = not on
      what = what .. " enabled " .. tostring(on)
    else
      -- a touch: began, some moves, ended or cancelled
      local x, y = point(g, 100, 10)
      local hidden = g.chance(0.1)
      local shown = g.chance(0.5) and host or holder
      shown:setVisible(not hidden)
      touch("began", x, y)
      local took = inside(x, y) and not m.disabled and not hidden
      if took then set_value(value_at(local_x(x))) end
      t.equal(tostring(host:isSelected()) .. " " .. tostring(host:getSelectedThumbSprite():isVisible()) .. " "
        .. tostring(host:getThumbSprite():isVisible()), took and "true true false" or "false false true",
        what .. ": selected, selected thumb shown, thumb shown while touched")
      for _ = 1, g.int(0, 3) do
        x, y = point(g, 100, 10)
        touch("moved", x, y)
        if took then set_value(value_at(local_x(x))) end
      end
      local phase = g.chance(0.8) and "ended" or "cancelled"
      touch(phase, x, y)
      if took and phase == "ended" then set_value(value_at(m.thumb_x)) end
      shown:setVisible(true)
      what = what .. (" touch %s, ended by %s"):format(tostring(took), phase)
      t.equal(host:isSelected(), false, what .. ": selected after the touch")
    end
    t.close({ host:getValue(), host:getMinimumValue(), host:getMaximumValue() },
      { m.value, m.min, m.max }, what .. ": value, minimum, maximum")
    t.close({ host:getMinimumAllowedValue(), host:getMaximumAllowedValue() }, { m.amin, m.amax },
      what .. ": allowed values")
    t.close(host:getThumbSprite():getPositionX(), m.thumb_x, what .. ": thumb x", 1e-3)
    t.equal(host:getThumbSprite():getOpacity(), m.disabled and 128 or 255, what .. ": thumb opacity")
    t.equal(drain(log), table.concat(events, ","), what .. ": events")
    events = {}
  end
  scene:removeChild(holder)
end

-- ---- switch: 60 x 30 mask, 30 x 30 thumb, at the middle
local function switch_case(seed)
  local g = seeded.generator(seed)
  local host = cc.ControlSwitch:create(sprite(60, 30), sprite(60, 30), sprite(60, 30), sprite(30, 30))
  host:setPosition(CX, CY)
  scene:addChild(host)
  local log = recorder(host)
  local m = { on = true, moved = false }
  local events = {}
  local function inside(x, y) return x > CX - 30 and x < CX + 30 and y > CY - 15 and y < CY + 15 end
  for step = 1, 10 do
    local what = ("switch seed %d step %d"):format(seed, step)
    local action = g.int(1, 6)
    if action == 1 then
      local on = g.chance(0.5)
      if g.chance(0.5) then host:setOn(on) else host:setOn(on, true) end
      m.on = on
      events[#events + 1] = CHANGED
      what = what .. " setOn " .. tostring(on)
    elseif action == 2 then
      local on = g.chance(0.7)
      host:setEnabled(on)
      m.disabled = not on
      what = what .. " enabled " .. tostring(on)
    else
      local x, y = point(g, 30, 15)
      local hidden = g.chance(0.1)
      host:setVisible(not hidden)
      touch("began", x, y)
      local took = inside(x, y) and not m.disabled and not hidden
      if took then m.moved = false end
      for _ = 1, g.int(0, 2) do
        x, y = point(g, 30, 15)
        touch("moved", x, y)
        if took then m.moved = true end
      end
      local phase = g.chance(0.8) and "ended" or "cancelled"
      touch(phase, x, y)
      if took then
        if m.moved then m.on = x - (CX - 30) >= 30 else m.on = not m.on end
        events[#events + 1] = CHANGED
      end
      host:setVisible(true)
      what = what .. (" touch %s, ended by %s"):format(tostring(took), phase)
    end
    t.equal(host:isOn(), m.on, what .. ": on")
    t.equal(host:hasMoved(), m.moved, what .. ": moved")
    t.equal(drain(log), table.concat(events, ","), what .. ": events")
    events = {}
  end
  scene:removeChild(host)
end

-- ---- potentiometer: 40 x 40 dial centred on its position
local function angle_between(a1, a2, b1, b2)
  return math.deg(math.atan2(a2.x - a1.x, a2.y - a1.y) - math.atan2(b2.x - b1.x, b2.y - b1.y))
end
local function dial_case(seed)
  local g = seeded.generator(seed)
  local host = cc.ControlPotentiometer:new()
  host:initWithTrackSprite_ProgressTimer_ThumbSprite(sprite(40, 40), cc.ProgressTimer:create(sprite(40, 40)),
    sprite(40, 40))
  host:setPosition(CX, CY)
  scene:addChild(host)
  local log = recorder(host)
  local m = { value = 0, min = 0, max = 1 }
  local events = {}
  local function set_value(v)
    m.value = clamp(v, m.min, m.max)
    events[#events + 1] = CHANGED
  end
  for step = 1, 10 do
    local what = ("dial seed %d step %d"):format(seed, step)
    local action = g.int(1, 6)
    if action == 1 then
      local v = g.int(-8, 8) / 2
      host:setMinimumValue(v)
      m.min = v
      if m.min >= m.max then m.max = m.min + 1 end
      set_value(m.max)
      what = what .. " setMinimumValue " .. v
    elseif action == 2 then
      local v = g.int(-8, 8) / 2
      host:setMaximumValue(v)
      m.max = v
      if m.max <= m.min then m.min = m.max - 1 end
      set_value(m.min)
      what = what .. " setMaximumValue " .. v
    elseif action == 3 then
      local v = g.int(-8, 8) / 2
      host:setValue(v)
      set_value(v)
      what = what .. " setValue " .. v
    else
      local x, y = point(g, 20, 20)
      local disabled, hidden = g.chance(0.1), g.chance(0.1)
      host:setEnabled(not disabled)
      host:setVisible(not hidden)
      touch("began", x, y)
      local took = (x - CX) ^ 2 + (y - CY) ^ 2 < 400 and not disabled and not hidden
      local centre, previous = { x = 0, y = 0 }, { x = x - CX, y = y - CY }
      if took then t.check(host:isSelected(), what .. ": selected while touched") end
      for _ = 1, g.int(1, 4) do
        x, y = point(g, 20, 20)
        touch("moved", x, y)
        if took then
          local here = { x = x - CX, y = y - CY }
          local angle = angle_between(centre, here, centre, previous)
          if angle > 180 then angle = angle - 360 elseif angle < -180 then angle = angle + 360 end
          set_value(m.value + angle / 360 * (m.max - m.min))
          previous = here
        end
      end
      touch(g.chance(0.8) and "ended" or "cancelled", x, y)
      host:setEnabled(true)
      host:setVisible(true)
      what = what .. " touch " .. tostring(took)
      t.equal(host:isSelected(), false, what .. ": selected after the touch")
    end
    t.close({ host:getValue(), host:getMinimumValue(), host:getMaximumValue() },
      { m.value, m.min, m.max }, what .. ": value, minimum, maximum", 1e-3)
    t.close(host:getProgressTimer():getPercentage(), (m.value - m.min) / (m.max - m.min) * 100,
      what .. ": progress", 1e-2)
    t.close(host:getThumbSprite():getRotation(), (m.value - m.min) / (m.max - m.min) * 360,
      what .. ": thumb rotation", 1e-2)
    t.equal(drain(log), table.concat(events, ","), what .. ": events")
    events = {}
  end
  scene:removeChild(host)
end

-- ---- button: 100 x 40, no zoom on touch down
local function button_case(seed)
  local g = seeded.generator(seed)
  local host = cc.ControlButton:create("Go", "Arial", 20)
  host:setPreferredSize({ width = 100, height = 40 })
  host:setZoomOnTouchDown(false)
  host:setTitleForState("Hi", 2)
  host:setTitleColorForState({ r = 200, g = 10, b = 20 }, 2)
  host:setTitleForState("Off", 4)
  host:setPosition(CX, CY)
  scene:addChild(host)
  local log = recorder(host)
  local events = {}
  local function inside(x, y) return x > CX - 50 and x < CX + 50 and y > CY - 20 and y < CY + 20 end
  local m = { enabled = true, selected = false }
  for step = 1, 8 do
    local what = ("button seed %d step %d"):format(seed, step)
    m.enabled, m.selected = g.chance(0.85), g.chance(0.1)
    local hidden = g.chance(0.1)
    host:setEnabled(m.enabled)
    host:setSelected(m.selected)
    host:setVisible(not hidden)
    local x, y = point(g, 50, 20)
    touch("began", x, y)
    local took = inside(x, y) and m.enabled and not hidden
    local high = false
    -- the state: disabled, else selected, else highlighted, else normal; each with its title
    -- (none set for selected: the normal one)
    local function shows(what, high)
      local state = not m.enabled and 4 or m.selected and 8 or high and 2 or 1
      t.equal(host:getState(), state, what .. ": state")
      t.equal(host:getCurrentTitle(), ({ [1] = "Go", [2] = "Hi", [4] = "Off", [8] = "Go" })[state], what .. ": title")
      t.close(host:getCurrentTitleColor(), state == 2 and { r = 200, g = 10, b = 20 } or { r = 255, g = 255, b = 255 },
        what .. ": title colour")
    end
    if took then
      high = true
      events[#events + 1] = 1
      t.check(host:isPushed() and host:isHighlighted(), what .. ": pushed and highlighted")
      shows(what .. " began", true)
    end
    for _ = 1, g.int(0, 3) do
      if g.chance(0.15) then
        m.enabled = not m.enabled
        host:setEnabled(m.enabled)
      end
      x, y = point(g, 50, 20)
      touch("moved", x, y)
      if took then
        if not m.enabled or m.selected then
          high = false
        else
          local now = inside(x, y)
          if now and not high then high = true events[#events + 1] = 8
          elseif now then events[#events + 1] = 2
          elseif high then high = false events[#events + 1] = 16
          else events[#events + 1] = 4 end
        end
      end
      t.equal(host:isHighlighted(), high, what .. ": highlighted while moving")
      shows(what .. " moving", high)
    end
    local phase = g.chance(0.8) and "ended" or "cancelled"
    touch(phase, x, y)
    if took then
      if phase == "cancelled" then events[#events + 1] = 128
      elseif inside(x, y) then events[#events + 1] = 32
      else events[#events + 1] = 64 end
    end
    host:setVisible(true)
    what = what .. (" touch %s, ended by %s"):format(tostring(took), phase)
    t.check(not host:isPushed() and not host:isHighlighted(), what .. ": let go")
    shows(what .. " let go", false)
    t.equal(drain(log), table.concat(events, ","), what .. ": events")
    events = {}
  end
  scene:removeChild(host)
end

-- ---- colour maths
local function hsv_of(r, g, b)
  local hi, lo = math.max(r, g, b), math.min(r, g, b)
  local d = hi - lo
  if hi <= 0 then return 0, 0, 0 end
  local h
  if d == 0 then h = 0
  elseif r >= hi then h = (g - b) / d
  elseif g >= hi then h = 2 + (b - r) / d
  else h = 4 + (r - g) / d end
  h = h * 60
  if h < 0 then h = h + 360 end
  return h, d / hi, hi
end
local function rgb_of(h, s, v)
  if s <= 0 then return v, v, v end
  local hh = (h >= 360 and 0 or h) / 60
  local i = math.floor(hh)
  local f = hh - i
  local p, q, u = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
  if i == 0 then return v, u, p elseif i == 1 then return q, v, p elseif i == 2 then return p, v, u
  elseif i == 3 then return p, q, v elseif i == 4 then return u, p, v end
  return v, p, q
end
local function colour_case(seed)
  local g = seeded.generator(seed)
  local picker = cc.ControlColourPicker:create()
  local hue, sb = picker:getHuePicker(), picker:getcolourPicker()
  for step = 1, 6 do
    local what = ("colour seed %d step %d"):format(seed, step)
    local r, gr, b = g.int(0, 255), g.int(0, 255), g.int(0, 255)
    if g.chance(0.2) then gr, b = r, r end
    picker:setColor({ r = r, g = gr, b = b })
    local h, s, v = hsv_of(r / 255, gr / 255, b / 255)
    t.close(hue:getHue(), h, what .. (" hue of %d,%d,%d"):format(r, gr, b), 1e-3)
    t.close(hue:getHuePercentage(), h / 360, what .. ": hue percentage", 1e-5)
    local h2 = g.int(0, 3599) / 10
    hue:setHue(h2)
    picker:hueSliderValueChanged(hue, CHANGED)
    local r2, g2, b2 = rgb_of(h2, s, v)
    t.close(picker:getColor(), { r = math.floor(r2 * 255 + 1e-9), g = math.floor(g2 * 255 + 1e-9),
      b = math.floor(b2 * 255 + 1e-9) }, what .. (" colour of hue %s, s %s, v %s"):format(h2, s, v), 1)
    -- the saturation and brightness the picker reads back, pushed back through the picker
    local s3, v3 = sb:getSaturation(), sb:getBrightness()
    picker:colourSliderValueChanged(sb, CHANGED)
    local r3, g3, b3 = rgb_of(h2, s3, v3)
    t.close(picker:getColor(), { r = math.floor(r3 * 255), g = math.floor(g3 * 255), b = math.floor(b3 * 255) },
      what .. (" colour of hue %s, s %s, v %s"):format(h2, s3, v3), 1)
  end
end

-- Touches on the colour picker's hue and saturation parts: whichever part takes a touch, the
-- picker's colour follows its hue, saturation and brightness, and its value change comes before
-- the part's own; a disabled picker takes no touch.
local function picker_touch_case(seed)
  local g = seeded.generator(seed)
  local picker = cc.ControlColourPicker:create()
  picker:setPosition(CX, CY)
  scene:addChild(picker)
  local hue, sb = picker:getHuePicker(), picker:getcolourPicker()
  local log = {}
  picker:registerControlEventHandler(function() log[#log + 1] = "C" end, CHANGED)
  hue:registerControlEventHandler(function() log[#log + 1] = "H" end, CHANGED)
  sb:registerControlEventHandler(function() log[#log + 1] = "S" end, CHANGED)
  picker:setColor({ r = g.int(0, 255), g = g.int(0, 255), b = g.int(0, 255) })
  -- the middle lies on the saturation part, over the hue ring: that part takes the touch
  touch("began", CX + 0.5, CY + 0.5)
  touch("ended", CX + 0.5, CY + 0.5)
  t.equal(drain(log), "C,S", ("picker seed %d: a tap at the middle"):format(seed))
  for step = 1, 6 do
    local what = ("picker seed %d step %d"):format(seed, step)
    local disabled = g.chance(0.15)
    picker:setEnabled(not disabled)
    local x, y = point(g, 75, 75)
    touch("began", x, y)
    for _ = 1, g.int(0, 2) do
      x, y = point(g, 75, 75)
      touch("moved", x, y)
    end
    touch("ended", x, y)
    local events = drain(log)
    t.equal((events == "" and "" or events .. ","):gsub("C,[HS],", ""), "", what .. ": events " .. events)
    if disabled then t.equal(events, "", what .. ": disabled") end
    if events ~= "" then
      local r, gr, b = rgb_of(hue:getHue(), sb:getSaturation(), sb:getBrightness())
      t.close(picker:getColor(), { r = r * 255, g = gr * 255, b = b * 255 }, what .. ": colour", 1)
    end
  end
  picker:setEnabled(true)
  scene:removeChild(picker)
end

local function angle_case(seed)
  local g = seeded.generator(seed)
  local dial = cc.ControlPotentiometer:new()
  local function p() return { x = g.int(-100, 100) / 4, y = g.int(-100, 100) / 4 } end
  for _ = 1, 10 do
    local a1, a2, b1, b2 = p(), p(), p(), p()
    t.close(dial:angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(a1, a2, b1, b2),
      angle_between(a1, a2, b1, b2), "angle, seed " .. seed, 1e-3)
    t.close(dial:distanceBetweenPointAndPoint(a1, a2), math.sqrt((a2.x - a1.x) ^ 2 + (a2.y - a1.y) ^ 2),
      "distance, seed " .. seed, 1e-3)
  end
end

-- ---- stepper: 30 x 30 minus and plus, at the middle (minus on the left); waits frames
local function wait(frames) for _ = 1, frames do coroutine.yield() end end
-- Frames held: a repeat fires 0.45 s after the press, then every 0.15 s (27 and 9 frames, the
-- first firing on the 28th frame); holds end well between two firings, so a frame more or less at
-- the start changes nothing.
local function repeats(frames) return frames < 28 and 0 or math.floor((frames - 28) / 9) + 1 end
local function stepper_case(seed)
  local g = seeded.generator(seed)
  local host = cc.ControlStepper:create(sprite(30, 30), sprite(30, 30))
  host:setPosition(CX, CY)
  scene:addChild(host)
  local log = recorder(host)
  local m = { value = 0, min = 0, max = 100, step = 1, wraps = false }
  local events = {}
  local DIM, LIT = { r = 147, g = 147, b = 147 }, { r = 55, g = 55, b = 55 }
  m.minus_label, m.plus_label = DIM, LIT
  local function set_value(v)
    if v < m.min then v = m.wraps and m.max or m.min
    elseif v > m.max then v = m.wraps and m.min or m.max end
    m.value = v
    if not m.wraps then
      m.minus_label = v == m.min and DIM or LIT
      m.plus_label = v == m.max and DIM or LIT
    end
    events[#events + 1] = CHANGED
  end
  local function inside(x, y) return x > CX - 30 and x < CX + 30 and y > CY - 15 and y < CY + 15 end
  local function part(x)
    if x < CX and m.value > m.min then return -1 end
    if x >= CX and m.value < m.max then return 1 end
    return 0
  end
  -- the steps of `count` firings, from firing `first` on (counted from 0), in the direction held
  local function fire(first, count, direction)
    for c = first, first + count - 1 do
      if direction ~= 0 and (c >= 12 or c % 3 == 0) then set_value(m.value + direction * m.step) end
    end
  end
  local GREY, WHITE = { r = 166, g = 166, b = 166 }, { r = 255, g = 255, b = 255 }
  local function check(what, direction)
    t.close(host:getValue(), m.value, what .. ": value", 1e-4)
    t.close({ host:getMinusLabel():getColor(), host:getPlusLabel():getColor() }, { m.minus_label, m.plus_label },
      what .. ": label colours")
    t.close({ host:getMinusSprite():getColor(), host:getPlusSprite():getColor() },
      { direction == -1 and GREY or WHITE, direction == 1 and GREY or WHITE }, what .. ": sprite colours")
    t.equal(drain(log), table.concat(events, ","), what .. ": events")
    events = {}
  end
  for step = 1, 5 do
    local what = ("stepper seed %d step %d"):format(seed, step)
    local action = g.int(1, 6)
    if action == 1 then
      local lo = g.int(-10, 10)
      local hi = lo + g.int(1, 30)
      -- widen first, so that the minimum stays below the maximum at every call
      if lo < m.max then
        host:setMinimumValue(lo) m.min = lo set_value(m.value)
        host:setMaximumValue(hi) m.max = hi set_value(m.value)
      else
        host:setMaximumValue(hi) m.max = hi set_value(m.value)
        host:setMinimumValue(lo) m.min = lo set_value(m.value)
      end
      m.step = g.pick({ 1, 2.5, 4 })
      host:setStepValue(m.step)
      m.wraps = g.chance(0.5)
      host:setWraps(m.wraps)
      local v = g.int(lo - 3, hi + 3)
      if g.chance(0.5) then host:setValue(v) set_value(v)
      else
        host:setValueWithSendingEvent(v, false)
        set_value(v)
        events[#events] = nil
      end
      what = what .. (" range %d..%d step %s wraps %s value %d"):format(lo, hi, m.step, tostring(m.wraps), v)
      check(what)
    else
      local disabled, hidden = g.chance(0.1), g.chance(0.1)
      host:setEnabled(not disabled)
      host:setVisible(not hidden)
      local x, y = point(g, 30, 15)
      if g.chance(0.7) then x, y = CX + g.int(-30, 29) + 0.5, CY + g.int(-15, 14) + 0.5 end
      touch("began", x, y)
      local took = inside(x, y) and not disabled and not hidden
      local direction = took and part(x) or 0
      -- frames held since the repeating began (it begins again when the touch comes back in)
      local held, repeating = 0, took
      local function hold(frames)
        wait(frames)
        if repeating then fire(repeats(held), repeats(held + frames) - repeats(held), direction) end
        held = held + frames
      end
      -- 4 to 6 frames past a multiple of 9: between two firings, also after 9 frames more
      local function safe_hold() return 9 * g.pick({ 0, 1, 2, 3, 5 }) + g.int(4, 6) end
      local first = safe_hold()
      hold(first)
      what = what .. (" touch %s at %s held %d"):format(tostring(took), x, first)
      check(what, direction)
      for _ = 1, g.pick({ 0, 0, 1, 2 }) do
        x, y = point(g, 30, 15)
        touch("moved", x, y)
        local frames = 9 * g.int(0, 2)
        if took and inside(x, y) then
          direction = part(x)
          if not repeating then repeating, held, frames = true, 0, safe_hold() end
        elseif took then
          direction, repeating = 0, false
        end
        hold(frames)
        what = what .. (" moved to %s held %d"):format(x, frames)
        check(what, direction)
      end
      local phase = g.chance(0.8) and "ended" or "cancelled"
      touch(phase, x, y)
      if took and phase == "ended" and inside(x, y) then
        set_value(m.value + (x < CX and -m.step or m.step))
      end
      wait(5)
      host:setEnabled(true)
      host:setVisible(true)
      check(what .. " " .. phase .. ", then 5 frames")
    end
  end
  scene:removeChild(host)
end

-- The cases run from the second frame on, once the scene runs; a case waits frames by yielding.
local driver = coroutine.create(function()
  coroutine.yield()
  t.run({
    { "slider", function() for seed = 1, 60 do slider_case(seed) end end },
    { "switch", function() for seed = 1, 60 do switch_case(seed) end end },
    { "potentiometer", function() for seed = 1, 60 do dial_case(seed) end end },
    { "button", function() for seed = 1, 60 do button_case(seed) end end },
    { "colour maths", function() for seed = 1, 60 do colour_case(seed) end end },
    { "colour picker touches", function() for seed = 1, 40 do picker_touch_case(seed) end end },
    { "potentiometer angles", function() for seed = 1, 20 do angle_case(seed) end end },
    { "stepper", function()
        -- held on plus from 0: firings 0, 3, 6 and 9 step, then every one from the 12th on
        local host = cc.ControlStepper:create(sprite(30, 30), sprite(30, 30))
        host:setPosition(CX, CY)
        scene:addChild(host)
        local log = recorder(host)
        touch("began", CX + 15.5, CY)
        local held = 0
        for _, c in ipairs({ { 20, 0 }, { 32, 1 }, { 59, 2 }, { 113, 4 }, { 149, 6 }, { 212, 13 } }) do
          wait(c[1] - held)
          held = c[1]
          t.equal(host:getValue(), c[2], "held on plus for " .. held .. " frames")
        end
        touch("ended", CX + 15.5, CY)
        wait(40)
        t.equal(host:getValue(), 14, "let go on plus")
        t.equal(#log, 14, "a value change for each step")
        -- out and back in: the repeating stops outside and starts over when the touch comes back
        touch("began", CX + 15.5, CY)
        for _, c in ipairs({ { 32, 15 }, { "out", 40, 15 }, { "in", 32, 16 }, { 27, 17 } }) do
          if c[1] == "out" then touch("moved", CX + 100.5, CY) table.remove(c, 1)
          elseif c[1] == "in" then touch("moved", CX + 15.5, CY) table.remove(c, 1) end
          wait(c[1])
          t.equal(host:getValue(), c[2], "out and back in: after " .. c[1] .. " frames")
        end
        touch("ended", CX + 15.5, CY)
        -- at the maximum, plus is no part to hold: it stays white and nothing repeats; the tap's
        -- end on plus still sets the value (kept at the maximum) once
        host:setValue(100)
        drain(log)
        touch("began", CX + 15.5, CY)
        wait(40)
        t.close(host:getPlusSprite():getColor(), { r = 255, g = 255, b = 255 }, "held on plus at the maximum")
        t.equal(drain(log), "", "held on plus at the maximum: no value changes")
        touch("ended", CX + 15.5, CY)
        t.equal(host:getValue() .. " " .. drain(log), "100 " .. CHANGED, "let go on plus at the maximum")
        scene:removeChild(host)
        for seed = 1, 6 do stepper_case(seed) end
      end },
  })
end)
t.every_frame(function()
  if coroutine.status(driver) == "dead" then return end
  local ok, err = coroutine.resume(driver)
  if coroutine.status(driver) == "dead" then t.done() end
  if not ok then error(err, 0) end
end)
