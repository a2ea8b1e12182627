-- Every grid effect as drawn: a node grid over a picture of coloured blocks runs seeded effects
-- (sizes, amplitudes, rates, centres, times), and each frame is compared with a small
-- rasteriser of its own: the effect's vertices or tiles worked out from their formulas, projected
-- as the frame projects them (3-D perspective or 2-D), textured with the picture and drawn in
-- index order (nearest first where the grid tests depth). Pixels within reach of a triangle's
-- edge or of a block's border are left out. Also: effects reusing the grid build on the last
-- one's vertices; a stopped grid and a grid set to nil draw the plain picture; a flipped grid
-- shows the picture upside down; a node grid draws its target through the grid.

local t = require("harness")
local check = t.later
local W, H = 64, 48
if not t.gl_view(W, H) then return end

local seed = tonumber(os.getenv("GRID_PIXEL_SEED")) or 286
math.randomseed(seed)
luarun.seedRandom(seed)
local function fail(what) check(false, string.format("[seed %d] %s", seed, what)) end

local pi = math.pi
local PI_F = 3.1415927410125732 -- pi in single precision, as the effects reckon
local sin, cos, floor, sqrt, abs = math.sin, math.cos, math.floor, math.sqrt, math.abs
local function uniform(lo, hi) return lo + (hi - lo) * math.random() end
local function whole(lo, hi) return math.random(lo, hi) end

-- The picture: a red ramp along x and a green one along y, so that every point of it has its
-- own colour; magenta behind the node grid. The model samples the plain frame, as the grid's
-- texture holds it, bilinearly.
local BG = { 255, 0, 255 }
local plain -- the frame drawn without a grid: W x H RGBA bytes from the bottom row up
local function texel(x, y, c)
  return plain[(y * W + x) * 4 + c]
end
-- The picture's colour at a point (x, y) of the window, as a linear filter reads it; nil within
-- half a pixel of the picture's edge.
local function picture_at(x, y)
  local sx, sy = x - 0.5, y - 0.5
  if sx < 0 or sy < 0 or sx > W - 1 or sy > H - 1 then return nil end
  local x0, y0 = math.min(floor(sx), W - 2), math.min(floor(sy), H - 2)
  local fx, fy = sx - x0, sy - y0
  local c = {}
  for k = 1, 3 do
    local low = texel(x0, y0, k) * (1 - fx) + texel(x0 + 1, y0, k) * fx
    local high = texel(x0, y0 + 1, k) * (1 - fx) + texel(x0 + 1, y0 + 1, k) * fx
    c[k] = low * (1 - fy) + high * fy
  end
  return c
end

local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)
local projection3D = true
director:setProjection(1)
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({ r = BG[1], g = BG[2], b = BG[3], a = 255 }, W, H))
local nodeGrid = cc.NodeGrid:create()
scene:addChild(nodeGrid)
-- The green ramp hangs under a target node that only the node grid holds, drawn first; the red
-- ramp, the node grid's child, is added to it.
local red = cc.LayerGradient:create({ r = 0, g = 0, b = 0, a = 255 }, { r = 255, g = 0, b = 0, a = 255 },
  { x = 1, y = 0 })
red:setBlendFunc({ src = 1, dst = 1 }) -- GL_ONE, GL_ONE: added
nodeGrid:addChild(red)
local target = cc.Node:create()
target:addChild(cc.LayerGradient:create({ r = 0, g = 0, b = 0, a = 255 }, { r = 0, g = 255, b = 0, a = 255 },
  { x = 0, y = 1 }))
nodeGrid:setTarget(target)
target = nil
collectgarbage()
collectgarbage()
local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

-- ---- the mesh of a grid: vertices or tiles with their texture coordinates, in drawing order

-- A 3-D grid of gw x gh cells: (gw + 1) x (gh + 1) vertices, two triangles a cell.
local function plain_vertices(gw, gh)
  local v = {}
  for i = 0, gw do
    for j = 0, gh do v[i * (gh + 1) + j] = { i * W / gw, j * H / gh, 0 } end
  end
  return v
end

