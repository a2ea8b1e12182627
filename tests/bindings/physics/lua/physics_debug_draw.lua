-- What a physics world's debug drawing shows, read back from the frames (luarun --frames 18): a
-- still box body and a circle body tied by a distance joint. The mask picks shapes (red fill,
-- red outline), joints (green: a dot on each anchor, a line between) or both, joints over
-- shapes; the drawing follows the bodies, goes with mask none, and comes back after the scene's
-- children were all removed. At a frame's update the surface still holds the frame before.

local t = require("harness")
local GL_RGBA, GL_UNSIGNED_BYTE = 0x1908, 0x1401

local director = cc.Director:getInstance()
if not t.gl_view(64, 64) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = 0 })

local function place(body, x, y) return t.body_node(scene, body, x, y) end
local boxBody = cc.PhysicsBody:createBox({ width = 16, height = 16 })
boxBody:setDynamic(false)
local boxNode = place(boxBody, 16, 40)
local ball = cc.PhysicsBody:createCircle(10)
place(ball, 48, 40)
director:runWithScene(scene)

local function pixel(x, y)
  return gl.readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4)
end
local function red(p) return p[1] > 60 and p[2] < 20 and p[3] < 20 end
local function green(p) return p[2] > 60 and p[1] < 20 and p[3] < 20 end
local function black(p) return p[1] < 20 and p[2] < 20 and p[3] < 20 end
-- Each row: x, y, the test of the pixel, what it shows.
local function expect(rows)
  for _, r in ipairs(rows) do
    local p = pixel(r[1], r[2])
    t.check(r[3](p), string.format("frame %d (%d, %d) %s: %s", t.frame(), r[1], r[2], r[4],
                                   table.concat(p, ",")))
  end
end

local children
t.at_frames({
  [2] = function()
    world:addJoint(cc.PhysicsJointDistance:construct(boxBody, ball, { x = 0, y = 0 }, { x = 0, y = 0 }))
    children = scene:getChildrenCount()
  end,
  [4] = function()
    expect({ { 16, 40, black, "no drawing by default" }, { 32, 40, black, "no joint by default" } })
    world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_SHAPE)
  end,
  [6] = function()
    expect({
      { 16, 40, red, "the box's fill" }, { 8, 40, red, "the box's outline" },
      { 48, 47, red, "the circle's fill" }, { 32, 40, black, "joints not asked for" },
      { 16, 10, black, "nothing elsewhere" },
    })
    world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_JOINT)
  end,
  [8] = function()
    expect({
      { 11, 45, black, "shapes not asked for" }, { 32, 40, green, "the joint's line" },
      { 16, 40, green, "the joint's anchor" },
    })
    world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_ALL)
    boxNode:setPosition(16, 16)
  end,
  [10] = function()
    expect({
      { 11, 21, red, "the box where its node moved it" }, { 11, 45, black, "not where it was" },
      { 16, 16, green, "the joint's anchor over the box" },
    })
    world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_NONE)
  end,
  [12] = function()
    expect({ { 11, 21, black, "mask none draws nothing" }, { 16, 16, black, "mask none" } })
    t.check(scene:getChildrenCount() == children, "mask none takes the drawing off the scene")
    world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_SHAPE)
  end,
  [14] = function()
    expect({ { 11, 21, red, "the box drawn again" } })
    scene:removeAllChildren()
    place(cc.PhysicsBody:createBox({ width = 16, height = 16 }), 48, 16)
  end,
  [16] = function()
    expect({
      { 48, 16, red, "a body placed after the scene's children went is drawn" },
      { 11, 21, black, "the bodies that went with their nodes are not" },
    })
    t.check(scene:getChildrenCount() == 2, "the drawing is back on the scene, beside the new node")
    t.done()
  end,
})
