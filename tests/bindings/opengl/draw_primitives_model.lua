-- "cc.DrawPrimitives" against a small software model (run with --frames 1): seeded figures are
-- drawn one at a time on a cleared 48 x 48 view inside a GL draw handler and read back. The model
-- turns each figure into the segments (outlines) or the convex polygon (solid figures) the engine
-- draws, with the engine's vertex counts; a lit pixel must lie on the model's figure, and the
-- model's figure must be covered by lit pixels, both within about a pixel.
local GL_RGBA, GL_UNSIGNED_BYTE, GL_COLOR_BUFFER_BIT = 0x1908, 0x1401, 0x4000
local t = require("harness")
local seeded = require("seeded")
local D = cc.DrawPrimitives
local W = 48
if not t.gl_view(W, W) then return end

local function p(x, y) return { x = x, y = y } end

-- The figures' vertices, as the engine computes them.
local model = {}
function model.quad(o, c, d, segs)
  local v = {}
  for i = 0, segs - 1 do
    local u = i / segs
    local a, b, e = (1 - u) ^ 2, 2 * (1 - u) * u, u * u
    v[#v + 1] = p(a * o.x + b * c.x + e * d.x, a * o.y + b * c.y + e * d.y)
  end
  v[#v + 1] = p(d.x, d.y)
  return v
end
function model.cubic(o, c1, c2, d, segs)
  local v = {}
  for i = 0, segs - 1 do
    local u = i / segs
    local a, b, c, e = (1 - u) ^ 3, 3 * (1 - u) ^ 2 * u, 3 * (1 - u) * u * u, u ^ 3
    v[#v + 1] = p(a * o.x + b * c1.x + c * c2.x + e * d.x, a * o.y + b * c1.y + c * c2.y + e * d.y)
  end
  v[#v + 1] = p(d.x, d.y)
  return v
end
function model.cardinal(points, tension, segs)
  local n, v = #points, {}
  local delta = 1 / (n - 1)
  local function at(i) return points[math.max(1, math.min(n, i + 1))] end
  for i = 0, segs do
    local dt = i / segs
    local k, lt
    if dt == 1 then k, lt = n - 1, 1 else k = math.floor(dt / delta); lt = (dt - delta * k) / delta end
    local p0, p1, p2, p3 = at(k - 1), at(k), at(k + 1), at(k + 2)
    local t2, t3, s = lt * lt, lt * lt * lt, (1 - tension) / 2
    local b1 = s * ((-t3 + (2 * t2)) - lt)
    local b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1)
    local b3 = s * (t3 - 2 * t2 + lt) + (-2 * t3 + 3 * t2)
    local b4 = s * (t3 - t2)
    v[#v + 1] = p(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4)
  end
  return v
end
function model.circle(c, r, angle, segs, sx, sy)
  local v = {}
  for i = 0, segs do
    local a = i * 2 * math.pi / segs + angle
    v[#v + 1] = p(r * math.cos(a) * sx + c.x, r * math.sin(a) * sy + c.y)
  end
  return v
end

-- Segments of a strip of vertices.
local function strip(v, closed)
  local s = {}
  for i = 1, #v - 1 do s[#s + 1] = { v[i], v[i + 1] } end
  if closed then s[#s + 1] = { v[#v], v[1] } end
  return s
end

local function seg_distance(px, py, a, b)
  local dx, dy = b.x - a.x, b.y - a.y
  local len2 = dx * dx + dy * dy
  local u = len2 > 0 and math.max(0, math.min(1, ((px - a.x) * dx + (py - a.y) * dy) / len2)) or 0
  local qx, qy = a.x + u * dx - px, a.y + u * dy - py
  return math.sqrt(qx * qx + qy * qy)
end

-- Signed distance of a point to a convex polygon (negative inside).
local function poly_distance(px, py, v)
  local area = 0
  for i = 1, #v do
    local a, b = v[i], v[i % #v + 1]
    area = area + a.x * b.y - b.x * a.y
  end
  local inside, nearest = true, math.huge
  for i = 1, #v do
    local a, b = v[i], v[i % #v + 1]
    local cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)
    if cross * area < 0 then inside = false end
    nearest = math.min(nearest, seg_distance(px, py, a, b))
  end
  return inside and -nearest or nearest
end

-- A random convex polygon: points on an ellipse at sorted angles.
local function convex(g, cx, cy)
  local n, angles, v = g.int(3, 7), {}, {}
  for i = 1, n do angles[i] = g.int(0, 359) end
  table.sort(angles)
  local rx, ry = g.int(6, 16), g.int(6, 16)
  local last
  for _, a in ipairs(angles) do
    if a ~= last then
      v[#v + 1] = p(cx + rx * math.cos(math.rad(a)), cy + ry * math.sin(math.rad(a)))
    end
    last = a
  end
  return v
end

local function coord(g) return g.int(8, 80) / 2 end -- 4 .. 40 in half pixels
local function anyp(g) return p(coord(g), coord(g)) end

-- Each case: the drawing call, and the model's segments or polygon or squares (points).
local function make_case(g)
  local kind = g.pick({ "line", "rect", "poly", "quad", "cubic", "circle", "catmull", "cardinal",
                        "solidrect", "solidpoly", "solidcircle", "points" })
  local case = { kind = kind, colour = { g.int(1, 255), g.int(1, 255), g.int(1, 255) } }
  if kind == "line" then
    local a, b = anyp(g), anyp(g)
    case.draw = function() D.drawLine(a, b) end
    case.segments = { { a, b } }
  elseif kind == "rect" then
    local o, d = anyp(g), anyp(g)
    case.draw = function() D.drawRect(o, d) end
    case.segments = strip({ o, p(d.x, o.y), d, p(o.x, d.y) }, true)
  elseif kind == "poly" then
    local v, closed = convex(g, 24, 24), g.chance(0.5)
    case.draw = function() D.drawPoly(v, #v, closed) end
    case.segments = strip(v, closed)
  elseif kind == "quad" then
    local o, c, d, segs = anyp(g), anyp(g), anyp(g), g.int(1, 6)
    case.draw = function() D.drawQuadBezier(o, c, d, segs) end
    case.segments = strip(model.quad(o, c, d, segs))
  elseif kind == "cubic" then
    local o, c1, c2, d, segs = anyp(g), anyp(g), anyp(g), anyp(g), g.int(1, 6)
    case.draw = function() D.drawCubicBezier(o, c1, c2, d, segs) end
    case.segments = strip(model.cubic(o, c1, c2, d, segs))
  elseif kind == "circle" then
    local c, r, angle, segs = p(24, 24), g.int(4, 18), g.int(0, 6) / 2, g.int(3, 12)
    local sx, sy = g.pick({ 1, 0.5, 1.25 }), g.pick({ 1, 0.5, 1.25 })
    local to_centre, form = g.chance(0.5), g.int(1, 3)
    local v = model.circle(c, r, angle, segs, form >= 2 and sx or 1, form == 3 and sy or 1)
    case.draw = function()
      if form == 1 then D.drawCircle(c, r, angle, segs, to_centre)
      elseif form == 2 then D.drawCircle(c, r, angle, segs, to_centre, sx)
      else D.drawCircle(c, r, angle, segs, to_centre, sx, sy) end
    end
    if to_centre then v[#v + 1] = c end
    case.segments = strip(v)
  elseif kind == "catmull" or kind == "cardinal" then
    local pts = {}
    for i = 1, g.int(2, 5) do pts[i] = anyp(g) end
    local tension, segs = kind == "catmull" and 0.5 or g.pick({ 0, 0.25, 0.5, 1 }), g.int(2, 10)
    case.draw = kind == "catmull" and function() D.drawCatmullRom(pts, segs) end
                or function() D.drawCardinalSpline(pts, tension, segs) end
    case.segments = strip(model.cardinal(pts, tension, segs))
  elseif kind == "solidrect" then
    local o, d = anyp(g), anyp(g)
    case.draw = function() D.drawSolidRect(o, d, case.fill) end
    case.polygon = { o, p(d.x, o.y), d, p(o.x, d.y) }
  elseif kind == "solidpoly" then
    local v = convex(g, 24, 24)
    case.draw = function() D.drawSolidPoly(v, #v, case.fill) end
    case.polygon = v
  elseif kind == "solidcircle" then
    local c, r, angle, segs = p(24, 24), g.int(4, 18), g.int(0, 6) / 2, g.int(3, 12)
    local sx, sy = g.pick({ 1, 0.5, 1.25 }), g.pick({ 1, 0.5, 1.25 })
    case.draw = function() D.drawSolidCircle(c, r, angle, segs, sx, sy) end
    local v = model.circle(c, r, angle, segs, sx, sy)
    v[#v] = nil
    case.polygon = v
  else
    local pts, size = {}, g.int(1, 4)
    for i = 1, g.int(1, 5) do pts[i] = p(g.int(4, 44), g.int(4, 44)) end
    local count = g.int(0, #pts)
    case.draw = function() D.setPointSize(size); D.drawPoints(pts, count) end
    case.squares = {}
    for i = 1, count do case.squares[i] = { pts[i], size } end
  end
  if case.polygon then
    case.fill = { r = case.colour[1] / 255, g = case.colour[2] / 255, b = case.colour[3] / 255, a = 1 }
  end
  return case
end

-- The first difference between what was drawn and the model, or nil.
local function compare(case, shot)
  local function lit(x, y)
    if x < 0 or y < 0 or x >= W or y >= W then return false end
    local i = (y * W + x) * 4
    return shot[i + 1] + shot[i + 2] + shot[i + 3] > 0
  end
  local function colour(x, y)
    local i = (y * W + x) * 4
    return { shot[i + 1], shot[i + 2], shot[i + 3] }
  end
  local function near_lit(x, y)
    local fx, fy = math.floor(x), math.floor(y)
    for dy = -1, 1 do for dx = -1, 1 do if lit(fx + dx, fy + dy) then return true end end end
    return false
  end
  if case.segments then
    for y = 0, W - 1 do
      for x = 0, W - 1 do
        if lit(x, y) then
          local best = math.huge
          for _, s in ipairs(case.segments) do best = math.min(best, seg_distance(x + 0.5, y + 0.5, s[1], s[2])) end
          if best > 1.5 then return ("pixel %d,%d lit, %.2f from the figure"):format(x, y, best) end
          local c = colour(x, y)
          if math.abs(c[1] - case.colour[1]) > 1 or math.abs(c[2] - case.colour[2]) > 1 or math.abs(c[3] - case.colour[3]) > 1 then
            return ("pixel %d,%d has colour %d,%d,%d"):format(x, y, c[1], c[2], c[3])
          end
        end
      end
    end
    for _, s in ipairs(case.segments) do
      local a, b = s[1], s[2]
      local steps = math.max(1, math.ceil(math.max(math.abs(b.x - a.x), math.abs(b.y - a.y)) * 2))
      for k = 0, steps do
        local x, y = a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps
        -- A line's last pixel may be left out, so its ends are not asked for.
        local from_ends = math.min(math.abs(x - a.x) + math.abs(y - a.y), math.abs(x - b.x) + math.abs(y - b.y))
        if from_ends > 2 and x >= 1 and y >= 1 and x < W - 1 and y < W - 1 and not near_lit(x, y) then
          return ("nothing drawn near %.2f,%.2f"):format(x, y)
        end
      end
    end
  elseif case.polygon then
    for y = 0, W - 1 do
      for x = 0, W - 1 do
        local d = poly_distance(x + 0.5, y + 0.5, case.polygon)
        if d < -1 and not lit(x, y) then return ("pixel %d,%d inside but dark"):format(x, y) end
        if d > 1 and lit(x, y) then return ("pixel %d,%d outside but lit"):format(x, y) end
        if d < -1 then
          local c = colour(x, y)
          if math.abs(c[1] - case.colour[1]) > 1 or math.abs(c[2] - case.colour[2]) > 1 or math.abs(c[3] - case.colour[3]) > 1 then
            return ("pixel %d,%d has colour %d,%d,%d"):format(x, y, c[1], c[2], c[3])
          end
        end
      end
    end
  else
    for y = 0, W - 1 do
      for x = 0, W - 1 do
        local inside, near = false, false
        for _, q in ipairs(case.squares) do
          local dx, dy = math.abs(x + 0.5 - q[1].x), math.abs(y + 0.5 - q[1].y)
          if dx < q[2] / 2 - 0.5 and dy < q[2] / 2 - 0.5 then inside = true end
          if dx <= q[2] / 2 + 1 and dy <= q[2] / 2 + 1 then near = true end
        end
        if inside and not lit(x, y) then return ("pixel %d,%d of a point dark"):format(x, y) end
        if lit(x, y) and not near then return ("pixel %d,%d lit away from the points"):format(x, y) end
      end
    end
    for _, q in ipairs(case.squares) do
      if not near_lit(q[1].x, q[1].y) then return ("point %d,%d not drawn"):format(q[1].x, q[1].y) end
    end
  end
end

local CASES = 160
local failures, drawn = {}, 0
local node = cc.GLNode:create()
node:registerScriptDrawHandler(function()
  if drawn > 0 then return end
  gl.clearColor(0, 0, 0, 1)
  for seed = 1, CASES do
    local case = make_case(seeded.generator(seed))
    gl.clear(GL_COLOR_BUFFER_BIT)
    D.setPointSize(1)
    D.drawColor4B(case.colour[1], case.colour[2], case.colour[3], 255)
    case.draw()
    local diff = compare(case, gl.readPixels(0, 0, W, W, GL_RGBA, GL_UNSIGNED_BYTE, W * W * 4))
    if diff and #failures < 5 then failures[#failures + 1] = ("seed %d (%s): %s"):format(seed, case.kind, diff) end
    drawn = drawn + 1
  end
end)
local scene = cc.Scene:create()
scene:addChild(node)
cc.Director:getInstance():runWithScene(scene)

t.at_close(function()
  t.equal(drawn, CASES, "figures drawn")
  t.check(#failures == 0, table.concat(failures, "\n"))
end)
