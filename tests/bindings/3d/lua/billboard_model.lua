-- Bill-boards against a plain model of where they are drawn (luarun --frames 42): seeded cameras
-- looking at seeded points, a plain white bill-board of a seeded size and scale facing the camera
-- (towards its position, or parallel to its view plane), now and then under a turned or scaled
-- parent. The model turns the quad about its anchor, projects its corners through the camera and
-- compares the box of the lit pixels, within a pixel. One arrangement every two frames; the
-- pixels are read on a later frame's update, when the surface still holds the frame drawn before.

local t = require("harness")
local seeded = require("seeded")

local SIDE, USER1, ARRANGEMENTS = 64, 2, 20
local SEED = tonumber(os.getenv("MODEL_SEED") or "") or 252

local director = cc.Director:getInstance()
if not t.gl_view(SIDE, SIDE) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local function v3(x, y, z) return { x = x, y = y, z = z } end
local function add(a, b) return v3(a.x + b.x, a.y + b.y, a.z + b.z) end
local function sub(a, b) return v3(a.x - b.x, a.y - b.y, a.z - b.z) end
local function mul(a, s) return v3(a.x * s, a.y * s, a.z * s) end
local function cross(a, b) return v3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x) end
local function unit(a)
  local l = math.sqrt(a.x * a.x + a.y * a.y + a.z * a.z)
  return mul(a, 1 / l)
end
local function column(m, i) return v3(m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]) end
local function point_by(m, p)
  return v3(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13], m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14],
            m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15])
end

local scene = cc.Scene:create()
local camera = cc.Camera:createPerspective(60, 1, 1, 1000)
camera:setCameraFlag(USER1)
camera:setDepth(1)
scene:addChild(camera)
local parent = cc.Node:create()
scene:addChild(parent)
local board = cc.BillBoard:create()
board:setCameraMask(USER1)
parent:addChild(board)
director:runWithScene(scene)

local g = seeded.generator(SEED)
local wanted

-- A new arrangement, and the pixel box the model expects of it (x from the left, y from the bottom).
local function arrange(i)
  local target = v3(g.int(-2, 2), g.int(-2, 2), g.int(-2, 2))
  local eye = add(target, v3(g.int(-8, 8), g.int(-6, 6), g.int(8, 14)))
  camera:setPosition3D(eye)
  camera:lookAt(target)
  local w, h = g.int(4, 12) / 2, g.int(4, 12) / 2
  local sx, sy = g.int(2, 6) / 4, g.int(2, 6) / 4
  local mode = g.int(0, 1)
  board:setMode(mode)
  board:setTextureRect({ x = 0, y = 0, width = w, height = h })
  board:setScaleX(sx)
  board:setScaleY(sy)
  board:setPosition3D(v3(g.int(-4, 4) / 2, g.int(-4, 4) / 2, g.int(-4, 4) / 2))
  parent:setRotation3D(g.chance(0.5) and v3(0, g.int(0, 359), g.int(0, 359)) or v3(0, 0, 0))
  parent:setPosition3D(target)
  local ps = g.chance(0.3) and g.int(3, 6) / 4 or 1
  parent:setScale(ps)
  sx, sy = sx * ps, sy * ps

  local eye_world = camera:getNodeToWorldTransform()
  local centre = point_by(board:getNodeToWorldTransform(), v3(w / 2, h / 2, 0))
  local up, right = unit(column(eye_world, 1)), unit(column(eye_world, 0))
  if mode == 0 then
    local towards = unit(sub(column(eye_world, 3), centre))
    right = unit(cross(up, towards))
    up = cross(towards, right)
  end
  local x0, y0, x1, y1 = math.huge, math.huge, -math.huge, -math.huge
  for _, c in ipairs({ { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } }) do
    local corner = add(centre, add(mul(right, c[1] * w * sx / 2), mul(up, c[2] * h * sy / 2)))
    local p = camera:project(corner)
    x0, x1 = math.min(x0, p.x), math.max(x1, p.x)
    y0, y1 = math.min(y0, SIDE - p.y), math.max(y1, SIDE - p.y)
  end
  wanted = { x0 = x0, y0 = y0, x1 = x1, y1 = y1, what = string.format("arrangement %d/%d (mode %d)", SEED, i, mode) }
end

local function check()
  local shot = gl.readPixels(0, 0, SIDE, SIDE, 0x1908, 0x1401, SIDE * SIDE * 4)
  local box = t.pixel_box(shot, SIDE, function(r) return r > 128 end, 0, 0, SIDE, SIDE)
  local w = wanted
  if w.x0 >= 1 and w.y0 >= 1 and w.x1 <= SIDE - 1 and w.y1 <= SIDE - 1 then
    local ok = type(box) == "table" and math.abs(box.x0 - w.x0) <= 1 and math.abs(box.x1 + 1 - w.x1) <= 1
               and math.abs(box.y0 - w.y0) <= 1 and math.abs(box.y1 + 1 - w.y1) <= 1
    t.later(ok, string.format("%s: drawn %s, expected x %.1f..%.1f, y %.1f..%.1f", w.what, t.describe(box),
                              w.x0, w.x1, w.y0, w.y1))
  end
end

local steps = {}
for i = 1, ARRANGEMENTS do
  steps[2 * i] = function()
    if i > 1 then check() end
    arrange(i)
  end
end
steps[2 * ARRANGEMENTS + 2] = function()
  check()
  t.done()
end
t.at_frames(steps)
