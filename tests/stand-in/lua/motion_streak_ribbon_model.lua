-- Motion streak ribbons against a pixel model over seeded frames (luarun --frames 64): every
-- pixel is compared with a small rasteriser of the streaks' triangle strips. Each row's streak is
-- led right by random steps, bending up and down a little (standing still too), with a random
-- fade time, minimum segment, stroke and fast mode, and now and then recoloured (later points
-- keep the new colour), tinted (the whole ribbon), reset (led back to its start), stopped (neither
-- grows nor fades until it is placed again), switched in or out of fast mode, or given an opacity
-- (which a streak does not take). The model keeps the streak's points: a point is added where the
-- streak is at least the minimum segment from the last point and more than the minimum segment
-- times the square root of two from the one before it; each fades by the frame's time over the
-- fade time (in single precision) and goes when none is left; its alpha is the byte of what is
-- left. Each point has a pair of strip vertices a half stroke to either side: in fast mode laid
-- once when the point is added, otherwise laid anew every frame (see `lay`). Colour and alpha run
-- linearly over each triangle, and the blend puts colour times alpha over what is there.
-- One more streak is led off its row near its older point (no point is added there), and one
-- textured with two colours shows where the texture's middle falls: the texture runs from 0 at
-- the oldest point by one over the number of points a point.

local t = require("harness")
local seeded = require("seeded")
local check = t.later

local W, H = 160, 96
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
local SEED = 4131 + 7
local rnd = seeded.generator(SEED)

local palette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 255, 128, 0 }, { 255, 255, 255 } }
local function rgb(c) return { r = c[1], g = c[2], b = c[3] } end

local rows = {}
for i = 1, 6 do
  local r = {
    y = 8 + (i - 1) * 12, start = rnd.int(2, 10), fade = rnd.pick({ 0.1, 0.2, 0.3, 0.5 }),
    min = rnd.pick({ 1, 2, 3, 5, -1 }), stroke = 2 * rnd.int(1, 4), colour = rnd.pick(palette),
  }
  r.seg = r.min == -1 and r.stroke / 5 or r.min
  r.streak = cc.MotionStreak:create(r.fade, r.min, r.stroke, rgb(r.colour), nil)
  r.fast = rnd.chance(0.5)
  r.streak:setFastMode(r.fast)
  r.x, r.points, r.started = r.start, {}, false
  scene:addChild(r.streak)
  rows[i] = r
end

-- The streak led off its row: points on y = 76, then a place up and back by the older point.
local off = { y = 76, fade = 2, seg = 8, fast = true, stroke = 4, colour = { 255, 255, 255 }, points = {}, started = false }
off.streak = cc.MotionStreak:create(off.fade, off.seg, off.stroke, rgb(off.colour), nil)
scene:addChild(off.streak)
rows[#rows + 1] = off

-- A texture 4 pixels wide, red in its lower half and green in its upper half, drawn nearest.
local tex = cc.RenderTexture:create(4, 4)
tex:retain()
t.at_close(function() tex:release() end)
local lower = cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }, 4, 2)
tex:beginWithClear(0, 1, 0, 1)
lower:visit()
tex:endToLua()
-- Placed from step 51 (frame 52) on; the model leaves its row out (y 88 to 92).
local textured = { y0 = 88, y1 = 93 }
textured.streak = cc.MotionStreak:create(2, 1, 4, { r = 255, g = 255, b = 255 }, tex:getSprite():getTexture())
textured.streak:getTexture():setAliasTexParameters()
scene:addChild(textured.streak)

-- A streak takes no opacity and no opacity-modified colour.
local probe = rows[1].streak
probe:setOpacity(128)
probe:setOpacityModifyRGB(true)
check(probe:getOpacity() == 0 and probe:isOpacityModifyRGB() == false,
  string.format("a streak answers opacity 0 and no modified colour, not %s and %s", tostring(probe:getOpacity()), tostring(probe:isOpacityModifyRGB())))

