-- A physics world over the director's frames (run with luarun --frames 150): joints and queries
-- on a world of bodies, and two pairs of boxes falling onto a floor, where the upper box of each
-- pair falls onto the lower one. The contact handlers (kinds 53 to 56) accept the contacts of
-- the left pair and reject the begin of the right pair, whose upper box then falls through.
--
-- luarun gives a script no call after its frames: the checks run when the Lua state closes; a
-- failed check exits with status 1.

local t = require("harness")
local check = t.later

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = -980 })

local function place(body, x, y) return t.body_node(scene, body, x, y) end

-- The floor collides with the boxes but reports no contacts (its contact-test mask is 0).
local floor = cc.PhysicsBody:createEdgeSegment({ x = -1000, y = 0 }, { x = 1000, y = 0 })
floor:setCategoryBitmask(2)
place(floor, 0, 0)

local size = { width = 20, height = 20 }
local function box(x, y)
  local body = cc.PhysicsBody:createBox(size, { density = 0.1, restitution = 0, friction = 0.5 })
  body:setCategoryBitmask(1)
  body:setContactTestBitmask(1)
  return body, place(body, x, y)
end
local lowA, lowANode = box(0, 20)
local upA, upANode = box(0, 200)
local lowB, lowBNode = box(300, 20)
local upB, upBNode = box(300, 200)

-- Contact handlers: count the kinds per pair; accept pair A, reject pair B.
local seen = { A = {}, B = {} }
local preRecord
local function pair(contact)
  local a, b = contact:getShapeA():getBody(), contact:getShapeB():getBody()
  if (a == lowA and b == upA) or (a == upA and b == lowA) then return "A" end
  if (a == lowB and b == upB) or (a == upB and b == lowB) then return "B" end
end
local function count(kind, contact)
  local p = pair(contact)
  if p then seen[p][kind] = (seen[p][kind] or 0) + 1 end
  return p
end
local listener = cc.EventListenerPhysicsContact:create()
local replaced = false
listener:registerScriptHandler(function() replaced = true; return true end, 53)  -- replaced below
listener:registerScriptHandler(function(contact)
  check(tolua.type(contact) == "cc.PhysicsContact" and contact:getEventCode() == 1, "begin gets the contact")
  check(#contact:getContactData().points >= 1, "begin has contact points")
  return count(53, contact) == "A"
end, 53)
listener:registerScriptHandler(function(contact, record)
  check(tolua.type(record) == "cc.PhysicsContactPreSolve" and record:getFriction() > 0, "pre-solve record")
  preRecord = record
  count(54, contact)
  return 1
end, 54)
listener:registerScriptHandler(function(contact, record)
  check(tolua.type(record) == "cc.PhysicsContactPostSolve", "post-solve record")
  count(55, contact)
end, 55)
listener:registerScriptHandler(function(contact) count(56, contact) end, 56)
cc.Director:getInstance():getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, scene)

-- A pinned pair of bodies far away: the joint, the body's joint list and the world's queries.
local hub = cc.PhysicsBody:createCircle(10)
hub:setDynamic(false)
local arm = cc.PhysicsBody:createCircle(5)
place(hub, -500, 300)
place(arm, -470, 300)

-- A pair joined before the scene runs, as scenes are built: the joint waits for its bodies.
local post = cc.PhysicsBody:createCircle(10)
post:setDynamic(false)
local bob = cc.PhysicsBody:createCircle(5)
place(post, -800, 300)
place(bob, -770, 300)
local early = cc.PhysicsJointPin:construct(post, bob, { x = -800, y = 300 })
world:addJoint(early)
check(early:getWorld() == world, "a joint added before its bodies joined the world is kept")

