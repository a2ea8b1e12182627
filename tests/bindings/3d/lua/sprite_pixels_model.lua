-- What a script sees drawn of seeded 3D sprites (luarun --frames 26): seeded models in the JSON
-- form, some meshes skinned to several bones, posed by an Animate3D at a seeded fraction, under a
-- seeded transform, drawn unlit and unculled through a perspective camera. The lit pixels must lie
-- in the box of the model's skinned points projected through the camera (within a pixel), and
-- fill most of it. One sprite every two frames; the pixels are read on a later frame's
-- update, when the surface still holds the frame drawn before.

local t = require("harness")
local seeded = require("seeded")
package.path = "lua/?.lua;" .. package.path
local model = require("sprite3d_model")

local SIDE, USER1, SPRITES = 96, 2, 12
local SEED = tonumber(os.getenv("MODEL_SEED") or "") or 252

local director = cc.Director:getInstance()
if not t.gl_view(SIDE, SIDE) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local scene = cc.Scene:create()
local camera = cc.Camera:createPerspective(60, 1, 1, 2000)
camera:setCameraFlag(USER1)
camera:setDepth(1)
camera:setPosition3D(model.v3(0, 0, 90))
camera:lookAt(model.v3(0, 0, 0))
scene:addChild(camera)
director:runWithScene(scene)

local g = seeded.generator(SEED)
local shown, wanted

local function arrange(i)
  if shown then shown:removeFromParent() end
  local m = model.make_model(g)
  local path = os.tmpname()
  local f = assert(io.open(path, "wb"))
  f:write(model.model_json(m))
  f:close()
  local sprite = cc.Sprite3D:create(path)
  local which = g.int(1, #m.animations)
  local action = cc.Animate3D:create(cc.Animation3D:create(path, m.animations[which].name))
  os.remove(path)
  cc.Sprite3DCache:getInstance():removeSprite3DData(path)
  sprite:setCameraMask(USER1)
  sprite:setCullFaceEnabled(false)
  sprite:setPosition3D(model.rand_vec(g, -40, 40))
  sprite:setRotation3D(model.v3(g.int(0, 359), g.int(0, 359), g.int(0, 359)))
  sprite:setScale(g.int(2, 5) / 4)
  scene:addChild(sprite)
  shown = sprite
  local fraction = g.int(0, 8) / 8
  action:startWithTarget(sprite)
  action:update(fraction)
  local pose = model.animated_pose(m, m.animations[which], fraction * m.animations[which].duration, 1)
  local world = sprite:getNodeToWorldTransform()
  local x0, y0, x1, y1 = math.huge, math.huge, -math.huge, -math.huge
  for k = 1, #m.meshes do
    for _, p in ipairs(model.mesh_points(m, pose, k)) do
      local s = camera:project(model.point_by(world, p))
      x0, x1 = math.min(x0, s.x), math.max(x1, s.x)
      y0, y1 = math.min(y0, SIDE - s.y), math.max(y1, SIDE - s.y)
    end
  end
  wanted = { x0 = x0, y0 = y0, x1 = x1, y1 = y1, what = string.format("sprite %d/%d at %g", SEED, i, fraction) }
end

local function check()
  local w = wanted
  if w.x0 < 1 or w.y0 < 1 or w.x1 > SIDE - 1 or w.y1 > SIDE - 1 then return end
  local shot = gl.readPixels(0, 0, SIDE, SIDE, 0x1908, 0x1401, SIDE * SIDE * 4)
  local box = t.pixel_box(shot, SIDE, function(r) return r > 128 end, 0, 0, SIDE, SIDE)
  local what = string.format("%s: drawn %s, expected x %.1f..%.1f, y %.1f..%.1f", w.what, t.describe(box),
                             w.x0, w.x1, w.y0, w.y1)
  if w.x1 - w.x0 < 4 or w.y1 - w.y0 < 4 then return end
  -- Nothing outside the box; most of it reached (the thin tip of a triangle lights no pixel).
  t.later(type(box) == "table" and box.x0 >= w.x0 - 1 and box.x1 + 1 <= w.x1 + 1 and box.y0 >= w.y0 - 1
          and box.y1 + 1 <= w.y1 + 1, what)
  if w.x1 - w.x0 < 10 or w.y1 - w.y0 < 10 then return end
  t.later(type(box) == "table" and box.x1 + 1 - box.x0 >= 0.5 * (w.x1 - w.x0)
          and box.y1 + 1 - box.y0 >= 0.5 * (w.y1 - w.y0), what)
end

local steps = {}
for i = 1, SPRITES do
  steps[2 * i] = function()
    if i > 1 then check() end
    arrange(i)
  end
end
steps[2 * SPRITES + 2] = function()
  check()
  t.done()
end
t.at_frames(steps)
