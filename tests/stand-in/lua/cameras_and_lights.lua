-- Cameras and lights as scripts see them (run with luarun --frames 5): which boxes a camera's
-- view volume takes, and lights that shine along their node's -Z axis, so that turning the node
-- (by hand or by an action over frames) turns the light.

local t = require("harness")

local function box(x0, y0, z0, x1, y1, z1)
  return cc.AABB:new({ x = x0, y = y0, z = z0 }, { x = x1, y = y1, z = z1 })
end

-- ---- the view volume: a perspective camera at z = 10 looking at the origin, and an
-- orthographic one over a 100 x 100 window
local eye = cc.Camera:createPerspective(60, 1, 1, 100)
eye:setPosition3D({ x = 0, y = 0, z = 10 })
eye:lookAt({ x = 0, y = 0, z = 0 })
local flat = cc.Camera:createOrthographic(100, 100, -10, 10)
local flat64 = cc.Camera:createOrthographic(64, 64, -10, 10) -- whose edges fall on exact values
local frustum = {
  { "a small box in front", eye, box(-1, -1, -1, 1, 1, 1), true },
  { "a box around the whole view", eye, box(-1000, -1000, -1000, 1000, 1000, 1000), true },
  { "a rod across the view, its ends outside", eye, box(-100, -0.1, -0.1, 100, 0.1, 0.1), true },
  { "a slab the view passes through", eye, box(-50, -50, -0.1, 50, 50, 0.1), true },
  { "a box beside the view", eye, box(100, -1, -1, 101, 1, 1), false },
  { "a box behind the camera", eye, box(-1, -1, 20, 1, 1, 21), false },
  { "a box beyond the far plane", eye, box(-1, -1, -200, 1, 1, -190), false },
  { "the orthographic window, larger than it", flat, box(-500, -500, -1, 500, 500, 1), true },
  { "beside the orthographic window", flat, box(101, 0, 0, 110, 10, 0), false },
  { "touching the orthographic window's edge", flat64, box(64, 0, 0, 70, 10, 0), true },
}
for _, case in ipairs(frustum) do
  t.equal(case[2]:isVisibleInFrustum(case[3]), case[4], "isVisibleInFrustum: " .. case[1])
end

-- ---- which values make a camera: any finite ones that give a projection (negative ones mirror
-- it), none from values that give none or are no numbers
local nan, inf = 0 / 0, math.huge
local P, O = "createPerspective", "createOrthographic"
for _, case in ipairs({
  { P, { 60, 1, 1, 100 }, true }, { P, { -60, 1, 1, 100 }, true }, { P, { 60, -2, 1, 100 }, true },
  { P, { 0, 1, 1, 100 }, false }, { P, { 180, 1, 1, 100 }, false }, { P, { 60, 0, 1, 100 }, false },
  { P, { 60, 1, 5, 5 }, false }, { P, { nan, 1, 1, 100 }, false }, { P, { 60, nan, 1, 100 }, false },
  { P, { 60, 1, nan, 100 }, false }, { P, { 60, 1, 1, inf }, false },
  { O, { 100, 100, -10, 10 }, true }, { O, { -100, 100, -10, 10 }, true }, { O, { 0, 100, -10, 10 }, false },
  { O, { 100, 100, 3, 3 }, false }, { O, { nan, 100, -10, 10 }, false }, { O, { 100, nan, -10, 10 }, false },
  { O, { 100, 100, -inf, 10 }, false }, { O, { 100, 100, -10, nan }, false },
}) do
  local a = case[2]
  local camera = cc.Camera[case[1]](cc.Camera, a[1], a[2], a[3], a[4])
  t.equal(camera ~= nil, case[3], case[1] .. "(" .. table.concat(a, ", ") .. ")")
  if camera then
    local m = camera:getProjectionMatrix()
    t.equal(m[1] < 0, a[1] < 0 or (case[1] == P and a[2] < 0), "mirrored in x: " .. table.concat(a, ", "))
  end
end

-- ---- a camera keeps the integer flag it is given (as the engine's int enumeration)
local flagged = cc.Camera:createOrthographic(100, 100, -10, 10)
for _, flag in ipairs({ 2, 65538, 0x7fffffff, -1 }) do
  flagged:setCameraFlag(flag)
  t.equal(flagged:getCameraFlag(), flag, "getCameraFlag after setCameraFlag(" .. flag .. ")")
end

-- ---- lights follow their node's turn
local white = { r = 255, g = 255, b = 255 }
local function near_vector(got, want, what)
  t.close({ x = got.x, y = got.y, z = got.z }, want, what, 1e-4)
end
local turned = cc.DirectionLight:create({ x = -1, y = 0, z = 0 }, white)
near_vector(turned:getDirection(), { x = -1, y = 0, z = 0 }, "the direction set at create")
turned:setRotation3D({ x = 0, y = -90, z = 0 })
near_vector(turned:getDirection(), { x = 1, y = 0, z = 0 }, "a light turned about y by hand")
near_vector(turned:getDirectionInWorld(), { x = 1, y = 0, z = 0 }, "and in the world")
turned:setDirection({ x = 0, y = 0, z = 2 })
near_vector(turned:getDirection(), { x = 0, y = 0, z = 1 }, "setDirection turns the node")
local spot = cc.SpotLight:create({ x = 0, y = -1, z = 0 }, { x = 0, y = 5, z = 0 }, white, 0.2, 0.4, 50)
spot:setRotation3D({ x = 90, y = 0, z = 0 })
near_vector(spot:getDirection(), { x = 0, y = 1, z = 0 }, "a spot light turned about x")

-- A direction light in the running scene turned a quarter about y by an action over two frames.
local scene = cc.Scene:create()
local sun = cc.DirectionLight:create({ x = 0, y = 0, z = -1 }, white)
scene:addChild(sun)
cc.Director:getInstance():runWithScene(scene)
t.at_frames({
  [2] = function() sun:runAction(cc.RotateBy:create(2 / 60, { x = 0, y = 90, z = 0 })) end,
  [5] = function()
    near_vector(sun:getDirectionInWorld(), { x = -1, y = 0, z = 0 }, "turned by a RotateBy over frames")
    t.done()
  end,
})
