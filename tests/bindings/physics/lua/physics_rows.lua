-- The physics classes' rows that depart from the plain pattern: counts and their messages,
-- refused arguments, defaults, signed masks, overload order, geometry computed by the engine,
-- and the boxes of objects the engine destroys. Each table row is one case; a failed case
-- raises with its name.

local t = require("harness")


-- Errors: each call must raise a text containing the expected one.
local errors = {
  { "body create overloads expect 2", function() return cc.PhysicsBody:create(1, 2, 3) end,
    "cc.PhysicsBody:create has wrong number of arguments: 3, was expecting 2" },
  { "addMass reads a number", function() return cc.PhysicsBody:create():addMass("x") end,
    "invalid arguments in function 'lua_cocos2dx_physics_PhysicsBody_addMass'" },
  { "addMass counts", function() return cc.PhysicsBody:create():addMass() end,
    "cc.PhysicsBody:addMass has wrong number of arguments: 0, was expecting 1 \n" },
  { "removeShape with a table: the count message", function() return cc.PhysicsBody:create():removeShape({}) end,
    "cc.PhysicsBody:removeShape has wrong number of arguments: 1, was expecting 1 \n" },
  { "createCircle counts", function() return cc.PhysicsBody:createCircle(1, {}, {}, 4, 5) end,
    "cc.PhysicsBody:createCircle has wrong number of arguments: 5, was expecting 1\n " },
  { "setDynamic reads a boolean", function() return cc.PhysicsBody:create():setDynamic(1) end,
    "invalid arguments in function 'lua_cocos2dx_physics_PhysicsBody_setDynamic'" },
  { "circle calculateArea counts", function() return cc.PhysicsShapeCircle:calculateArea(1, 2) end,
    "cc.PhysicsShapeCircle:calculateArea has wrong number of arguments: 2, was expecting 1\n " },
  { "circle calculateMoment offset", function() return cc.PhysicsShapeCircle:calculateMoment(1, 2, 3) end,
    "invalid arguments in function 'lua_cocos2dx_physics_PhysicsShapeCircle_calculateMoment'" },
  { "pin construct with a number for the point", function()
      return cc.PhysicsJointPin:construct(cc.PhysicsBody:create(), cc.PhysicsBody:create(), 5) end,
    "cc.PhysicsJointPin:construct has wrong number of arguments: 3, was expecting 3" },
  { "limit construct expects 4", function()
      local a, b = cc.PhysicsBody:create(), cc.PhysicsBody:create()
      return cc.PhysicsJointLimit:construct(a, b, {x=0,y=0}, {x=1,y=1}, 1) end,
    "cc.PhysicsJointLimit:construct has wrong number of arguments: 5, was expecting 4" },
  { "gear construct with a text", function()
      return cc.PhysicsJointGear:construct(cc.PhysicsBody:create(), cc.PhysicsBody:create(), "x", 1) end,
    "invalid arguments in function 'lua_cocos2dx_physics_PhysicsJointGear_construct'" },
  { "a nil body is refused by construct", function()
      return cc.PhysicsJointGear:construct(nil, cc.PhysicsBody:create(), 0, 1) end,
    "invalid arguments in function 'lua_cocos2dx_physics_PhysicsJointGear_construct'" },
  { "a nil body is refused by an overloaded construct", function()
      return cc.PhysicsJointRotaryLimit:construct(cc.PhysicsBody:create(), nil) end,
    "cc.PhysicsJointRotaryLimit:construct has wrong number of arguments: 2, was expecting 4" },
  { "createEdgeChain counts", function() return cc.PhysicsBody:createEdgeChain({}, {}, 1, 2) end,
    "createEdgeChain has wrong number of arguments: 4, was expecting 2\n " },
  { "getPoints counts", function() return cc.PhysicsShapeBox:create({width=1,height=1}):getPoints(1) end,
    "getPoints has wrong number of arguments: 1, was expecting 1 \n" },
  { "registerScriptHandler counts", function()
      return cc.EventListenerPhysicsContact:create():registerScriptHandler(function() end) end,
    "'registerScriptHandler' has wrong number of arguments: 1, was expecting 2\n" },
  { "contact listener create counts", function() return cc.EventListenerPhysicsContactWithBodies:create(1) end,
    "cc.EventListenerPhysicsContactWithBodies:create has wrong number of arguments: 1, was expecting 2\n " },
}
t.errors(errors)

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
local box = { width = 20, height = 10 }