local function vertex_triangles(gw, gh, vertices, flipped)
  local tris = {}
  local function corner(i, j)
    local p = vertices[i * (gh + 1) + j]
    local v = j * (H / gh) / H
    return { p[1], p[2], p[3], i * (W / gw) / W, flipped and 1 - v or v }
  end
  for i = 0, gw - 1 do
    for j = 0, gh - 1 do
      local a, b, a1, b1 = corner(i, j), corner(i + 1, j), corner(i, j + 1), corner(i + 1, j + 1)
      tris[#tris + 1] = { a, b, a1 }
      tris[#tris + 1] = { b, b1, a1 }
    end
  end
  return tris
end

-- A tiled grid: four corners a tile (bl, br, tl, tr), each tile two triangles.
local function plain_tiles(gw, gh)
  local tiles = {}
  local sx, sy = W / gw, H / gh
  for i = 0, gw - 1 do
    for j = 0, gh - 1 do
      local x1, y1 = i * sx, j * sy
      tiles[i * gh + j] = { { x1, y1, 0 }, { x1 + sx, y1, 0 }, { x1, y1 + sy, 0 }, { x1 + sx, y1 + sy, 0 } }
    end
  end
  return tiles
end

local function copy_tile(q)
  return { { q[1][1], q[1][2], q[1][3] }, { q[2][1], q[2][2], q[2][3] }, { q[3][1], q[3][2], q[3][3] },
           { q[4][1], q[4][2], q[4][3] } }
end

local function tile_triangles(gw, gh, tiles, flipped)
  local tris = {}
  local sx, sy = W / gw, H / gh
  for i = 0, gw - 1 do
    for j = 0, gh - 1 do
      local q = tiles[i * gh + j]
      local u1, v1, u2, v2 = i * sx / W, j * sy / H, (i + 1) * sx / W, (j + 1) * sy / H
      if flipped then v1, v2 = 1 - v1, 1 - v2 end
      local bl = { q[1][1], q[1][2], q[1][3], u1, v1 }
      local br = { q[2][1], q[2][2], q[2][3], u2, v1 }
      local tl = { q[3][1], q[3][2], q[3][3], u1, v2 }
      local tr = { q[4][1], q[4][2], q[4][3], u2, v2 }
      tris[#tris + 1] = { bl, br, tl }
      tris[#tris + 1] = { tr, tl, br }
    end
  end
  return tris
end

-- ---- the rasteriser

-- What each pixel shows: for each pixel centre the last triangle that surely covers it (or the
-- nearest, with depth), the picture there by its perspective-correct texture coordinates; nil
-- for a pixel some triangle's edge passes too near to tell.
local EDGE = 0.75
local function rasterise(tris, perspective, depth)
  local zEye = H / (2 * math.tan(pi / 6))
  local best, bestDepth, bestOrder, unsure = {}, {}, {}, {}
  for n, tri in ipairs(tris) do
    local p1, p2, p3 = tri[1], tri[2], tri[3]
    local w1, w2, w3 = 1, 1, 1
    local x1, y1, x2, y2, x3, y3 = p1[1], p1[2], p2[1], p2[2], p3[1], p3[2]
    if perspective then
      w1, w2, w3 = zEye - p1[3], zEye - p2[3], zEye - p3[3]
      x1, y1 = W / 2 + (x1 - W / 2) * zEye / w1, H / 2 + (y1 - H / 2) * zEye / w1
      x2, y2 = W / 2 + (x2 - W / 2) * zEye / w2, H / 2 + (y2 - H / 2) * zEye / w2
      x3, y3 = W / 2 + (x3 - W / 2) * zEye / w3, H / 2 + (y3 - H / 2) * zEye / w3
    end
    local area = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)
    if abs(area) > 1e-9 then
      local sign = area > 0 and 1 or -1
      -- Edge k runs from corner k to the next; the cross product over its length is the signed
      -- distance of a point from it, and the weight of the corner it faces.
      local l1 = sqrt((x2 - x1) ^ 2 + (y2 - y1) ^ 2)
      local l2 = sqrt((x3 - x2) ^ 2 + (y3 - y2) ^ 2)
      local l3 = sqrt((x1 - x3) ^ 2 + (y1 - y3) ^ 2)
      local xa = math.max(0, floor(math.min(x1, x2, x3) - 1))
      local xb = math.min(W - 1, floor(math.max(x1, x2, x3) + 1))
      local ya = math.max(0, floor(math.min(y1, y2, y3) - 1))
      local yb = math.min(H - 1, floor(math.max(y1, y2, y3) + 1))
      for y = ya, yb do
        local py = y + 0.5
        for x = xa, xb do
          local px = x + 0.5
          local c1 = ((x2 - x1) * (py - y1) - (y2 - y1) * (px - x1)) * sign
          local c2 = ((x3 - x2) * (py - y2) - (y3 - y2) * (px - x2)) * sign
          local c3 = ((x1 - x3) * (py - y3) - (y1 - y3) * (px - x3)) * sign
          local d = math.min(c1 / l1, c2 / l2, c3 / l3)
          local i = y * W + x
          if d > EDGE then
            -- Corner 3 faces edge 1, corner 1 edge 2, corner 2 edge 3.
            local s = c1 + c2 + c3
            local b1, b2, b3 = c2 / s, c3 / s, c1 / s
            local q1, q2, q3 = b1 / w1, b2 / w2, b3 / w3
            local q = q1 + q2 + q3
            local u = (q1 * p1[4] + q2 * p2[4] + q3 * p3[4]) / q
            local v = (q1 * p1[5] + q2 * p2[5] + q3 * p3[5]) / q
            local colour = picture_at(u * W, v * H) or false
            if depth then
              local z = b1 * p1[3] + b2 * p2[3] + b3 * p3[3]
              if bestDepth[i] and abs(bestDepth[i] - z) < 0.05 then
                unsure[i] = math.huge
              elseif not bestDepth[i] or z > bestDepth[i] then
                best[i], bestDepth[i] = colour, z
              end
            else
              best[i], bestOrder[i] = colour, n
            end
          elseif d > -EDGE then
            unsure[i] = depth and math.huge or n
          end
        end
      end
    end
  end
  local want = {}
  for i = 0, W * H - 1 do
    if unsure[i] and unsure[i] > (bestOrder[i] or -1) then
      want[i] = nil
    elseif best[i] == nil then
      want[i] = BG
    else
      want[i] = best[i] or nil -- false: at the picture's edge
    end
  end
  return want
end

local function plain_picture()
  local want = {}
  for y = 0, H - 1 do
    for x = 0, W - 1 do want[y * W + x] = { texel(x, y, 1), texel(x, y, 2), texel(x, y, 3) } end
  end
  return want
end

-- Compares a shot with the model's pixels; answers the number of pixels compared.
local function compare(shot, want, what)
  local bad, first, compared = 0, nil, 0
  for i = 0, W * H - 1 do
    local m = want[i]
    if m then
      compared = compared + 1
      local r, g, b = shot[i * 4 + 1], shot[i * 4 + 2], shot[i * 4 + 3]
      if abs(r - m[1]) > 3 or abs(g - m[2]) > 3 or abs(b - m[3]) > 3 then
        bad = bad + 1
        first = first or string.format("(%d, %d) shows %d %d %d, the model %d %d %d", i % W,
          floor(i / W), r, g, b, m[1], m[2], m[3])
      end
    end
  end
  if bad > 0 then fail(string.format("%s: %d of %d pixels differ, first %s", what, bad, compared, first)) end
  return compared
end

-- ---- the effects' models: each answers the grid's triangles at a time from 0 to 1

local kinds = {}

-- The 3-D effects: a function of (i, j, x, y, z, time) giving the new x, y, z, from the original
-- vertex; a ripple of waves and amplitude.
local function vertex_kind(name, make, move, opts)
  opts = opts or {}
  kinds[#kinds + 1] = { name = name, grid = "cc.Grid3D", make = make, move = move, depth = opts.depth,
                        interior = opts.interior }
end

local function rated(effect, p)
  if p.rate then effect:setAmplitudeRate(p.rate) end
  return effect
end

vertex_kind("Waves3D", function(p)
  p.waves, p.amp, p.rate = whole(0, 3), uniform(-14, 14), uniform(0, 1.4)
  return rated(cc.Waves3D:create(p.duration, p.size, p.waves, p.amp), p)
end, function(p, i, j, x, y, z, time)
  return x, y, z + sin(pi * time * p.waves * 2 + (x + y) * 0.01) * p.amp * p.rate
end)

vertex_kind("Lens3D", function(p)
  p.centre = { x = uniform(0, W), y = uniform(0, H) }
  p.radius, p.lens, p.concave = uniform(5, 30), uniform(0.1, 0.7), whole(0, 1) == 1
  local lens = cc.Lens3D:create(p.duration, p.size, p.centre, p.radius)
  lens:setLensEffect(p.lens)
  lens:setConcave(p.concave)
  return lens
end, function(p, i, j, x, y, z)
  local r = sqrt((p.centre.x - x) ^ 2 + (p.centre.y - y) ^ 2)
  if r < p.radius and r > 0 then
    local pre = (p.radius - r) / p.radius
    if pre == 0 then pre = 0.001 end
    z = z + (p.concave and -1 or 1) * pre ^ p.lens * p.radius * p.lens
  end
  return x, y, z
end)

vertex_kind("Ripple3D", function(p)
  p.centre = { x = uniform(0, W), y = uniform(0, H) }
  p.radius, p.waves, p.amp, p.rate = uniform(10, 80), whole(0, 3), uniform(-14, 14), uniform(0, 1.4)
  return rated(cc.Ripple3D:create(p.duration, p.size, p.centre, p.radius, p.waves, p.amp), p)
end, function(p, i, j, x, y, z, time)
  local r = sqrt((p.centre.x - x) ^ 2 + (p.centre.y - y) ^ 2)
  if r < p.radius then
    local left = p.radius - r
    z = z + sin(time * pi * p.waves * 2 + left * 0.1) * p.amp * p.rate * (left / p.radius) ^ 2
  end
  return x, y, z
end)

vertex_kind("Liquid", function(p)
  p.waves, p.amp, p.rate = whole(0, 3), uniform(-6, 6), uniform(0, 1.5)
  return rated(cc.Liquid:create(p.duration, p.size, p.waves, p.amp), p)
end, function(p, i, j, x, y, z, time)
  if i > 0 and j > 0 and i < p.size.width and j < p.size.height then
    local a = p.amp * p.rate
    x, y = x + sin(time * pi * p.waves * 2 + x * 0.01) * a, y + sin(time * pi * p.waves * 2 + y * 0.01) * a
  end
  return x, y, z
end)

vertex_kind("Waves", function(p)
  p.waves, p.amp, p.rate = whole(0, 3), uniform(-6, 6), uniform(0, 1.5)
  p.horizontal, p.vertical = whole(0, 1) == 1, whole(0, 1) == 1
  return rated(cc.Waves:create(p.duration, p.size, p.waves, p.amp, p.horizontal, p.vertical), p)
end, function(p, i, j, x, y, z, time)
  local a = p.amp * p.rate
  if p.vertical then x = x + sin(time * pi * p.waves * 2 + y * 0.01) * a end
  if p.horizontal then y = y + sin(time * pi * p.waves * 2 + x * 0.01) * a end
  return x, y, z
end)

vertex_kind("Twirl", function(p)
  p.centre = { x = uniform(0, W), y = uniform(0, H) }
  p.twirls, p.amp, p.rate = whole(0, 3), uniform(-1, 1), uniform(0, 1.5)
  return rated(cc.Twirl:create(p.duration, p.size, p.centre, p.twirls, p.amp), p)
end, function(p, i, j, x, y, z, time)
  local away = sqrt((i - p.size.width / 2) ^ 2 + (j - p.size.height / 2) ^ 2)
  local a = away * cos(pi / 2 + time * pi * p.twirls * 2) * 0.1 * p.amp * p.rate
  local dx, dy = x - p.centre.x, y - p.centre.y
  return p.centre.x + sin(a) * dy + cos(a) * dx, p.centre.y + cos(a) * dy - sin(a) * dx, z
end)

-- The flips fold one cell over the window: the near side moves across, lifted, the far side
-- sinks by as much.
vertex_kind("FlipX3D", function(p)
  p.size = { width = 1, height = 1 }
  return cc.FlipX3D:create(p.duration)
end, function(p, i, j, x, y, z, time)
  local fold = W - W * cos(pi * time / 2)
  local lift = abs(floor(W * sin(PI_F * time) / 4))
  if i == 0 then return fold, y, z + lift end
  return x - fold, y, z - lift
end)

vertex_kind("FlipY3D", function(p)
  p.size = { width = 1, height = 1 }
  return cc.FlipY3D:create(p.duration)
end, function(p, i, j, x, y, z, time)
  local fold = H - H * cos(pi * time / 2)
  local lift = abs(floor(H * sin(PI_F * time) / 4))
  if j == 0 then return x, fold, z + lift end
  return x, y - fold, z - lift
end)

-- The page rolls on a cone about the left edge while it turns about the y axis; drawn with the
-- depth test.
vertex_kind("PageTurn3D", function(p)
  return cc.PageTurn3D:create(p.duration, p.size)
end, function(p, i, j, x, y, z, time)
  local late = math.max(0, time - 0.25)
  local ay = -100 - late * late * 500
  local root = sqrt(time)
  local theta = root > 0.5 and pi / 2 * root or pi / 2 * (1 - root)
  local turn = (2 - time) * pi
  local R = sqrt(x * x + (y - ay) ^ 2)
  local r = R * sin(theta)
  local beta = math.asin(x / R) / sin(theta)
  local nx = beta <= pi and r * sin(beta) or 0
  local ny = R + ay - r * (1 - cos(beta)) * sin(theta)
  local nz = r * (1 - cos(beta)) * cos(theta)
  nx = nz * sin(turn) + nx * cos(turn)
  nz = (nz * cos(turn) - nx * sin(turn)) / 7
  return nx, ny, math.max(nz, 0.5)
end, { depth = true })

-- The tiled effects: a function of (i, j, tile, time) changing the tile from its original.
local function tile_kind(name, make, move)
  kinds[#kinds + 1] = { name = name, grid = "cc.TiledGrid3D", make = make, tile = move }
end

local function each_corner(q, f) for k = 1, 4 do f(q[k]) end end

tile_kind("WavesTiles3D", function(p)
  p.waves, p.amp, p.rate = whole(0, 3), uniform(-14, 14), uniform(0, 1.4)
  return rated(cc.WavesTiles3D:create(p.duration, p.size, p.waves, p.amp), p)
end, function(p, i, j, q, time)
  local z = sin(time * pi * p.waves * 2 + (q[1][1] + q[1][2]) * 0.01) * p.amp * p.rate
  each_corner(q, function(c) c[3] = z end)
end)

tile_kind("JumpTiles3D", function(p)
  p.waves, p.amp, p.rate = whole(0, 3), uniform(-14, 14), uniform(0, 1.4)
  return rated(cc.JumpTiles3D:create(p.duration, p.size, p.waves, p.amp), p)
end, function(p, i, j, q, time)
  local phase = (i + j) % 2 == 0 and 0 or 1
  local dz = sin(pi * (time * p.waves * 2 + phase)) * p.amp * p.rate
  each_corner(q, function(c) c[3] = c[3] + dz end)
end)

tile_kind("SplitRows", function(p)
  p.size = { width = 1, height = whole(1, 6) }
  return cc.SplitRows:create(p.duration, p.size.height)
end, function(p, i, j, q, time)
  local shift = (j % 2 == 0 and -1 or 1) * W * time
  each_corner(q, function(c) c[1] = c[1] + shift end)
end)

tile_kind("SplitCols", function(p)
  p.size = { width = whole(1, 6), height = 1 }
  return cc.SplitCols:create(p.duration, p.size.width)
end, function(p, i, j, q, time)
  local shift = (i % 2 == 0 and -1 or 1) * H * time
  each_corner(q, function(c) c[2] = c[2] + shift end)
end)

-- A fading tile: gone at 0, shrunk about its middle below 1 (only in height for the up and down
-- fades), whole at 1 or more.
local function fade(name, share, along_x)
  tile_kind(name, function(p)
    return cc[name]:create(p.duration, p.size)
  end, function(p, i, j, q, time)
    local s = share(p.size.width, p.size.height, i, j, time)
    if s == 0 then
      each_corner(q, function(c) c[1], c[2], c[3] = 0, 0, 0 end)
    elseif s < 1 then
      local hx = along_x and W / p.size.width / 2 * (1 - s) or 0
      local hy = H / p.size.height / 2 * (1 - s)
      q[1][1], q[1][2] = q[1][1] + hx, q[1][2] + hy
      q[2][1], q[2][2] = q[2][1] - hx, q[2][2] + hy
      q[3][1], q[3][2] = q[3][1] + hx, q[3][2] - hy
      q[4][1], q[4][2] = q[4][1] - hx, q[4][2] - hy
    end
  end)
end
fade("FadeOutTRTiles", function(gw, gh, i, j, time)
  local n = (gw + gh) * time
  return n == 0 and 1 or ((i + j) / n) ^ 6
end, true)
fade("FadeOutBLTiles", function(gw, gh, i, j, time)
  if i + j == 0 then return 1 end
  return ((gw + gh) * (1 - time) / (i + j)) ^ 6
end, true)
fade("FadeOutUpTiles", function(gw, gh, i, j, time)
  local n = gh * time
  return n == 0 and 1 or (j / n) ^ 6
end, false)
fade("FadeOutDownTiles", function(gw, gh, i, j, time)
  if j == 0 then return 1 end
  return (gh * (1 - time) / j) ^ 6
end, false)

-- The shuffle's tiles travel by the deltas it answers, in whole points.
tile_kind("ShuffleTiles", function(p)
  p.shuffle = cc.ShuffleTiles:create(p.duration, p.size, whole(0, 1000))
  return p.shuffle
end, function(p, i, j, q, time)
  local d = p.shuffle:getDelta({ width = i, height = j })
  local function trunc(v) return v < 0 and -floor(-v) or floor(v) end
  local dx = trunc(d.width * time * (W / p.size.width))
  local dy = trunc(d.height * time * (H / p.size.height))
  each_corner(q, function(c) c[1], c[2] = c[1] + dx, c[2] + dy end)
end)

-- ---- running the cases over frames

-- Each case: a grid size, an effect of seeded settings, the frames it runs; the model's picture
-- of each frame is worked out on the frame's step (after the action's update), the shot compared
-- on the next step.
local pending = {}
local cases_run, pixels_compared = 0, 0

-- The model state of the running case: its kind, settings and the original vertices or tiles.
local running

local function mesh_of(case, time)
  local p, kind = case.p, case.kind
  local gw, gh = p.size.width, p.size.height
  if kind.move then
    local v = {}
    for i = 0, gw do
      for j = 0, gh do
        local o = case.original[i * (gh + 1) + j]
        local x, y, z = kind.move(p, i, j, o[1], o[2], o[3], time)
        v[i * (gh + 1) + j] = { x, y, z }
      end
    end
    return v, vertex_triangles(gw, gh, v, case.flipped)
  end
  local tiles = {}
  for i = 0, gw - 1 do
    for j = 0, gh - 1 do
      local q = copy_tile(case.original[i * gh + j])
      kind.tile(p, i, j, q, time, case)
      tiles[i * gh + j] = q
    end
  end
  return tiles, tile_triangles(gw, gh, tiles, case.flipped)
end

-- Starts an effect on the node grid: on a fresh grid of a seeded size, or (reuse) on the last
-- case's grid after a ReuseGrid, from where the last effect left it; flipped, the fresh grid's
-- texture is turned upside down before the effect's first step.
local function start_case(kind, reuse, flipped)
  local p = { duration = uniform(0.3, 0.5) }
  p.size = reuse and running.p.size or { width = whole(1, 6), height = whole(1, 5) }
  local effect = kind.make(p)
  local case = { kind = kind, p = p, effect = effect, perspective = projection3D, flipped = flipped }
  if reuse then
    case.original, case.flipped = running.final, running.flipped
    nodeGrid:runAction(cc.ReuseGrid:create(1))
  else
    case.original = kind.move and plain_vertices(p.size.width, p.size.height)
      or plain_tiles(p.size.width, p.size.height)
  end
  cases_run = cases_run + 1
  case.what = string.format("case %d %s %dx%d%s%s%s", cases_run, kind.name, p.size.width, p.size.height,
    reuse and " reusing" or "", case.flipped and " flipped" or "", case.perspective and "" or " 2-D")
  -- Held past its end, to read its elapsed time on the frames after.
  effect:retain()
  if running then running.effect:release() end
  local before = nodeGrid:getGrid()
  nodeGrid:runAction(effect)
  local grid = nodeGrid:getGrid()
  if tolua.type(grid) ~= kind.grid or not grid:isActive() then
    fail(case.what .. ": the node grid's grid is a " .. tostring(tolua.type(grid)))
  elseif reuse and not rawequal(grid, before) then
    fail(case.what .. ": a reused grid is the one before")
  elseif reuse and grid:getReuseGrid() ~= 0 then
    fail(case.what .. ": the reuse is spent, yet " .. grid:getReuseGrid() .. " are left")
  end
  if flipped then grid:setTextureFlipped(true) end
  running = case
  return case
end

-- The frame's model: the effect's time from its elapsed time; its mesh at that time. Answers a
-- function of the frame's shot giving the model's pixels.
local function model_frame(case)
  local e = case.effect
  local time = math.max(0, math.min(1, e:getElapsed() / e:getDuration()))
  local what = string.format("%s at %.3f", case.what, time)
  if case.kind.turn_off then
    return function(shot) return case.kind.turn_off(case, shot, time, what) end, what
  end
  local vertices, tris = mesh_of(case, time)
  case.final = vertices
  local want = rasterise(tris, case.perspective, case.kind.depth)
  return function() return want end, what
end

-- Tiles turned off in a seeded order: which ones only the picture tells (a tile shows whole or
-- not at all); their number is the share of the time, and a tile once off stays off.
kinds[#kinds + 1] = { name = "TurnOffTiles", grid = "cc.TiledGrid3D", make = function(p)
  p.off = {}
  return cc.TurnOffTiles:create(p.duration, p.size, whole(0, 1000))
end, tile = function(p, i, j, q, time, case)
  if case.off[i * p.size.height + j] then each_corner(q, function(c) c[1], c[2], c[3] = 0, 0, 0 end) end
end, turn_off = function(case, shot, time, what)
  local p = case.p
  local gw, gh = p.size.width, p.size.height
  case.off = {}
  local count = 0
  for i = 0, gw - 1 do
    for j = 0, gh - 1 do
      local x, y = floor((i + 0.5) * W / gw), floor((j + 0.5) * H / gh)
      local k = (y * W + x) * 4
      local off = shot[k + 1] == BG[1] and shot[k + 2] == BG[2] and shot[k + 3] == BG[3]
      case.off[i * gh + j] = off
      count = count + (off and 1 or 0)
      if p.off[i * gh + j] and not off then fail(what .. ": a tile turned off came back") end
    end
  end
  p.off = case.off
  local cells = gw * gh
  if count ~= floor(time * cells + 1e-6) then
    fail(string.format("%s: %d of %d tiles off", what, count, cells))
  end
  local _, tris = mesh_of(case, time)
  return rasterise(tris, case.perspective, false)
end }

-- The script of steps: a list of functions, one a frame, built below.
local plan = {}
local function after(f) plan[#plan + 1] = f or false end

-- Runs a case for its frames and two past its end, the model taken each frame (the action is
-- stepped from the frame after it starts).
-- Now and then, while the effect has steps to come, its settings change between frames: the
-- next frame draws by the new values.
local function change_settings(case)
  local p, e = case.p, case.effect
  if math.random() > 0.35 or e:getElapsed() >= e:getDuration() - 1e-3 then return end
  if p.rate then
    p.amp, p.rate = p.amp * uniform(-1, 1), uniform(0, 1.4)
    e:setAmplitude(p.amp)
    e:setAmplitudeRate(p.rate)
  end
  if p.centre then
    p.centre = { x = uniform(0, W), y = uniform(0, H) }
    e:setPosition(p.centre)
  end
  if p.lens then
    p.lens = uniform(0.1, 0.7)
    e:setLensEffect(p.lens)
  end
end

local function run_case(kind, reuse, flipped)
  local case
  after(function() case = start_case(kind, reuse, flipped) end)
  for _ = 1, 7 do
    after(function()
      local want, what = model_frame(case)
      pending[#pending + 1] = { frame = t.frame(), want = want, what = what }
      change_settings(case)
    end)
  end
end

-- A plain frame: the node grid draws its picture unchanged.
local function expect_plain(what)
  after(function()
    local want = {}
    for i = 0, W * H - 1 do
      want[i] = { plain[i * 4 + 1], plain[i * 4 + 2], plain[i * 4 + 3] }
    end
    pending[#pending + 1] = { frame = t.frame(), want = function() return want end, what = what }
  end)
end

local function kind_named(name)
  for _, k in ipairs(kinds) do
    if k.name == name then return k end
  end
end
-- Effects that take a grid size of the script's, so that one can reuse another's grid.
local sized = {
  ["cc.Grid3D"] = { "Waves3D", "Lens3D", "Ripple3D", "Liquid", "Waves", "Twirl", "PageTurn3D" },
  ["cc.TiledGrid3D"] = { "WavesTiles3D", "JumpTiles3D", "FadeOutTRTiles", "FadeOutBLTiles",
                         "FadeOutUpTiles", "FadeOutDownTiles", "ShuffleTiles" },
}

-- The 3-D projection first, every kind in turn, then every kind again on a flipped grid, then
-- the 2-D projection; between them the grid set to nil, and chains of reused grids.
for round = 1, 3 do
  if round == 3 then
    after(function()
      projection3D = false
      director:setProjection(0)
    end)
  end
  for _, kind in ipairs(kinds) do
    run_case(kind, false, round == 2)
    after(function() nodeGrid:setGrid(nil) end)
    expect_plain("round " .. round .. " after " .. kind.name .. ", no grid")
  end
  for _, grid in ipairs({ "cc.Grid3D", "cc.TiledGrid3D" }) do
    local names = sized[grid]
    run_case(kind_named(names[whole(1, #names)]), false, round == 2)
    for _ = 1, 2 do run_case(kind_named(names[whole(1, #names)]), true) end
  end
end

-- Stopping the grid of a finished effect brings the plain node back.
run_case(kinds[1])
after(function() nodeGrid:runAction(cc.StopGrid:create()) end)
expect_plain("after StopGrid")

-- The shaking effects, whose offsets come from the engine's generator: under the 2-D projection
-- with a range of 1 every vertex or corner moves by -1 or 0 a side, so that each pixel inside
-- shows the picture within a pixel or so of its own place; a shattered grid keeps the picture of
-- its first step, a shaky one changes it. Between tiles shaken apart the background shows.
local function near_place(shot, what, tiled)
  local bad, first = 0, nil
  for y = 3, H - 4 do
    for x = 3, W - 4 do
      local k = (y * W + x) * 4
      local gap = tiled and shot[k + 1] == BG[1] and shot[k + 2] == BG[2] and shot[k + 3] == BG[3]
      for c, along in ipairs({ "x", "y" }) do
        local lo, hi = 255, 0
        for d = -2, 2 do
          local v = along == "x" and plain[(y * W + x + d) * 4 + c] or plain[((y + d) * W + x) * 4 + c]
          lo, hi = math.min(lo, v), math.max(hi, v)
        end
        if not gap and (shot[k + c] < lo - 3 or shot[k + c] > hi + 3) then
          bad = bad + 1
          first = first or string.format("(%d, %d) channel %d shows %d, near %d to %d", x, y, c, shot[k + c], lo, hi)
        end
      end
    end
  end
  if bad > 0 then fail(string.format("%s: %d pixels far from their place, first %s", what, bad, first)) end
end
local function run_shaky(name, make, tiled, still)
  local effect, last, changed
  after(function()
    effect = make({ width = whole(1, 6), height = whole(1, 5) }, 1, whole(0, 1) == 1)
    effect:retain()
    if running then running.effect:release() end
    running = { effect = effect }
    nodeGrid:stopAllActions() -- the last shaking would go on shaking the new grid
    nodeGrid:runAction(effect)
  end)
  for n = 1, 5 do
    after(function()
      local what = name .. " frame " .. n
      pending[#pending + 1] = { frame = t.frame(), check = function(shot)
        near_place(shot, what, tiled)
        if n > 2 then
          local same = true
          for i = 1, W * H * 4 do
            if shot[i] ~= last[i] then same = false break end
          end
          if still and not same then fail(what .. ": a shattered grid moved again") end
          changed = changed or not same
          if n == 5 and not still and not changed then fail(name .. ": a shaky grid never moved") end
        end
        last = shot
      end }
    end)
  end
end
run_shaky("Shaky3D", function(size, range, z) return cc.Shaky3D:create(10, size, range, z) end)
run_shaky("ShakyTiles3D", function(size, range, z) return cc.ShakyTiles3D:create(10, size, range, z) end, true)
run_shaky("ShatteredTiles3D", function(size, range, z) return cc.ShatteredTiles3D:create(10, size, range, z) end, true, true)

assert(#plan + 6 <= 800, "the steps fit the frames given: " .. #plan)
-- Compares the shots of the frames before this one with their models, oldest first.
local function settle()
  local left = {}
  for _, job in ipairs(pending) do
    local shot = shots[job.frame]
    if shot and job.frame < t.frame() then
      if job.check then
        job.check(shot)
      else
        pixels_compared = pixels_compared + compare(shot, job.want(shot), job.what)
      end
      shots[job.frame] = nil
    else
      left[#left + 1] = job
    end
  end
  pending = left
end

t.at_frames((function()
  local steps = {}
  local first = 3
  -- The plain picture: both ramps, the target's too, across the window.
  steps[first] = function()
    plain = shots[2]
    local function at(x, y, c) return plain[(y * W + x) * 4 + c] end
    check(at(0, 0, 1) < 8 and at(W - 1, 0, 1) > 247 and at(0, 0, 2) < 8 and at(0, H - 1, 2) > 247
          and at(W - 1, H - 1, 3) == 0, "the plain picture holds both ramps")
  end
  for k, f in ipairs(plan) do
    steps[first + k] = function()
      settle()
      if f then f() end
    end
  end
  steps[first + #plan + 1] = settle
  steps[first + #plan + 2] = function()
    settle()
    check(#pending == 0, "every frame was compared")
    check(pixels_compared > W * H * 300, "pixels compared: " .. pixels_compared)
    if running then running.effect:release() end
    t.done()
  end
  return steps
end)())
