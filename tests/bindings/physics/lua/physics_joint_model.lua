-- Joints read back what they were made with and what was set on them, over seeded random
-- parameters; lengths that come from the bodies' anchors are the anchors' distance.

local t = require("harness")

local function rnd(a, b) return a + (b - a) * math.random() end
local function pt() return { x = rnd(-50, 50), y = rnd(-50, 50) } end
local function dist(a, b) return math.sqrt((a.x - b.x) ^ 2 + (a.y - b.y) ^ 2) end
-- What a single-precision engine keeps of a number.
local function f32(x) return require("ffi").new("float[1]", x)[0] end

local function check(joint, want, what)
  t.check(joint ~= nil, what .. ": no joint")
  for getter, value in pairs(want) do
    local got = joint[getter](joint)
    if type(value) == "table" then
      t.close(got, { x = f32(value.x), y = f32(value.y) }, what .. " " .. getter, 1e-9)
    else
      t.close(got, f32(value), what .. " " .. getter, math.max(1e-9, math.abs(value) * 1e-6))
    end
  end
end

-- Each kind: its parameters after the two bodies, the getters they set, and setters with new
-- values.
local kinds = {
  { "PhysicsJointLimit", function() local a, b, lo = pt(), pt(), rnd(0, 20) return { a, b, lo, lo + rnd(0, 40) } end,
    function(p) return { getAnchr1 = p[1], getAnchr2 = p[2], getMin = p[3], getMax = p[4] } end,
    { setAnchr1 = pt, setAnchr2 = pt, setMin = function() return rnd(0, 5) end, setMax = function() return rnd(5, 50) end } },
  { "PhysicsJointMotor", function() return { rnd(-10, 10) } end, function(p) return { getRate = p[1] } end,
    { setRate = function() return rnd(-10, 10) end } },
  { "PhysicsJointRatchet", function() return { rnd(-3, 3), rnd(0.1, 2) } end,
    function(p) return { getPhase = p[1], getRatchet = p[2] } end,
    { setPhase = function() return rnd(-3, 3) end, setRatchet = function() return rnd(0.1, 2) end,
      setAngle = function() return rnd(-3, 3) end } },
  { "PhysicsJointDistance", function() return { pt(), pt() } end,
    function(p) return { getDistance = dist(p[1], p[2]) } end, { setDistance = function() return rnd(1, 80) end } },
  { "PhysicsJointGear", function() return { rnd(-3, 3), rnd(0.1, 4) } end,
    function(p) return { getPhase = p[1], getRatio = p[2] } end,
    { setPhase = function() return rnd(-3, 3) end, setRatio = function() return rnd(0.1, 4) end } },
  { "PhysicsJointRotarySpring", function() return { rnd(1, 100), rnd(0, 10) } end,
    function(p) return { getStiffness = p[1], getDamping = p[2] } end,
    { setStiffness = function() return rnd(1, 100) end, setDamping = function() return rnd(0, 10) end,
      setRestAngle = function() return rnd(-3, 3) end } },
  { "PhysicsJointGroove", function() return { pt(), pt(), pt() } end,
    function(p) return { getGrooveA = p[1], getGrooveB = p[2], getAnchr2 = p[3] } end,
    { setGrooveA = pt, setGrooveB = pt, setAnchr2 = pt } },
  { "PhysicsJointRotaryLimit", function() local lo = rnd(-3, 0) return { lo, lo + rnd(0, 3) } end,
    function(p) return { getMin = p[1], getMax = p[2] } end,
    { setMin = function() return rnd(-3, 0) end, setMax = function() return rnd(0, 3) end } },
  { "PhysicsJointSpring", function() return { pt(), pt(), rnd(1, 100), rnd(0, 10) } end,
    function(p) return { getAnchr1 = p[1], getAnchr2 = p[2], getStiffness = p[3], getDamping = p[4],
      getRestLength = dist(p[1], p[2]) } end,
    { setAnchr1 = pt, setAnchr2 = pt, setStiffness = function() return rnd(1, 100) end,
      setDamping = function() return rnd(0, 10) end, setRestLength = function() return rnd(1, 80) end } },
}

local made = 0
for seed = 1, 25 do
  math.randomseed(seed)
  for _, kind in ipairs(kinds) do
    local name, params, getters, setters = kind[1], kind[2](), kind[3], kind[4]
    local a, b = cc.PhysicsBody:createCircle(5), cc.PhysicsBody:createCircle(5)
    local what = string.format("seed %d %s", seed, name)
    local joint = cc[name]:construct(a, b, unpack(params))
    check(joint, getters(params), what)
    t.equal(joint:getBodyA(), a, what .. " body A")
    t.equal(joint:getBodyB(), b, what .. " body B")
    local set = {}
    for setter, value in pairs(setters) do
      local v = value()
      t.equal(joint[setter](joint, v), joint, what .. " " .. setter .. " answers the joint")
      set["g" .. setter:sub(2)] = v
    end
    check(joint, set, what .. " after setting")
    local force = rnd(1, 1e6)
    joint:setMaxForce(force)
    check(joint, { getMaxForce = force }, what)
    made = made + 1
  end
end
t.equal(made, 25 * #kinds, "joints made")
