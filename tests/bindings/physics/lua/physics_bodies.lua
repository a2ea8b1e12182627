-- Bodies over the director's frames (luarun --frames 100), side by side on one floor: masks and
-- groups deciding collisions and contact events, nodes and bodies following each other (place,
-- turn and scale), and each body's limits, damping and enables.

local t = require("harness")

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = -980 })

local function place(body, x, y, parent) return t.body_node(parent or scene, body, x, y) end
local function box(w, h, masks)
  local body = cc.PhysicsBody:createBox({ width = w, height = h }, { density = 1, restitution = 0, friction = 1 })
  body:setCategoryBitmask(masks.category or -1)
  body:setCollisionBitmask(masks.collision or -1)
  body:setContactTestBitmask(masks.test or 0)
  if masks.group then body:setGroup(masks.group) end
  return body
end

local floor = cc.PhysicsBody:createEdgeSegment({ x = -2000, y = 0 }, { x = 2000, y = 0 })
floor:setCategoryBitmask(1)
place(floor, 0, 0)

-- A platform that a bullet's collision mask leaves out: the bullet falls through to the floor,
-- and the contact-test masks still report its begin and its separate.
local platform = box(100, 10, { category = 2, test = 4 })
platform:setDynamic(false)
place(platform, 0, 60)
local bullet = box(20, 20, { category = 4, collision = 1, test = 2 })
local bulletNode = place(bullet, 0, 120)
local events = {}
local listener = cc.EventListenerPhysicsContactWithBodies:create(platform, bullet)
for _, kind in ipairs({ 53, 54, 55, 56 }) do
  listener:registerScriptHandler(function()
    events[kind] = (events[kind] or 0) + 1
    return true
  end, kind)
end
cc.Director:getInstance():getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, scene)

-- Pairs of boxes whose masks leave each other out (they collide with the floor only), dropped
-- one onto the other: a shared positive group makes them collide, a negative one never.
local stacks = {}
for i, group in ipairs({ 0, 5, -5 }) do
  local masks = { category = 8, collision = 1, group = group }
  local x = 200 * i
  stacks[group] = { low = place(box(20, 20, masks), x, 10), up = place(box(20, 20, masks), x, 100) }
end

-- A body that is not dynamic, moved by its velocity: its node follows it.
local carrier = box(20, 20, { category = 16, collision = 0 })
carrier:setDynamic(false)
carrier:setVelocity({ x = 60, y = 0 })
local carrierNode = place(carrier, -400, 300)

-- A still body on a child of a layer: moving the layer moves the body.
local layer = cc.Node:create()
scene:addChild(layer)
local post = box(10, 10, { category = 16, collision = 0 })
post:setDynamic(false)
place(post, -600, 300, layer)

-- Bodies on children of a layer turned by 30 degrees turn with it, their nodes turned back by the
-- layer's turn: one still, one spinning.
local turned = cc.Node:create()
turned:setRotation(30)
scene:addChild(turned)
local function wheel(x, spin)
  local body = cc.PhysicsBody:createCircle(5)
  body:setGravityEnable(false)
  body:setCollisionBitmask(0)
  body:setAngularVelocity(spin)
  return body, place(body, x, 400, turned)
end
local still, stillNode = wheel(-1000, 0)
local spinning, spinningNode = wheel(-1100, 2)

