-- What scripts may do to a world while it steps (luarun --frames 40): a contact handler that
-- takes every shape off a body and asks for a step of its own, one that moves a node with a body
-- to another parent, one that adds a node with a body and takes it away again, and bodies put to
-- rest while they touch others or are joined to them, and a joint taken out and put back (and
-- another put in and taken out) by a handler, and likewise a shape. None of it may hang or stop
-- the program, and each body ends where its node is.

local t = require("harness")

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = -980 })
local function place(body, x, y) return t.body_node(scene, body, x, y) end
local function box(x, y)
  local body = cc.PhysicsBody:createBox({ width = 20, height = 20 })
  body:setContactTestBitmask(-1)
  return body, place(body, x, y)
end

local floor = cc.PhysicsBody:createEdgeSegment({ x = -1000, y = 0 }, { x = 1000, y = 0 })
floor:setContactTestBitmask(-1)
place(floor, 0, 0)

-- Dropped onto the floor: its begin handler strips it and steps the world inside the step.
local stripped = box(0, 30)
-- Stacked on the floor far to the right, put to rest once they lie still.
local lower, lowerNode = box(300, 10)
local upper = box(300, 30)
-- High in the air, touching nothing: put to rest, it hangs there.
local floating, floatingNode = box(-300, 500)
-- A pair joined in the air: one of them put to rest.
local held, heldNode = box(-600, 500)
local holder = box(-550, 500)

local begins = 0
local listener = cc.EventListenerPhysicsContactWithBodies:create(floor, stripped)
listener:registerScriptHandler(function()
  begins = begins + 1
  stripped:removeAllShapes()
  world:setAutoStep(false)
  world:step(1 / 60)  -- refused: the world is in its step
  world:setAutoStep(true)
  return true
end, 53)
cc.Director:getInstance():getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, scene)

-- Dropped onto the floor: its begin handler moves its node under another parent, and adds a
-- node with a body of its own that it takes away at once.
local moved, movedNode = box(600, 30)
local parent = cc.Node:create()
scene:addChild(parent)
local passing = cc.PhysicsBody:createCircle(5)
local passingNode = cc.Node:create()
passingNode:setPhysicsBody(passing)
passingNode:retain()
local moves = 0
local mover = cc.EventListenerPhysicsContactWithBodies:create(floor, moved)
mover:registerScriptHandler(function()
  moves = moves + 1
  if moves == 1 then
    movedNode:retain()
    movedNode:removeFromParent()
    parent:addChild(movedNode)
    movedNode:release()
    scene:addChild(passingNode)
    passingNode:removeFromParent()
  end
  return true
end, 53)
cc.Director:getInstance():getEventDispatcher():addEventListenerWithSceneGraphPriority(mover, scene)

-- A joined pair dropped onto the floor: its begin handler takes the joint out and puts it back,
-- and puts a second joint in and takes it out again. The last change asked for holds.
local leftOfPair, leftNode = box(900, 30)
local rightOfPair = box(960, 30)
local kept = cc.PhysicsJointDistance:construct(leftOfPair, rightOfPair, { x = 0, y = 0 }, { x = 0, y = 0 })
world:addJoint(kept)
local passingJoint = cc.PhysicsJointPin:construct(leftOfPair, rightOfPair, { x = 930, y = 30 })
local pairShape, pairMass = leftOfPair:getShapes()[1], leftOfPair:getMass()
local passingShape = cc.PhysicsShapeCircle:create(3)
passingShape:retain()
local rejoins = 0
local rejoiner = cc.EventListenerPhysicsContactWithBodies:create(floor, leftOfPair)
rejoiner:registerScriptHandler(function()
  rejoins = rejoins + 1
  if rejoins == 1 then
    world:removeJoint(kept)
    world:addJoint(kept)
    world:addJoint(passingJoint)
    world:removeJoint(passingJoint)
    leftOfPair:removeShape(pairShape)
    leftOfPair:addShape(pairShape)
    leftOfPair:addShape(passingShape)
    leftOfPair:removeShape(passingShape)
  end
  return true
end, 53)
cc.Director:getInstance():getEventDispatcher():addEventListenerWithSceneGraphPriority(rejoiner, scene)
cc.Director:getInstance():runWithScene(scene)

t.at_frames({
  [2] = function()
    floating:setResting(true)
    world:addJoint(cc.PhysicsJointPin:construct(held, holder, { x = -575, y = 500 }))
  end,
  [3] = function()
    held:setResting(true)
  end,
  [20] = function()
    t.later(begins == 1 and #stripped:getShapes() == 0, "the shapes went after the step: " .. begins)
    lower:setResting(true)
    upper:setResting(true)
  end,
  [30] = function()
    t.later(floating:isResting() and floatingNode:getPositionY() == 500, "a body at rest stays put")
    t.later(math.abs(lowerNode:getPositionY() - 10) < 1, "the stack still lies on the floor")
    t.later(not held:isResting() and heldNode:getPositionY() < 500, "a joined body falls on")
    t.later(moves >= 1 and moved:getWorld() == world and movedNode:getParent() == parent,
            "a node moved to another parent in a handler keeps its body in the world")
    t.later(math.abs(movedNode:getPositionY() - 10) < 1, "and its body lies on the floor: " .. movedNode:getPositionY())
    t.later(passing:getWorld() == nil and not passingNode:isRunning(),
            "a node added and taken away in a handler leaves no body in the world")
    passingNode:release()
    t.later(rejoins >= 1 and #leftOfPair:getJoints() == 2, "both joints live on: "
            .. #leftOfPair:getJoints())
    t.later(kept:getWorld() == world and passingJoint:getWorld() == nil,
            "the joint put back is in the world, the one taken out again is not")
    local shapes = leftOfPair:getShapes()
    t.later(#shapes == 1 and shapes[1] == pairShape and passingShape:getBody() == nil,
            "the shape put back is on its body, the one taken off again is not: " .. #shapes)
    t.later(math.abs(leftOfPair:getMass() - pairMass) < 1e-6, "and the body weighs what it did")
    passingShape:release()
    t.done()
  end,
})
