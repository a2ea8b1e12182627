-- A model of the script functions of "cc.NVGDrawNode": seeded calls with seeded argument lists on
-- a node, each compared with what the function's forms say (the error it raises, or none and no
-- values returned), while the model keeps the node's fields as each call that goes through sets
-- them. Every frame one seed runs; then a second node is given the model's fields by plain calls
-- of valid arguments, the two are drawn side by side (the first in the left half of the view,
-- the second in the right, each kept to its half), and the frame after, the two halves must be
-- the same pixel for pixel, but for at most 3 pixels: a pixel whose centre lies exactly on the
-- edge of a stroke may fall either way, as the two nodes' positions, 64 units apart, round apart.
-- (luarun --frames 203)

local t = require("harness")
local seeded = require("seeded")

local W, H, HALF = 128, 64, 64
local SEEDS = 200
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
-- Not black: a new node strokes in opaque black.
director:setClearColor({ r = 0.2, g = 0.3, b = 0.4, a = 1 })
local scene = cc.Scene:create()
local unpack = table.unpack or unpack
local function pack(...) return { n = select("#", ...), ... } end

-- ---- the readers: what each argument word accepts and what it reads

local function number_of(v)
  if type(v) == "number" then return v end
  if type(v) == "string" then return tonumber(v) end
  return nil
end
local function field(v) return number_of(v) or 0 end  -- nil and anything else read as 0
local function trunc32(x)
  if x ~= x or x >= 2147483648 or x < -2147483648 then return -2147483648 end
  return x >= 0 and math.floor(x) or math.ceil(x)
end
local function uint32(x)
  if x ~= x or x >= 2 ^ 63 or x < -2 ^ 63 then return 0 end  -- the low 32 bits of 2^63
  x = x >= 0 and math.floor(x) or math.ceil(x)
  return x % 4294967296
end

