-- Motion streaks against a model of their ribbon over seeded frames (luarun --frames 60): one
-- streak a row, led right by a random step a frame from a random start, with a random minimum
-- segment and stroke. A point is added where the streak came at least the minimum segment from
-- the last point, so once it stands still the ribbon runs from its first point to its last, a
-- stroke wide; nothing else on screen is lit. Then one row is tinted (its whole ribbon takes
-- the colour), one is reset (nothing left to draw), and once the fade time has passed standing
-- still every ribbon is gone, but that of a streak marked not started, which stays as it was.

local t = require("harness")
local seeded = require("seeded")
local check = t.later

local W, H = 96, 96
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
local rnd = seeded.generator(4131)

local FADE = 0.5 -- seconds: 30 frames; the moves take 11
local rows = {}
for i = 1, 6 do
  -- A minimum segment of at least 1: with 0, a streak standing still adds a point on its last
  -- one every frame, and the strip's end closes to nothing there (no way to lay its pair across).
  local r = { y = 8 + (i - 1) * 16, x = rnd.int(2, 20), step = rnd.int(1, 5), min = math.max(1, rnd.int(0, 6)), stroke = 2 * rnd.int(1, 4) }
  r.streak = cc.MotionStreak:create(FADE, r.min, r.stroke, { r = 255, g = 0, b = 0 }, nil)
  r.streak:setFastMode(i % 2 == 0)
  scene:addChild(r.streak)
  -- The model's points: each place led to, kept when far enough from the last point kept.
  r.points = {}
  rows[i] = r
end
local shots = t.read_frames(scene, W, H)
local function lead(r, x)
  r.streak:setPosition(x, r.y)
  local last = r.points[#r.points]
  if not last or x - last >= r.min then r.points[#r.points + 1] = x end
end

-- Every pixel lit inside each ribbon's box (short of its fading ends) in the row's colour, and
-- none outside the boxes grown by one pixel.
local function compare(what, colour_ok)
  local shot = shots.last
  local bad, first = 0, nil
  local function fail(x, y, why)
    bad = bad + 1
    local k = (y * W + x) * 4
    first = first or string.format("(%d, %d) %d %d %d %s", x, y, shot[k + 1], shot[k + 2], shot[k + 3], why)
  end
  for y = 0, H - 1 do
    for x = 0, W - 1 do
      local k = (y * W + x) * 4
      local lit = shot[k + 1] + shot[k + 2] + shot[k + 3] > 0
      local near, inside = false, false
      for _, r in ipairs(rows) do
        local x0, x1 = r.points[1], r.points[#r.points]
        if r.drawn and x0 and x1 > x0 then
          local y0, y1 = r.y - r.stroke / 2, r.y + r.stroke / 2
          if x >= x0 - 1 and x <= x1 and y >= y0 - 1 and y <= y1 then near = true end
          -- The newest half of the ribbon is bright enough to be seen.
          if x >= (x0 + x1) / 2 and x < x1 - 1 and y >= y0 and y < y1 then inside = r end
        end
      end
      if lit and not near then fail(x, y, "lit outside every ribbon") end
      if inside and not (lit and colour_ok(inside, shot[k + 1], shot[k + 2], shot[k + 3])) then fail(x, y, "wrong inside a ribbon") end
    end
  end
  check(bad == 0, string.format("%s: %d pixels differ from the model, first %s", what, bad, tostring(first)))
end

local MOVES = 11
local reds = function(_, r, g, b) return r > 0 and g == 0 and b == 0 end
t.every_frame(function(frame)
  if frame == 2 then
    for _, r in ipairs(rows) do
      check(r.streak:isStartingPositionInitialized() == false, "not started before it is placed")
      lead(r, r.x)
      check(r.streak:isStartingPositionInitialized() == true, "started once placed")
      r.drawn = true
    end
  elseif frame > 2 and frame <= 2 + MOVES then
    for _, r in ipairs(rows) do lead(r, r.x + (frame - 2) * r.step) end
  elseif frame == 5 + MOVES then
    compare("standing after the moves", reds)
    rows[1].streak:tintWithColor({ r = 0, g = 255, b = 0 })
    rows[2].streak:reset()
    rows[2].drawn = false
    -- Not started any more: the ribbon neither grows nor fades until the streak is placed again.
    rows[3].streak:setStartingPositionInitialized(false)
  elseif frame == 7 + MOVES then
    compare("tinted and reset", function(r, red, green, blue)
      if r == rows[1] then return red == 0 and green > 0 and blue == 0 end
      return reds(r, red, green, blue)
    end)
  elseif frame == 2 + MOVES + 40 then
    for _, r in ipairs(rows) do r.drawn = r == rows[3] end
    check(rows[3].streak:isStartingPositionInitialized() == false, "stopped until placed again")
    compare("after the fade time standing still", reds)
    t.done()
  end
end)

director:runWithScene(scene)