local frame, results = 0, {}
scene:scheduleUpdateWithPriorityLua(function()
  frame = frame + 1
  if frame == 2 then
    check(#world:getAllBodies() == 9, "the nodes' bodies joined the world")
    local joint = cc.PhysicsJointPin:construct(hub, arm, { x = -500, y = 300 })
    world:addJoint(joint)
    local joints = arm:getJoints()
    check(#joints == 1 and tolua.type(joints[1]) == "cc.PhysicsJointPin", "the body lists its joint")
    check(joint:getWorld() == world and joint:getBodyA() == hub, "the joint is in the world")
    local spring = cc.PhysicsJointSpring:construct(hub, arm, { x = 0, y = 0 }, { x = 0, y = 0 }, 10, 1)
    check(spring ~= nil and spring:getRestLength() > 29 and spring:getRestLength() < 31, "spring rests at the distance")
    world:addJoint(spring)
    world:removeJoint(spring)
    check(not pcall(spring.getTag, spring), "a destroyed joint's box holds nothing")
    check(#arm:getJoints() == 1, "the destroyed joint left the body")
    results.joint = joint
    results.lostWorld = cc.Scene:createWithPhysics():getPhysicsWorld()  -- its scene ends this frame
    check(results.lostWorld:getSpeed() == 1, "a new world's box works")

    local hits = {}
    check(world:queryPoint(function(w, shape)
      hits[#hits + 1] = { w, shape }
      return true
    end, { x = -500, y = 300 }) == world, "queryPoint answers the world")
    check(#hits == 1 and hits[1][1] == world and hits[1][2]:getBody() == hub, "queryPoint hands (world, shape)")
    local rect = 0
    world:queryRect(function(w, shape) rect = rect + 1; return true end, { x = -520, y = 280, width = 60, height = 40 })
    check(rect == 2, "queryRect finds both bodies")
    local ray = {}
    world:rayCast(function(w, info)
      ray[#ray + 1] = info
      return false  -- the first hit ends the cast
    end, { x = -600, y = 300 }, { x = -400, y = 300 })
    check(#ray == 1 and ray[1].shape:getBody() == hub and ray[1].fraction > 0.3 and ray[1].fraction < 0.5,
          "rayCast hands the hit, and false stops it")
  elseif frame == 3 then
    -- Far away: a joint added twice, a ray of no length, torques and a body leaving the world.
    local function join(x)
      local body = cc.PhysicsBody:createCircle(10)
      body:setGravityEnable(false)
      body:setCollisionBitmask(0)
      return body, place(body, x, 900)
    end
    local a, aNode = join(2000)
    local b, bNode = join(2030)
    local c, cNode = join(2060)
    local joint = cc.PhysicsJointDistance:construct(a, b, { x = 0, y = 0 }, { x = 0, y = 0 })
    world:addJoint(joint)
    world:addJoint(joint)
    check(joint:getWorld() == world and #a:getJoints() == 1, "a joint added twice is in the world once")
    local called = false
    world:rayCast(function() called = true return true end, { x = 2000, y = 900 }, { x = 2000, y = 900 })
    check(not called, "a ray from a point to itself hits nothing")
    -- Torques given before one step add up.
    b:applyTorque(5000)
    b:applyTorque(5000)
    c:applyTorque(10000)
    world:setAutoStep(false)
    world:step(0.1)
    world:setAutoStep(true)
    local wb, wc = b:getAngularVelocity(), c:getAngularVelocity()
    check(wc ~= 0 and math.abs(wb - wc) < 1e-4 * math.abs(wc), string.format("torques add up: spins %g and %g", wb, wc))
    -- A body leaving the world destroys its joints.
    aNode:removeFromParent()
    check(#b:getJoints() == 0 and #a:getJoints() == 0, "a body leaving the world takes its joints")
    bNode:removeFromParent()
    cNode:removeFromParent()
  elseif frame == 5 then
    check(not pcall(results.lostWorld.getSpeed, results.lostWorld), "a destroyed world's box holds nothing")
  elseif frame == 100 then
    results.upA, results.lowA = upANode:getPositionY(), lowANode:getPositionY()
    results.upB, results.lowB = upBNode:getPositionY(), lowBNode:getPositionY()
    local a, h = arm:getPosition(), hub:getPosition()
    results.armDistance = math.sqrt((a.x - h.x) ^ 2 + (a.y - h.y) ^ 2)
    local b, p = bob:getPosition(), post:getPosition()
    results.bobDistance = math.sqrt((b.x - p.x) ^ 2 + (b.y - p.y) ^ 2)
    results.pre = preRecord
    upA:applyImpulse({ x = 0, y = 20000 })  -- parts the left pair: separate follows
  elseif frame == 140 then
    results.upAAfter = upANode:getPositionY()
    results.preStale = preRecord and not pcall(preRecord.getFriction, preRecord)
  end
end, 0)

cc.Director:getInstance():runWithScene(scene)

t.at_close(function()
  check(results.lowA and math.abs(results.lowA - 10) < 2, "the lower box rests on the floor")
  check(results.upA and math.abs(results.upA - 30) < 2, "an accepted contact stacks the upper box")
  check(results.upB and math.abs(results.upB - results.lowB) < 2, "a rejected begin lets the upper box through")
  check((seen.A[53] or 0) >= 1 and (seen.A[54] or 0) > 0 and (seen.A[55] or 0) > 0, "pair A: begin, pre- and post-solve")
  check((seen.A[56] or 0) >= 1 and seen.A[56] <= seen.A[53] and results.upAAfter > 100, "pair A separates when parted")
  check((seen.B[53] or 0) == 1 and not seen.B[54] and not seen.B[55], "pair B: begin only")
  check(results.armDistance and math.abs(results.armDistance - 30) < 2, "the pin holds the arm")
  check(results.bobDistance and math.abs(results.bobDistance - 30) < 2,
        "a pin added before the scene ran holds too: " .. tostring(results.bobDistance))
  check(not replaced, "a second begin handler replaces the first")
  check(results.preStale, "a pre-solve record is gone after its handler")
end)