local shots = t.read_frames(scene, W, H)

-- (Where a choice below is a near tie, such as diagonals crossing at a corner, single precision
-- may choose the other way, and the way the strip's pairs face follows that choice on along the
-- ribbon: the row is marked, and its pixels are not compared until its pairs are laid anew.)
-- The strip's vertex pairs, laid as the streak lays them: a half stroke across the way in at the
-- last point and the way out at the first; at a point between, along the bisector of its two ways
-- at a bend (70 to 170 degrees), across the bisector at a sharper one, and across the way from
-- the point before to the one after when nearly straight. A quad whose diagonals do not cross is
-- uncrossed by swapping its far pair.
local function unit(x, y)
  local l = math.sqrt(x * x + y * y)
  if l < 1e-30 then return 0, 0 end
  return x / l, y / l
end
local function cross_at(a, b, c, d)
  if (a[1] == b[1] and a[2] == b[2]) or (c[1] == d[1] and c[2] == d[2]) then return nil end
  local bx, by, cx, cy, dx, dy = b[1] - a[1], b[2] - a[2], c[1] - a[1], c[2] - a[2], d[1] - a[1], d[2] - a[2]
  local l = math.sqrt(bx * bx + by * by)
  local co, si = bx / l, by / l
  cx, cy = cx * co + cy * si, cy * co - cx * si
  dx, dy = dx * co + dy * si, dy * co - dx * si
  if math.abs(cy - dy) < 1e-9 then return nil end
  return (dx + (cx - dx) * dy / (dy - cy)) / l
end
local function lay(r, first, last)
  local pts = r.points
  if last < 2 then return end
  if first == 1 then r.tie = false end
  for i = first, last do
    local p, sx, sy = pts[i]
    if i == 1 then
      sx, sy = unit(p.x - pts[2].x, p.y - pts[2].y)
      sx, sy = -sy, sx
    elseif i == last then
      sx, sy = unit(pts[i - 1].x - p.x, pts[i - 1].y - p.y)
      sx, sy = -sy, sx
    else
      local b, a = pts[i - 1], pts[i + 1]
      local ox, oy = unit(a.x - p.x, a.y - p.y)
      local bx, by = unit(b.x - p.x, b.y - p.y)
      local angle = math.deg(math.acos(math.max(-1, math.min(1, ox * bx + oy * by))))
      if math.abs(angle - 70) < 0.01 or math.abs(angle - 170) < 0.01 then r.tie = true end
      if angle < 70 then
        sx, sy = unit((ox + bx) / 2, (oy + by) / 2)
        sx, sy = -sy, sx
      elseif angle < 170 then
        sx, sy = unit((ox + bx) / 2, (oy + by) / 2)
      else
        sx, sy = unit(a.x - b.x, a.y - b.y)
        sx, sy = -sy, sx
      end
    end
    local h = r.stroke / 2
    p.s0, p.s1 = { p.x + sx * h, p.y + sy * h }, { p.x - sx * h, p.y - sy * h }
  end
  for i = math.max(1, first - 1), last - 1 do
    local near, far = pts[i], pts[i + 1]
    local at = cross_at(near.s0, far.s1, near.s1, far.s0)
    if at and (math.abs(at) < 1e-3 or math.abs(at - 1) < 1e-3) then r.tie = true end
    if not at or at < 0 or at > 1 then far.s0, far.s1 = far.s1, far.s0 end
  end
end

-- Single precision, as the streak counts: whether a point lasts one more frame (dimly) turns on
-- the last bit of what is left of it.
local ffi = require("ffi")
local single = ffi.new("float[1]")
local function f32(x)
  single[0] = x
  return single[0]
end