t.run({
  { "constants are numbers", function()
      assert(type(PHYSICS_INFINITY) == "number" and PHYSICS_INFINITY > 1e38)
      assert(cc.PhysicsWorld.DEBUGDRAW_ALL == 11 and world.DEBUGDRAW_NONE == 0)
    end },
  { "body material default {0.1, 0.5, 0.5} and box geometry", function()
      local body = cc.PhysicsBody:createBox(box)
      local shape = body:getFirstShape()
      assert(tolua.type(shape) == "cc.PhysicsShapeBox")
      local m = shape:getMaterial()
      assert(t.near(m.density, 0.1) and t.near(m.restitution, 0.5) and t.near(m.friction, 0.5))
      assert(t.near(shape:getArea(), 200) and t.near(shape:getMass(), 20) and t.near(body:getMass(), 20, 1e-3))
      assert(t.near(shape:getMoment(), 20 * (400 + 100) / 12, 1e-2))
      local s = shape:getSize()
      assert(s.width == 20 and s.height == 10)
      assert(#shape:getPoints() == 4 and shape:getPointsCount() == 4)
    end },
  { "shape material default is zero", function()
      local m = cc.PhysicsShapeBox:create(box):getMaterial()
      assert(m.density == 0 and m.restitution == 0 and m.friction == 0)
      local c = cc.PhysicsShapeCircle:create(3)
      assert(c:getMaterial().density == 0 and c:getOffset().x == 0 and t.near(c:getRadius(), 3))
    end },
  { "circle area and moment", function()
      assert(t.near(cc.PhysicsShapeCircle:calculateArea(2), math.pi * 4, 1e-3))
      assert(t.near(cc.PhysicsShapeCircle:calculateMoment(2, 3), 9, 1e-3))
      assert(t.near(cc.PhysicsShapeCircle:calculateMoment(2, 3, { x = 1, y = 0 }), 11, 1e-3))
    end },
  { "polygon points, area, centre, moment", function()
      local square = { {x=0,y=0}, {x=4,y=0}, {x=4,y=4}, {x=0,y=4}, {x=2,y=-1} }
      local poly = cc.PhysicsShapePolygon:create(square)
      assert(tolua.type(poly) == "cc.PhysicsShapePolygon" and #poly:getPoints() == 5)
      assert(t.near(cc.PhysicsShapePolygon:calculateArea({ {x=0,y=0}, {x=4,y=0}, {x=4,y=4}, {x=0,y=4} }), 16))
      local c = cc.PhysicsShape:getPolyonCenter({ {x=0,y=0}, {x=4,y=0}, {x=4,y=4}, {x=0,y=4} })
      assert(t.near(c.x, 2) and t.near(c.y, 2))
      local moved = cc.PhysicsShape:recenterPoints({ {x=0,y=0}, {x=4,y=0}, {x=4,y=4}, {x=0,y=4} })
      assert(#moved == 4 and t.near(moved[1].x, -2) and t.near(moved[3].y, 2))
      assert(cc.PhysicsShapePolygon:calculateMoment(1, { {x=-1,y=-1}, {x=1,y=-1}, {x=1,y=1}, {x=-1,y=1} }) > 0)
    end },
  { "a polygon is the hull of its points: its area, mass and points are the hull's", function()
      local m = { density = 1, restitution = 0, friction = 0 }
      local outlines = {
        { "concave", { {x=0,y=0}, {x=4,y=0}, {x=4,y=4}, {x=2,y=1}, {x=0,y=4} } },
        { "crossing", { {x=0,y=0}, {x=4,y=4}, {x=4,y=0}, {x=0,y=4} } },
        { "clockwise", { {x=0,y=0}, {x=0,y=4}, {x=4,y=4}, {x=4,y=0} } },
      }
      for _, o in ipairs(outlines) do
        local shape = cc.PhysicsShapePolygon:create(o[2], m)
        t.close(shape:getArea(), 16, o[1] .. " area")
        t.close(shape:getMass(), 16, o[1] .. " mass")
        t.equal(shape:getPointsCount(), 4, o[1] .. " points")
        t.close(cc.PhysicsBody:createPolygon(o[2], m):getMass(), 16, o[1] .. " body mass")
      end
      t.close(cc.PhysicsShapePolygon:calculateArea(outlines[1][2]), 10, "the outline's own area")
    end },
  { "getPoint bounds its index", function()
      local shape = cc.PhysicsShapeBox:create(box)
      assert(shape:getPoint(0) ~= nil and shape:getPoint(3) ~= nil)
      assert(shape:getPoint(4) == nil and shape:getPoint(-1) == nil)
    end },
  { "edge shapes: segment ends, chain and box points", function()
      local seg = cc.PhysicsShapeEdgeSegment:create({x=0,y=0}, {x=10,y=0})
      assert(seg:getPointB().x == 10 and seg:getCenter().x == 5)
      local chain = cc.PhysicsShapeEdgeChain:create({ {x=0,y=0}, {x=1,y=0}, {x=2,y=1} })
      assert(chain:getPointsCount() == 3 and #chain:getPoints() == 3)
      assert(#cc.PhysicsShapeEdgeBox:create(box):getPoints() == 4)
      local edges = cc.PhysicsBody:createEdgeSegment({x=0,y=0}, {x=10,y=0})
      assert(not edges:isDynamic() and t.near(edges:getFirstShape():getMaterial().friction, 0.5))
    end },
  { "masks come back signed", function()
      local body = cc.PhysicsBody:create()
      assert(body:getCategoryBitmask() == -1 and body:getContactTestBitmask() == 0)
      body:setCollisionBitmask(-2)
      assert(body:getCollisionBitmask() == -2 and body:getCollisionBitmask() < 0)
    end },
  { "methods return self; getCPBody answers nil", function()
      local body = cc.PhysicsBody:create()
      assert(body:setMass(3) == body and body:getMass() == 3)
      assert(body:getCPBody() == nil)
    end },
  { "a shape's mass and moment reach its body: density set, shape removed", function()
      local body = cc.PhysicsBody:createCircle(10)
      local first = body:getFirstShape()
      local second = body:addShape(cc.PhysicsShapeBox:create(box, { density = 1, restitution = 0, friction = 0 }))
      first:setDensity(1)
      t.close(body:getMass(), first:getMass() + second:getMass(), "mass after setDensity", 1e-2)
      t.close(body:getMoment(), first:getMoment() + second:getMoment(), "moment after setDensity", 1)
      first:setMass(2)
      t.close(body:getMoment(), first:getMoment() + second:getMoment(), "moment after setMass", 1)
      body:removeShape(first)
      t.close(body:getMass(), second:getMass(), "mass without the circle", 1e-2)
      t.close(body:getMoment(), second:getMoment(), "moment without the circle", 1)
    end },
  { "removeShape: a number removes by tag, a shape that shape", function()
      local body = cc.PhysicsBody:create()
      local a = body:addShape(cc.PhysicsShapeCircle:create(1))
      local b = body:addShape(cc.PhysicsShapeCircle:create(2))
      a:setTag(7)
      body:removeShape(7)
      assert(#body:getShapes() == 1 and body:getShape(7) == nil and a:getBody() == nil)
      body:removeShape(b)
      assert(#body:getShapes() == 0)
    end },
  { "a shape's body is the body's box", function()
      local body = cc.PhysicsBody:createCircle(2)
      assert(body:getFirstShape():getBody() == body)
      assert(body:getWorld() == nil and #body:getJoints() == 0)
    end },
  { "world setters keep the old value for refused ones", function()
      assert(world:setSpeed(-1) == world and world:getSpeed() == 1)
      world:setUpdateRate(0)
      assert(world:getUpdateRate() == 1)
      world:setSpeed(2)
      assert(world:getSpeed() == 2)
      world:setSpeed(1)
      for _, steps in ipairs({ 0, 2 ^ 31 - 1, 1001 }) do world:setSubsteps(steps) end
      assert(world:getSubsteps() == 1, "substeps past 1000 would hold up every frame")
      assert(world:setSubsteps(1000) == world and world:getSubsteps() == 1000)
      world:setSubsteps(1)
      assert(world:getBody(99) == nil and #world:getShapes({x=0,y=0}) == 0)
      assert(world:getScene() == scene)
    end },
  { "joints the solver cannot compute are refused (stepped, they stopped the program)", function()
      local a, b, o = cc.PhysicsBody:create(), cc.PhysicsBody:create(), { x = 0, y = 0 }
      local refused = {
        { "gear of ratio 0", cc.PhysicsJointGear:construct(a, b, 0, 0) },
        { "groove of no length", cc.PhysicsJointGroove:construct(a, b, o, o, o) },
        { "spring of negative damping", cc.PhysicsJointSpring:construct(a, b, o, o, 1, -1) },
        { "rotary spring of negative damping", cc.PhysicsJointRotarySpring:construct(a, b, 1, -1) },
        { "a body joined to itself", cc.PhysicsJointPin:construct(a, a, o) },
        { "a body limited by itself", cc.PhysicsJointLimit:construct(a, a, o, { x = 1, y = 0 }, 0, 1) },
      }
      for _, r in ipairs(refused) do t.check(r[2] == nil, r[1]) end
      local gear = cc.PhysicsJointGear:construct(a, b, 0, 2)
      local groove = cc.PhysicsJointGroove:construct(a, b, o, { x = 10, y = 0 }, o)
      local spring = cc.PhysicsJointSpring:construct(a, b, o, o, 1, 0.5)
      local rotary = cc.PhysicsJointRotarySpring:construct(a, b, 1, 0.5)
      gear:setRatio(0)
      groove:setGrooveB(o)
      groove:setGrooveA({ x = 10, y = 0 })
      spring:setDamping(-1)
      rotary:setDamping(-1)
      t.check(gear:getRatio() == 2 and groove:getGrooveB().x == 10 and groove:getGrooveA().x == 0, "setters keep the joint solvable")
      t.check(spring:getDamping() == 0.5 and rotary:getDamping() == 0.5, "damping stays")
      spring:setDamping(0)
      t.check(spring:getDamping() == 0, "no damping is damping")
    end },
  { "nil joints and bodies are refused by the world", function()
      t.error_of(world.addJoint, world, nil)
      t.error_of(world.removeJoint, world, nil)
      t.fails("was expecting 1", world.removeBody, world, nil)
      t.fails("cc.PhysicsWorld:removeBody has wrong number", world.removeBody, world, {})
    end },
  { "queries with unreadable arguments answer nothing and call nothing", function()
      local called = false
      local function hit() called = true end
      assert(select("#", world:queryPoint(hit, 5)) == 0)
      assert(select("#", world:queryRect(hit, "x")) == 0)
      assert(select("#", world:rayCast(hit, {x=0,y=0}, "x")) == 0)
      assert(not called)
    end },
  { "registerScriptHandler ignores unknown kinds", function()
      local listener = cc.EventListenerPhysicsContactWithGroup:create("3")
      assert(listener:registerScriptHandler(function() end, 57) == nil)
      local s1, s2 = cc.PhysicsShapeCircle:create(1), cc.PhysicsShapeCircle:create(1)
      s1:setGroup(3)
      assert(listener:hitTest(s1, s2) == true)
      s1:setGroup(0)
      assert(listener:hitTest(s1, s2) == false)
    end },
  { "joints: common rows, and each kind's setters read back", function()
      local a, b = cc.PhysicsBody:createCircle(1), cc.PhysicsBody:createCircle(1)
      local v = { x = 1, y = 2 }
      local kinds = {
        { cc.PhysicsJointGear:construct(a, b, 0, 2), "setRatio", "getRatio", 3 },
        { cc.PhysicsJointMotor:construct(a, b, 1), "setRate", "getRate", 4 },
        { cc.PhysicsJointRatchet:construct(a, b, 0, 1), "setPhase", "getPhase", 0.5 },
        { cc.PhysicsJointRotaryLimit:construct(a, b), "setMax", "getMax", 1.5 },
        { cc.PhysicsJointRotarySpring:construct(a, b, 10, 1), "setStiffness", "getStiffness", 20 },
        { cc.PhysicsJointDistance:construct(a, b, v, { x = 4, y = 0 }), "setDistance", "getDistance", 7 },
        { cc.PhysicsJointLimit:construct(a, b, v, v, 0, 3), "setMin", "getMin", 1 },
        { cc.PhysicsJointSpring:construct(a, b, v, v, 10, 1), "setDamping", "getDamping", 2 },
        { cc.PhysicsJointGroove:construct(a, b, v, { x = 5, y = 2 }, v), "setGrooveB", "getGrooveB", { x = 9, y = 2 } },
      }
      for _, k in ipairs(kinds) do
        local joint, set, get, value = k[1], k[2], k[3], k[4]
        assert(joint[set](joint, value) == joint, set .. " returns the joint")
        local got = joint[get](joint)
        if type(value) == "table" then assert(got.x == value.x and got.y == value.y, get)
        else assert(t.near(got, value), get) end
        assert(joint:getBodyA() == a and joint:getBodyB() == b and joint:getWorld() == nil)
        assert(joint:setTag(4) == joint and joint:getTag() == 4)
        assert(joint:getMaxForce() == PHYSICS_INFINITY or joint:getMaxForce() > 1e38)
        joint:setMaxForce(10)
        assert(joint:getMaxForce() == 10 and joint:removeFormWorld() == joint)
      end
      assert(#a:getJoints() == #kinds and tolua.type(a:getJoints()[1]) == "cc.PhysicsJointGear")
    end },
  { "offsets move a body's shapes about its place and turn, which read back unchanged", function()
      local body = cc.PhysicsBody:createCircle(1)
      local function near(p, x, y) return math.abs(p.x - x) < 1e-4 and math.abs(p.y - y) < 1e-4 end
      body:setPositionOffset({ x = 5, y = -3 })
      assert(near(body:getPosition(), 0, 0) and near(body:getPositionOffset(), 5, -3))
      assert(near(body:local2World({ x = 0, y = 0 }), 5, -3), "the shapes stand at the offset")
      body:setRotationOffset(45)
      assert(math.abs(body:getRotation()) < 1e-4 and body:getRotationOffset() == 45)
      -- Turned 45 degrees clockwise by the offset: the body's own x axis points down and right.
      local x = body:local2World({ x = 1, y = 0 })
      local c = math.sqrt(0.5)
      assert(near({ x = x.x - 5, y = x.y + 3 }, c, -c), "the shapes turn by the offset too: " .. t.describe(x))
    end },
  { "a body that may not turn stops turning", function()
      local body = cc.PhysicsBody:createCircle(1)
      body:setAngularVelocity(3)
      body:setRotationEnable(false)
      assert(body:getAngularVelocity() == 0 and not body:isRotationEnabled())
    end },
  { "small and degenerate shapes", function()
      local o = { x = 0, y = 0 }
      local dot = cc.PhysicsShapeCircle:create(0)
      assert(dot and dot:getRadius() == 0, "a circle of radius 0 is a point")
      local chain = cc.PhysicsShapeEdgeChain:create({ o, { x = 4, y = 0 } })
      assert(chain and chain:getPointsCount() == 2, "a chain of two points is one segment")
      local c = cc.PhysicsShape:getPolyonCenter({ { x = 1, y = 2 }, { x = 5, y = 6 } })
      assert(c.x == 3 and c.y == 4, "a polygon of no area: the mean of its points " .. t.describe(c))
      local shape = cc.PhysicsShapeCircle:create(1)
      shape:setGroup(-2)
      cc.PhysicsBody:create():addShape(shape)
      assert(shape:getGroup() == -2, "a shape keeps its own group on a body of none")
    end },
  { "node and scene rows", function()
      local node = cc.Node:create()
      local body = cc.PhysicsBody:createCircle(1)
      assert(node:setPhysicsBody(body) == node and node:getPhysicsBody() == body and body:getNode() == node)
      assert(node:setPhysicsBody(nil) == node and node:getPhysicsBody() == nil and body:getNode() == nil)
      t.fails("lua_cocos2dx_Node_setPhysicsBody", node.setPhysicsBody, node, cc.Node:create())
      assert(cc.Scene:create():getPhysicsWorld() == nil)
    end },
})
