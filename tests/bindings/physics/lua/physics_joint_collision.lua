-- A joint's collision switch (run with luarun --frames 12): two overlapping boxes pinned together
-- do not touch while the joint's collision is off (no contact, no push apart), and do at once when
-- it is turned on; a joint taken out of the world no longer keeps its bodies apart.

local t = require("harness")

local scene = cc.Scene:createWithPhysics()
cc.Director:getInstance():runWithScene(scene)
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = 0 })

local begins = 0
local listener = cc.EventListenerPhysicsContact:create()
listener:registerScriptHandler(function()
  begins = begins + 1
  return true
end, 53)  -- contact begin
scene:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, scene)

-- Two 40 x 40 boxes overlapping by 20 points, at height y.
local function pair(y)
  local nodes, bodies = {}, {}
  for i, x in ipairs({ 200, 220 }) do
    bodies[i] = cc.PhysicsBody:createBox({ width = 40, height = 40 })
    bodies[i]:setContactTestBitmask(0xFFFFFFFF)
    nodes[i] = cc.Node:create()
    nodes[i]:setPosition(x, y)
    nodes[i]:setPhysicsBody(bodies[i])
    scene:addChild(nodes[i])
  end
  local joint = cc.PhysicsJointPin:construct(bodies[1], bodies[2], { x = 210, y = y })
  joint:setCollisionEnable(false)
  world:addJoint(joint)
  return nodes, joint
end

local pinned, pin = pair(200)
t.check(not pin:isCollisionEnabled(), "the switch reads back off")
local unpinned, removed = pair(400)

local function apart(nodes) return nodes[2]:getPositionX() - nodes[1]:getPositionX() end

t.at_frames({
  [2] = function() world:removeJoint(removed) end,
  [5] = function()
    t.later(apart(pinned) == 20, "pinned with collision off, the boxes stay as placed: " .. apart(pinned))
    t.later(apart(unpinned) > 20, "without the joint the boxes push apart: " .. apart(unpinned))
    t.later(begins == 1, "one contact, of the pair without its joint: " .. begins)
    pin:setCollisionEnable(true)
  end,
  [10] = function()
    t.later(pin:isCollisionEnabled(), "the switch reads back on")
    t.later(apart(pinned) > 20, "with collision on the boxes push apart: " .. apart(pinned))
    t.later(begins == 2, "and touch: " .. begins)
    t.done()
  end,
})