-- The model's update of one row over a frame of dt seconds.
local function update(r, dt)
  if not r.started then return end
  local kept = {}
  local step = f32(dt * f32(1 / r.fade))
  for _, p in ipairs(r.points) do
    p.life = f32(p.life - step)
    if p.life > 0 then kept[#kept + 1] = p end
  end
  r.points = kept
  local n, x, y = #r.points, f32(r.x), f32(r.at_y or r.y)
  local function d2(p)
    local dx, dy = f32(p.x - x), f32(p.y - y)
    return f32(f32(dx * dx) + f32(dy * dy))
  end
  local seg2 = f32(f32(r.seg) * f32(r.seg))
  local add = not (n > 0 and d2(r.points[n]) < seg2) and not (n > 1 and d2(r.points[n - 1]) < f32(seg2 * 2))
  if add then
    r.points[n + 1] = { x = x, y = y, life = 1, colour = r.colour }
    if r.fast and n > 0 then lay(r, n == 1 and 1 or n + 1, n + 1) end
  end
  if not r.fast then lay(r, 1, #r.points) end
end

local function lead(r, x, y)
  r.x, r.at_y = x, y
  r.streak:setPosition(x, y or r.y)
  r.started = true
end

-- What the model draws: the strips' triangles in drawing order, each vertex with its position,
-- colour and alpha (the byte of what is left of its point).
local function snapshot()
  local tris = {}
  for _, r in ipairs(rows) do
    local vs = {}
    for _, p in ipairs(r.points) do
      local a = math.floor(f32(p.life * 255)) / 255
      for _, s in ipairs({ p.s0, p.s1 }) do
        vs[#vs + 1] = { s[1], s[2], p.colour[1], p.colour[2], p.colour[3], a, tie = r.tie }
      end
    end
    if #r.points >= 2 then
      for i = 1, #vs - 2 do tris[#tris + 1] = { vs[i], vs[i + 1], vs[i + 2] } end
    end
  end
  return tris
end

-- Rasterises the triangles over black: a pixel whose centre is inside a triangle takes its
-- interpolated colour times alpha over what is there; pixels whose centre lies on an edge are
-- left out of the comparison (the rule for them is the GPU's).
local function render(tris)
  local img, skip = {}, {}
  for _, tr in ipairs(tris) do
    local a, b, c = tr[1], tr[2], tr[3]
    local area = (b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1])
    if a.tie or b.tie or c.tie then
      -- Either way of a near tie: the pixels around the triangle are left out.
      local x0, x1 = math.floor(math.min(a[1], b[1], c[1])) - 1, math.ceil(math.max(a[1], b[1], c[1])) + 1
      local y0, y1 = math.floor(math.min(a[2], b[2], c[2])) - 1, math.ceil(math.max(a[2], b[2], c[2])) + 1
      for y = math.max(0, y0), math.min(H - 1, y1) do
        for x = math.max(0, x0), math.min(W - 1, x1) do skip[y * W + x] = true end
      end
    elseif math.abs(area) > 1e-6 then
      local x0, x1 = math.floor(math.min(a[1], b[1], c[1])), math.ceil(math.max(a[1], b[1], c[1]))
      local y0, y1 = math.floor(math.min(a[2], b[2], c[2])), math.ceil(math.max(a[2], b[2], c[2]))
      local edges = { { a, b, c }, { b, c, a }, { c, a, b } }
      for y = math.max(0, y0), math.min(H - 1, y1) do
        for x = math.max(0, x0), math.min(W - 1, x1) do
          local px, py = x + 0.5, y + 0.5
          local w, inside, edge = {}, true, false
          for k, e in ipairs(edges) do
            local p, q = e[1], e[2]
            local ex, ey = q[1] - p[1], q[2] - p[2]
            local f = (ex * (py - p[2]) - ey * (px - p[1])) / area
            local len = math.sqrt(ex * ex + ey * ey)
            if math.abs(f * area) / len < 0.02 then edge = true end
            w[k] = f
            if f < 0 then inside = false end
          end
          local key = y * W + x
          if edge then skip[key] = true
          elseif inside then
            -- w[1] weighs the vertex opposite edge ab: c; w[2] a; w[3] b.
            local dst = img[key] or { 0, 0, 0 }
            local al = w[2] * a[6] + w[3] * b[6] + w[1] * c[6]
            local out = {}
            for ch = 1, 3 do
              local col = w[2] * a[2 + ch] + w[3] * b[2 + ch] + w[1] * c[2 + ch]
              out[ch] = col * al + dst[ch] * (1 - al)
            end
            img[key] = out
          end
        end
      end
    end
  end
  return img, skip
end

local function compare(frame, tris)
  local img, skip = render(tris)
  local bad, first = t.shot_differences(shots.last, W, function(x, y)
    if y >= textured.y0 and y < textured.y1 then return nil end
    local key = y * W + x
    if skip[key] then return nil end
    return img[key] or { 0, 0, 0 }
  end, 0, 0, W, H, 3)
  check(bad == 0, string.format("frame %d (seed %d): %d pixels differ, first %s", frame, SEED, bad, tostring(first)))
end

local function box(b)
  if type(b) ~= "table" then return tostring(b) end
  return string.format("x %d..%d, y %d..%d", b.x0, b.x1, b.y0, b.y1)
end

local last
local opacities = { 0, 40, 128 }
t.every_frame(function(now)
  local frame = now - 1 -- the step: the first call comes on frame 2
  local dt = director:getDeltaTime()
  if last then
    for _, r in ipairs(rows) do update(r, dt) end
    compare(now - 1, last)
  end
  if frame == 62 then
    -- The textured streak, standing on its fifth point: red up to the middle of the texture.
    local red, green = t.pixel_box(shots.last, W, function(r, g) return r > 100 and g < 50 end, 0, 88, W, 92),
      t.pixel_box(shots.last, W, function(r, g) return g > 100 and r < 50 end, 0, 88, W, 92)
    check(type(red) == "table" and type(green) == "table" and red.x0 == 40 and red.x1 == 64 and green.x0 == 65 and green.x1 == 79,
      "the texture's middle falls halfway between the third and fourth of five points: red "
      .. box(red) .. ", green " .. box(green))
    t.done()
    return
  end
  for i, r in ipairs(rows) do
    if r == off then
      if frame == 1 then lead(r, 20)
      elseif frame == 3 then lead(r, 28)
      elseif frame == 5 then lead(r, 20, 80)
      elseif frame == 9 then lead(r, 28) end
    elseif frame == 1 then
      lead(r, r.start)
    else
      local roll = rnd.int(1, 100)
      if roll <= 4 then
        r.streak:reset()
        r.points = {}
        lead(r, r.start)
      elseif roll <= 7 then
        r.fast = not r.fast
        r.streak:setFastMode(r.fast)
      elseif roll <= 9 then
        r.streak:setStartingPositionInitialized(false)
        r.started = false
      elseif roll <= 14 then
        r.colour = rnd.pick(palette)
        r.streak:setColor(rgb(r.colour))
      elseif roll <= 18 then
        r.colour = rnd.pick(palette)
        r.streak:tintWithColor(rgb(r.colour))
        for _, p in ipairs(r.points) do p.colour = r.colour end
      elseif roll <= 22 then
        r.streak:setOpacity(rnd.pick(opacities))
      elseif roll <= 35 then
        -- Stands still (a stopped streak stays stopped).
      else
        -- Right by up to 4 pixels, and up or down by up to one within 3 of the row's middle when
        -- it moves right by 2 or more: the ribbon bends by less than 60 degrees at a point.
        local x = math.min(r.x + rnd.int(0, 40) / 10, W - 2)
        local y = r.at_y or r.y
        if x >= r.x + 2 then y = math.max(r.y - 3, math.min(r.y + 3, y + rnd.int(-10, 10) / 10)) end
        lead(r, x, y)
      end
    end
  end
  if frame >= 51 and frame <= 55 then textured.streak:setPosition(40 + (frame - 51) * 10, 90) end
  last = snapshot()
end)

director:runWithScene(scene)