-- Limits, damping and enables, one per body, far above the rest and touching nothing: each row
-- sets a body up and tests it after the frames.
local settings = {
  { "the velocity limit holds a falling body", function(b) b:setVelocityLimit(100) end,
    function(b) return math.abs(b:getVelocity().y + 100) < 1e-3 end },
  { "without gravity a body stays", function(b) b:setGravityEnable(false) end,
    function(b, node) return node:getPositionY() == 5000 and b:getVelocity().y == 0 end },
  { "linear damping slows a body", function(b)
      b:setGravityEnable(false); b:setLinearDamping(2); b:setVelocity({ x = 100, y = 0 }) end,
    function(b) local v = b:getVelocity().x; return v > 1 and v < 50 end },
  { "the angular velocity limit holds a spin", function(b)
      b:setGravityEnable(false); b:setAngularVelocityLimit(1); b:setAngularVelocity(5) end,
    function(b) return math.abs(b:getAngularVelocity() - 1) < 1e-4 end },
  { "angular damping slows a spin", function(b)
      b:setGravityEnable(false); b:setAngularDamping(2); b:setAngularVelocity(3) end,
    function(b) local w = b:getAngularVelocity(); return w > 0.1 and w < 1.5 end },
  -- Each damping slows its own motion only.
  { "linear damping leaves the spin", function(b)
      b:setGravityEnable(false); b:setLinearDamping(2); b:setAngularVelocity(3) end,
    function(b) return math.abs(b:getAngularVelocity() - 3) < 1e-4 end },
  { "angular damping leaves the velocity", function(b)
      b:setGravityEnable(false); b:setAngularDamping(2); b:setVelocity({ x = 100, y = 0 }) end,
    function(b) return math.abs(b:getVelocity().x - 100) < 1e-3 end },
  -- A limit holds by its size (minus infinity, as a spin's, stopped the program at once).
  { "a negative velocity limit holds a falling body", function(b) b:setVelocityLimit(-100) end,
    function(b) return math.abs(b:getVelocity().y + 100) < 1e-3 end },
  { "a negative angular velocity limit holds a spin", function(b)
      b:setGravityEnable(false); b:setAngularVelocityLimit(-math.huge); b:setAngularVelocity(3) end,
    function(b) return math.abs(b:getAngularVelocity() - 3) < 1e-4 end },
  -- A damping below zero adds no speed (one of minus infinity stopped the program at once).
  { "negative linear damping leaves the velocity", function(b)
      b:setGravityEnable(false); b:setLinearDamping(-math.huge); b:setVelocity({ x = 100, y = 0 }) end,
    function(b) return math.abs(b:getVelocity().x - 100) < 1e-3 end },
  { "negative angular damping leaves the spin", function(b)
      b:setGravityEnable(false); b:setAngularDamping(-1e6); b:setAngularVelocity(3) end,
    function(b) return math.abs(b:getAngularVelocity() - 3) < 1e-4 end },
  { "a body without rotation does not turn", function(b)
      b:setGravityEnable(false); b:setRotationEnable(false); b:applyTorque(100000) end,
    function(b, node) return math.abs(node:getRotation()) < 1e-6 end },
}
for i, row in ipairs(settings) do
  local body = cc.PhysicsBody:createCircle(5)
  body:setCollisionBitmask(0)
  row[2](body)
  row.body, row.node = body, place(body, 100 * i, 5000)
end

-- Shapes take their node's scale in the world: a box on a node scaled 2, a circle on a child of
-- a layer scaled 0.5, both resting on the floor.
local bigBox = box(20, 20, { category = 32, collision = 1 })
local bigNode = place(bigBox, -800, 100)
bigNode:setScale(2)
local small = cc.PhysicsBody:createCircle(10)
small:setCollisionBitmask(1)
local half = cc.Node:create()
half:setScale(0.5)
scene:addChild(half)
local smallNode = place(small, -1800, 100, half)
-- A node mirrored on x (a sprite turned to face the other way) keeps its shapes' sizes: a box
-- and a circle on such nodes rest on the floor as they would unmirrored.
local mirroredBox = box(20, 20, { category = 32, collision = 1 })
local mirroredBoxNode = place(mirroredBox, -1200, 100)
mirroredBoxNode:setScaleX(-1)
local mirroredBall = cc.PhysicsBody:createCircle(10)
mirroredBall:setCollisionBitmask(1)
local mirroredBallNode = place(mirroredBall, -1400, 100)
mirroredBallNode:setScaleX(-1)

cc.Director:getInstance():runWithScene(scene)

t.at_frames({
  [10] = function() layer:setPosition(0, 50) end,
  [90] = function()
    local y = bulletNode:getPositionY()
    t.later(math.abs(y - 10) < 2, "the bullet passed the platform and rests on the floor: " .. y)
    t.later(events[53] == 1 and events[56] == 1, string.format(
      "the contact-test masks report begin and separate: %s, %s", tostring(events[53]), tostring(events[56])))
    t.later(not events[54] and not events[55], "no solving for a pair that does not collide")
    local function gap(s) return s.up:getPositionY() - s.low:getPositionY() end
    t.later(gap(stacks[0]) < 2, "masks that leave each other out: the upper box falls through")
    t.later(math.abs(gap(stacks[5]) - 20) < 2, "a shared positive group collides: " .. gap(stacks[5]))
    t.later(gap(stacks[-5]) < 2, "a shared negative group never collides")
    local x = carrierNode:getPositionX()
    t.later(x > -400 + 60 * 1.2 and math.abs(x - carrier:getPosition().x) < 1e-3,
            "the carrier's node follows its body: " .. x)
    local p = post:getPosition()
    t.later(math.abs(p.y - 350) < 1e-3 and math.abs(p.x + 600) < 1e-3,
            string.format("the post's body follows its moved layer: %g, %g", p.x, p.y))
    t.later(math.abs(still:getRotation() - 30) < 1e-3 and stillNode:getRotation() == 0,
            "a still body takes its layer's turn: " .. still:getRotation())
    local r, n = spinning:getRotation(), spinningNode:getRotation()
    t.later(math.abs(r - (n + 30)) < 1e-3 and n < -90, string.format(
      "a spinning body's node turns by the body's turn less its layer's: %g, %g", r, n))
    for _, row in ipairs(settings) do t.later(row[3](row.body, row.node), row[1]) end
    y = bigNode:getPositionY()
    t.later(math.abs(y - 20) < 2, "a box on a node scaled 2 rests on its doubled half height: " .. y)
    local size = bigBox:getFirstShape():getSize()
    t.later(size.width == 40 and size.height == 40, "the box's size is scaled")
    for _, m in ipairs({ { "box", mirroredBoxNode, mirroredBox }, { "circle", mirroredBallNode, mirroredBall } }) do
      local shape, my = m[3]:getFirstShape(), m[2]:getPositionY()
      local size = m[1] == "box" and shape:getSize() or { width = 2 * shape:getRadius(), height = 2 * shape:getRadius() }
      t.later(math.abs(my - 10) < 2 and size.width == 20 and size.height == 20, string.format(
        "a mirrored %s keeps its size and rests on the floor: at %g, %s", m[1], my, t.describe(size)))
    end
    y = smallNode:convertToWorldSpace({ x = 0, y = 0 }).y
    t.later(math.abs(y - 5) < 2 and math.abs(small:getFirstShape():getRadius() - 5) < 1e-4,
            "a circle under a layer scaled 0.5 rests on its halved radius: " .. y)
    -- Areas follow the scaled geometry, and masses and moments the areas at the same density,
    -- on the shapes and on their bodies.
    local circleMass = 0.1 * math.pi * 25
    for _, c in ipairs({
      { "scaled box", bigBox, 1600, 1600, 1600 * (40 * 40 + 40 * 40) / 12 },
      { "scaled circle", small, math.pi * 25, circleMass, circleMass * 25 / 2 },
    }) do
      local name, body, area, mass, moment = c[1], c[2], c[3], c[4], c[5]
      local shape = body:getFirstShape()
      local got = { area = shape:getArea(), mass = shape:getMass(), moment = shape:getMoment(),
        bodyMass = body:getMass(), bodyMoment = body:getMoment() }
      local want = { area = area, mass = mass, moment = moment, bodyMass = mass, bodyMoment = moment }
      for k, v in pairs(want) do
        t.later(math.abs(got[k] - v) <= 1e-4 * v, string.format("%s %s: got %g, expected %g", name, k, got[k], v))
      end
    end
    t.done()
  end,
})
