-- A script's view of the 3D drawing (luarun --frames 6): a perspective camera, an ambient and a
-- directional light and a yellow cube from an .obj model turned 45 degrees; the frames' pixels
-- are read back through "gl" (at a frame's update the surface still holds the frame before).

local t = require("harness")
local GL_RGBA, GL_UNSIGNED_BYTE = 0x1908, 0x1401
local SIDE, USER1 = 64, 2

local director = cc.Director:getInstance()
if not t.gl_view(SIDE, SIDE) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local scene = cc.Scene:create()
local camera = cc.Camera:createPerspective(60, 1, 1, 1000)
camera:setCameraFlag(USER1)
camera:setDepth(1)
camera:setPosition3D({ x = 0, y = 0, z = 10 })
camera:lookAt({ x = 0, y = 0, z = 0 })
scene:addChild(camera)
local cube = cc.Sprite3D:create("../../stand-in/fixtures/3d/cube.obj")
t.check(tolua.type(cube) == "cc.Sprite3D", "the cube loads")
cube:setColor({ r = 255, g = 255, b = 0 })
cube:setRotation3D({ x = 0, y = 45, z = 0 })
for _, node in ipairs({ cc.AmbientLight:create({ r = 51, g = 51, b = 51 }),
                        cc.DirectionLight:create({ x = -1, y = 0, z = 0 }, { r = 255, g = 255, b = 255 }),
                        cube }) do
  node:setCameraMask(USER1)
  scene:addChild(node)
end
director:runWithScene(scene)

-- The pixel of the last drawn frame that shows the world point.
local function pixel(x, y, z)
  local p = camera:project({ x = x, y = y, z = z })
  return gl.readPixels(math.floor(p.x), math.floor(SIDE - p.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4)
end

local lit = math.floor((0.2 + math.sqrt(0.5)) * 255 + 0.5)
t.at_frames({
  [3] = function()
    t.close(pixel(0.7071, 0, 0.7071), { lit, lit, 0, 255 }, "the face turned to the light", 3)
    t.close(pixel(-0.7071, 0, 0.7071), { 51, 51, 0, 255 }, "the face turned away", 3)
    -- The bounding box is what is drawn: its right edge, a corner of the cube, at x = sqrt(2).
    local box = cube:getBoundingBox()
    t.close({ box.x, box.width }, { -math.sqrt(2), 2 * math.sqrt(2) }, "the bounding box", 1e-4)
    t.close(pixel(box.x + box.width * 0.9, 0, 0), { lit, lit, 0, 255 }, "inside the box's right edge", 3)
    t.close(pixel(box.x + box.width * 1.1, 0, 0), { 0, 0, 0, 255 }, "beyond it", 0)
    cube:getMesh():setVisible(false)
  end,
  [5] = function()
    t.close(pixel(0.7071, 0, 0.7071), { 0, 0, 0, 255 }, "the mesh hidden", 0)
    t.done()
  end,
})