local V, N, I, U, B, C, R = "vec2", "number", "int32", "uint32", "boolean", "colour", "rect"
-- The value read, or nil when the reader fails (false and nil are booleans' values: boxed).
local function read(word, v)
  if word == V then
    if type(v) ~= "table" then return nil end
    return { x = field(v.x), y = field(v.y) }
  elseif word == C then
    if type(v) ~= "table" then return nil end
    return { r = field(v.r), g = field(v.g), b = field(v.b), a = field(v.a) }
  elseif word == R then
    if type(v) ~= "table" then return nil end
    return { x = field(v.x), y = field(v.y), width = field(v.width), height = field(v.height) }
  elseif word == B then
    if v == nil then return { false } end
    if type(v) == "boolean" then return { v } end
    return nil
  else
    local n = number_of(v)
    if n == nil then return nil end
    if word == I then return trunc32(n) end
    if word == U then return uint32(n) end
    return n
  end
end

-- ---- the functions and their forms

local generated = {
  drawArc = { { V, N, N, N, I, C } },
  drawLine = { { V, V, C } },
  drawRect = { { R, C }, { V, V, C }, { V, V, V, V, C } },
  setLineColor = { { C } },
  drawSolidCircle = { { V, N, C } },
  setLineWidth = { { N } },
  drawDot = { { V, N, C } },
  setOpacityf = { { N } },
  addPoint = { { V } },
  setFillColor = { { C } },
  drawCircle = { { V, N, C }, { V, N, N, U, B, N, N, C } },
  drawQuadBezier = { { V, V, V, C } },
  setColor = { { C } },
  clear = { {} },
  drawSolidRect = { { V, V, C } },
  drawPoint = { { V, C } },
  drawCubicBezier = { { V, V, V, V, C } },
  setRadius = { { N } },
  setFill = { { B } },
}
-- The overloads name their longest form's count when nothing fits.
local overloadCount = { drawRect = 5, drawCircle = 8 }
-- Hand-written: their words after the node; "count" is a plain number, truncated.
local handWritten = {
  setPoints = { "points", "count" },
  drawPoints = { "points", U, C },
  drawPolygon = { "points", U, B, C },
  drawSolidPolygon = { "points", "count", C },
}
local names = {}
for name in pairs(generated) do names[#names + 1] = name end
for name in pairs(handWritten) do names[#names + 1] = name end
table.sort(names)
-- The shapes come up twice as often as the rest.
local picks = {}
for _, name in ipairs(names) do
  picks[#picks + 1] = name
  if name:find("^draw") then picks[#picks + 1] = name end
end

-- ---- the model of one node's fields

local function newModel()
  return {
    kind = 0, points = {}, rects = {},
    stroke = { r = 0, g = 0, b = 0, a = 255 }, fill = { r = 0, g = 0, b = 0, a = -1 },
    radius = 0, lineWidth = 0, filled = false, closed = false,
    arc = nil, -- the degrees and direction of the last arc drawn: { from, to, direction }
  }
end
local function copy(c) return { r = c.r, g = c.g, b = c.b, a = c.a } end

local effects = {
  drawPoint = function(m, a) m.kind, m.points, m.fill.a, m.stroke = 1, { a[1] }, -1, a[2] end,
  drawLine = function(m, a) m.kind, m.points, m.fill.a, m.stroke = 2, { a[1], a[2] }, -1, a[3] end,
  drawRect = function(m, a)
    m.kind = 3
    if #a == 2 then
      m.rects, m.stroke = { a[1] }, a[2]
      return
    end
    local o, d = a[1], #a == 3 and a[2] or a[3]
    m.points, m.stroke = {}, a[#a]
    m.rects = { { x = o.x, y = o.y, width = d.x - o.x, height = d.y - o.y } }
  end,
  drawSolidRect = function(m, a)
    local o, d = a[1], a[2]
    m.kind, m.points, m.filled, m.fill = 3, {}, true, a[3]
    m.rects = { { x = o.x, y = o.y, width = d.x - o.x, height = d.y - o.y } }
  end,
  drawCircle = function(m, a)
    m.kind, m.points, m.radius, m.fill.a, m.stroke = 4, { a[1] }, a[2], -1, a[#a]
  end,
  drawDot = function(m, a)
    m.kind, m.points, m.radius, m.stroke, m.filled, m.fill = 4, { a[1] }, a[2], a[3], true, copy(a[3])
  end,
  drawQuadBezier = function(m, a) m.kind, m.points, m.fill.a, m.stroke = 5, { a[1], a[2], a[3] }, -1, a[4] end,
  drawCubicBezier = function(m, a)
    m.kind, m.points, m.fill.a, m.stroke = 5, { a[1], a[2], a[3], a[4] }, -1, a[5]
  end,
  drawArc = function(m, a)
    m.kind, m.points, m.radius, m.stroke = 6, { a[1] }, a[2], a[6]
    m.arc = { a[3], a[4], a[5] == 2 and 2 or 1 }
  end,
  setLineColor = function(m, a) m.stroke = a[1] end,
  setColor = function(m, a) m.stroke = a[1] end,
  setFillColor = function(m, a) m.fill = a[1] end,
  setFill = function(m, a) m.filled = a[1][1] end,
  setLineWidth = function(m, a) m.lineWidth = a[1] end,
  setRadius = function(m, a) m.radius = a[1] end,
  setOpacityf = function(m, a) m.stroke.a, m.fill.a = a[1], a[1] end,
  addPoint = function(m, a) m.points[#m.points + 1] = a[1] end,
  clear = function(m)
    m.kind, m.points, m.rects, m.fill.a, m.stroke = 0, {}, {}, -1, { r = 0, g = 0, b = 0, a = 255 }
  end,
  setPoints = function(m, p) m.points = p end,
  drawPoints = function(m, p, a) m.kind, m.points, m.fill.a, m.stroke = 1, p, -1, a[2] end,
  drawPolygon = function(m, p, a) m.kind, m.points, m.closed, m.stroke = 2, p, a[2][1], a[3] end,
  drawSolidPolygon = function(m, p, a) m.kind, m.points, m.filled, m.closed, m.fill = 2, p, true, true, a[2] end,
}
effects.drawSolidCircle = effects.drawDot

-- What a generated call does: the error it raises (nil when it goes through) and the values read.
local function expectGenerated(name, args)
  local forms, n = generated[name], args.n
  local chosen
  for _, form in ipairs(forms) do
    if #form == n then chosen = form end
  end
  local function wrongCount(expected)
    return string.format("cc.NVGDrawNode:%s has wrong number of arguments: %d, was expecting %d \n", name, n,
      expected)
  end
  if not chosen then return wrongCount(overloadCount[name] or #forms[1]) end
  local values = {}
  for i, word in ipairs(chosen) do
    values[i] = read(word, args[i])
    if values[i] == nil then
      if overloadCount[name] then return wrongCount(overloadCount[name]) end
      return "invalid arguments in function 'lua_cocos2dx_extension_nanovg_NVGDrawNode_" .. name .. "'"
    end
  end
  return nil, values
end

-- What a hand-written call reads: the points and the other values, or nil when it does nothing.
local function expectHandWritten(name, args)
  local words = handWritten[name]
  if args.n ~= #words then return nil end
  local list, count = args[1], args[2]
  if type(list) ~= "table" then return nil end
  if words[2] == "count" then
    count = type(count) == "number" and trunc32(count) or 0
  else
    count = read(U, count)
    if count == nil then return nil end
  end
  if count <= 0 then return nil end
  local points = {}
  for i = 1, count do
    if type(list[i]) ~= "table" then return nil end
    points[i] = read(V, list[i])
  end
  local values = { points }
  for i = 3, #words do
    values[i - 1] = read(words[i], args[i])
    if values[i - 1] == nil then return nil end
  end
  return points, values
end

-- ---- seeded arguments

local NIL = {}
local function argument(g, word)
  if g.chance(0.08) then
    return g.pick({ NIL, 3, "7", "x", true, false, {}, { x = 5 }, { r = 1 }, -1, 0.5 })
  end
  local function coord() return g.int(-8, 72) + g.pick({ 0, 0, 0.5 }) end
  if word == V then
    if g.chance(0.1) then return { x = tostring(g.int(0, 60)), y = "y" } end
    return { x = coord(), y = coord() }
  elseif word == C then
    local c = function() return g.pick({ 0, 0.25, 0.5, 1, 1.5, "0.5" }) end
    return { r = c(), g = c(), b = c(), a = g.pick({ 1, 1, 0.5, 255, -1, 0, "1" }) }
  elseif word == R then
    return { x = coord(), y = coord(), width = g.int(-30, 40), height = g.int(-30, 40) }
  elseif word == B then
    return g.pick({ true, false, NIL })
  elseif word == I then
    return g.pick({ 1, 2, 2.7, "2", 0, 7, -2 })
  elseif word == U or word == "count" then
    return g.int(0, 6)
  elseif word == "points" then
    local list = {}
    for i = 1, g.int(0, 6) do list[i] = { x = coord(), y = coord() } end
    if g.chance(0.1) then list[#list + 1] = 5 end
    return list
  end
  -- numbers: radii, angles, widths, opacities
  return g.pick({ g.int(0, 30), g.int(-400, 400), 2, 3, 0.5, 0, -1, "4", 1.5 })
end

local function arguments(g, name)
  local words
  if generated[name] then
    words = g.pick(generated[name])
  else
    words = handWritten[name]
  end
  local args = { n = #words }
  for i, word in ipairs(words) do args[i] = argument(g, word) end
  if g.chance(0.1) then -- one too many or one too few
    if g.chance(0.5) and args.n > 0 then
      args.n = args.n - 1
    else
      args.n = args.n + 1
      args[args.n] = argument(g, N)
    end
  end
  for i = 1, args.n do
    if args[i] == NIL then args[i] = nil end
  end
  return args
end

-- ---- a node given the model's fields by valid calls alone

local function draws(m)
  local n = #m.points
  if m.kind == 1 or m.kind == 4 or m.kind == 6 then return n > 0 end
  if m.kind == 2 then return n >= 2 end
  if m.kind == 3 then return #m.rects > 0 end
  if m.kind == 5 then return n == 3 or n == 4 end
  return false
end

local function rebuilt(m)
  local node = cc.NVGDrawNode:create()
  if not draws(m) then return node end
  local p, s = m.points, m.stroke
  if m.kind == 1 then node:drawPoint(p[1], s)
  elseif m.kind == 2 then node:drawPolygon(p, #p, m.closed, s)
  elseif m.kind == 3 then node:drawRect(m.rects[1], s)
  elseif m.kind == 4 then node:drawCircle(p[1], m.radius, s)
  elseif m.kind == 5 and #p == 3 then node:drawQuadBezier(p[1], p[2], p[3], s)
  elseif m.kind == 5 then node:drawCubicBezier(p[1], p[2], p[3], p[4], s)
  else node:drawArc(p[1], m.radius, m.arc[1], m.arc[2], m.arc[3], s) end
  if m.kind ~= 3 then node:setPoints(p, #p) end
  node:setLineColor(s)
  node:setFillColor(m.fill)
  node:setFill(m.filled)
  node:setLineWidth(m.lineWidth)
  node:setRadius(m.radius)
  return node
end

-- ---- the frames

local function half(x)
  local clip = cc.ClippingRectangleNode:create({ x = 0, y = 0, width = HALF, height = H })
  clip:setPosition(x, 0)
  scene:addChild(clip)
  return clip
end
local left, right = half(0), half(HALF)
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

local logs, calls = {}, 0
local function runSeed(seed)
  local g = seeded.generator(seed)
  local node, m = cc.NVGDrawNode:create(), newModel()
  local log = {}
  for step = 1, g.int(3, 14) do
    local name = g.pick(picks)
    local args = arguments(g, name)
    local got = pack(pcall(node[name], node, unpack(args, 1, args.n)))
    local what = string.format("seed %d step %d: %s with %d values", seed, step, name, args.n)
    log[#log + 1] = what
    calls = calls + 1
    if generated[name] then
      local err, values = expectGenerated(name, args)
      if err then
        t.later(not got[1] and got[2] == err,
          string.format("%s: raised %q, the model %q", what, tostring(got[2]), err))
      else
        t.later(got[1] and got.n == 1,
          string.format("%s: %s with %d values, the model none", what, tostring(got[2]), got.n - 1))
        effects[name](m, values)
      end
    else
      t.later(got[1] and got.n == 1,
        string.format("%s: %s with %d values, the model none", what, tostring(got[2]), got.n - 1))
      local points, values = expectHandWritten(name, args)
      if points then effects[name](m, points, values) end
    end
  end
  left:removeAllChildren()
  right:removeAllChildren()
  left:addChild(node)
  right:addChild(rebuilt(m))
  logs[seed] = table.concat(log, "\n  ")
end

t.every_frame(function(frame)
  if frame > 1 and frame - 1 <= SEEDS then
    -- The halves of what the last frame drew, seed frame - 1's two nodes.
    local shot, bad, first = shots.last, 0, nil
    for y = 0, H - 1 do
      for x = 0, HALF - 1 do
        local a, b = (y * W + x) * 4, (y * W + x + HALF) * 4
        for k = 1, 4 do
          if math.abs(shot[a + k] - shot[b + k]) > 1 then
            bad = bad + 1
            first = first or string.format("(%d, %d): %d %d %d against %d %d %d", x, y, shot[a + 1],
              shot[a + 2], shot[a + 3], shot[b + 1], shot[b + 2], shot[b + 3])
            break
          end
        end
      end
    end
    t.later(bad <= 3, string.format("seed %d: %d pixels differ from the model's node, first %s\n  %s",
      frame - 1, bad, tostring(first), logs[frame - 1]))
  end
  if frame <= SEEDS then
    runSeed(frame)
  else
    t.later(calls > 100, "calls made: " .. calls)
    t.done()
  end
end)
