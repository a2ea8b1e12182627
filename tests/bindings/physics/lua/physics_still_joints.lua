-- Joints of every kind between two bodies that are not dynamic, stepped over frames (luarun
-- --frames 30): the world keeps them and steps on (the solver cannot move two such bodies; a
-- step with them stopped the program). A body made dynamic is held by its joint; made still
-- again, it steps on as before.

local t = require("harness")

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = -200 })
world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_ALL)

local o = { x = 0, y = 0 }
local pairsOf = {}
local function still(x, y)
  local body = cc.PhysicsBody:createCircle(5)
  body:setDynamic(false)
  t.body_node(scene, body, x, y)
  return body
end
local kinds = {
  { "pin", function(a, b, at) return cc.PhysicsJointPin:construct(a, b, at) end },
  { "fixed", function(a, b, at) return cc.PhysicsJointFixed:construct(a, b, at) end },
  { "distance", function(a, b) return cc.PhysicsJointDistance:construct(a, b, o, o) end },
  { "limit", function(a, b) return cc.PhysicsJointLimit:construct(a, b, o, o, 10, 40) end },
  { "spring", function(a, b) return cc.PhysicsJointSpring:construct(a, b, o, o, 50, 0.5) end },
  { "groove", function(a, b) return cc.PhysicsJointGroove:construct(a, b, { x = -30, y = 0 }, { x = 30, y = 0 }, o) end },
  { "rotary spring", function(a, b) return cc.PhysicsJointRotarySpring:construct(a, b, 50, 0.5) end },
  { "rotary limit", function(a, b) return cc.PhysicsJointRotaryLimit:construct(a, b, -1, 1) end },
  { "ratchet", function(a, b) return cc.PhysicsJointRatchet:construct(a, b, 0, 1) end },
  { "gear", function(a, b) return cc.PhysicsJointGear:construct(a, b, 0, 2) end },
  { "motor", function(a, b) return cc.PhysicsJointMotor:construct(a, b, 1) end },
}
for i, kind in ipairs(kinds) do
  local x = 40 + 60 * i
  local a, b = still(x, 300), still(x + 20, 300)
  pairsOf[i] = { name = kind[1], a = a, b = b, build = kind[2], at = { x = x + 10, y = 300 } }
end

t.at_frames({
  [2] = function()
    for _, p in ipairs(pairsOf) do
      p.joint = p.build(p.a, p.b, p.at)
      t.check(p.joint ~= nil, p.name .. " made")
      world:addJoint(p.joint)
    end
  end,
  [8] = function()
    for _, p in ipairs(pairsOf) do
      t.check(p.joint:getWorld() == world, p.name .. ": the world keeps a joint of still bodies")
      p.b:setDynamic(true)
    end
  end,
  [20] = function()
    for _, p in ipairs(pairsOf) do
      local b = p.b:getPosition()
      t.check(b.x == b.x and b.y == b.y, p.name .. ": a body made dynamic has a place")
      p.fell = 300 - b.y
      p.b:setDynamic(false)
    end
    -- The fixed joint holds the dynamic body where it was; the pin keeps it at its distance
    -- from the pivot, the distance joint from the still body.
    local function apart(p, q) return math.sqrt((p.x - q.x) ^ 2 + (p.y - q.y) ^ 2) end
    t.check(math.abs(pairsOf[2].fell) < 1, "the fixed joint holds: fell " .. pairsOf[2].fell)
    local pin, distance = pairsOf[1], pairsOf[3]
    t.check(pin.fell > 1 and math.abs(apart(pin.b:getPosition(), pin.at) - 10) < 1, "the pin swings its body about the pivot")
    t.check(distance.fell > 1 and math.abs(apart(distance.b:getPosition(), distance.a:getPosition()) - 20) < 1,
            "the distance joint swings its body about the other")
  end,
  [28] = function()
    for _, p in ipairs(pairsOf) do t.check(p.joint:getWorld() == world, p.name .. " still kept") end
    t.done()
  end,
})
cc.Director:getInstance():runWithScene(scene)
