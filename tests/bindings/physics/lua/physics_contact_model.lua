-- Contact events over the director's frames (luarun --frames 100) against the rules of a contact's
-- life, over seeded lanes where a ball falls onto a fixed slab: a begin, then per step a
-- pre-solve and (when it accepted) a post-solve, then a separate; a rejected begin gets neither
-- pre- nor post-solve and lets the ball through, a rejected pre-solve skips that step's
-- post-solve and collision. Listeners of every kind hear only their pair; a ball taken away
-- separates at once, and a listener taken away hears nothing more.

local t = require("harness")
local seeded = require("seeded")

local SEED = tonumber(os.getenv("PHYSICS_SEED") or "") or 97
local g = seeded.generator(SEED)
local scene = cc.Scene:createWithPhysics()
scene:getPhysicsWorld():setGravity({ x = 0, y = -400 })
-- Each step of the space solves a touching pair once: a frame of several substeps several times.
local SUBSTEPS = g.int(1, 3)
scene:getPhysicsWorld():setSubsteps(SUBSTEPS)
local dispatcher = cc.Director:getInstance():getEventDispatcher()

local SLAB_TOP, R = 105, 8
-- What a handler answers, and whether the contact is kept by it.
local answers = { { true, true }, { false, false }, { nil, false }, { 1, true }, { 0, false }, { 2.5, true } }

local lanes, byBody = {}, {}
for i = 1, 30 do
  local x = 60 + (i - 1) * 80
  local slab = cc.PhysicsBody:createBox({ width = 60, height = 10 })
  slab:setDynamic(false)
  slab:setContactTestBitmask(-1)
  t.body_node(scene, slab, x, 100)
  -- The solver mixes the two shapes' materials by their products (the slab has the default body
  -- material: restitution 0.5, friction 0.5); a pre-solve may change them for its step.
  local friction, restitution = g.int(1, 10) / 10, g.int(0, 4) / 10
  local mixed = { friction = friction * 0.5, restitution = restitution * 0.5 }
  local ball = cc.PhysicsBody:createCircle(R, { density = 1, restitution = restitution, friction = friction })
  ball:setContactTestBitmask(-1)
  local group = 0
  local kind = g.pick({ "bodies", "shapes", "group", "bodies" })
  if kind == "group" then
    group = g.int(1, 3)
    ball:setGroup(group)
  end
  local node = t.body_node(scene, ball, x, 130 + g.int(0, 40))
  local lane = { i = i, slab = slab, ball = ball, node = node, log = {},
    begin = g.pick(answers), pre = g.pick({ "accept", "accept", "reject" }),
    remove = g.chance(0.25) and "ball" or (g.chance(0.2) and "listener" or nil) }
  lanes[i], byBody[slab], byBody[ball] = lane, lane, lane
  local listener
  if kind == "bodies" then
    listener = cc.EventListenerPhysicsContactWithBodies:create(slab, ball)
  elseif kind == "shapes" then
    listener = cc.EventListenerPhysicsContactWithShapes:create(slab:getFirstShape(), ball:getFirstShape())
  else
    listener = cc.EventListenerPhysicsContactWithGroup:create(group)
  end
  lane.listener = listener
  local function note(code, contact)
    t.equal(contact:getEventCode(), code - 52, "event code")
    local a, b = contact:getShapeA():getBody(), contact:getShapeB():getBody()
    -- A group listener hears every pair with a shape of its group, the others only their own.
    if kind ~= "group" or (byBody[a] == lane and byBody[b] == lane) then
      t.check((a == slab and b == ball) or (a == ball and b == slab), "lane " .. i .. " heard another pair")
      lane.log[#lane.log + 1] = { code = code, frame = t.frame() }
      return true
    end
  end
  -- The contact's points lie where the ball meets the slab's top (unless it is passing through),
  -- and its normal points from shape A's body to shape B's.
  local function touching(contact, what)
    local passing = not lane.begin[2] or lane.pre ~= "accept"
    local data = contact:getContactData()
    t.check(data and #data.points >= 1 and #data.points <= data.POINT_MAX, what .. " has contact points")
    for _, p in ipairs(data.points) do
      t.check(math.abs(p.y - SLAB_TOP) < 6 or passing,
        string.format("lane %d %s point (%.2f, %.2f) off the slab's top", i, what, p.x, p.y))
      t.check(math.abs(p.x - x) < R, string.format(
        "lane %d %s point (%.2f, %.2f) off the ball's line", i, what, p.x, p.y))
    end
    local a, b = contact:getShapeA():getBody():getPosition(), contact:getShapeB():getBody():getPosition()
    local n = data.normal
    t.check(math.abs(n.x * n.x + n.y * n.y - 1) < 1e-3 and (passing or n.x * (b.x - a.x) + n.y * (b.y - a.y) > 0),
      string.format("lane %d %s normal (%.3f, %.3f) from A to B", i, what, n.x, n.y))
  end
  listener:registerScriptHandler(function(contact)
    if not note(53, contact) then return true end
    touching(contact, "begin")
    t.check(contact:getPreContactData() == nil, "a new contact has no data of a step before")
    return lane.begin[1]
  end, 53)
  listener:registerScriptHandler(function(contact, record)
    if not note(54, contact) then return true end
    touching(contact, "pre-solve")
    t.check(contact:getPreContactData() ~= nil, "a pre-solve has the data of the step before")
    t.equal(tolua.type(record), "cc.PhysicsContactPreSolve", "pre-solve record")
    t.check(t.near(record:getFriction(), mixed.friction, 1e-6) and t.near(record:getRestitution(), mixed.restitution, 1e-6),
      string.format("lane %d pre-solve friction %g, restitution %g", i, record:getFriction(), record:getRestitution()))
    -- None is a friction and a restitution too (ice, a dead landing).
    lane.set = g.int(0, 10) / 10
    record:setFriction(lane.set)
    record:setRestitution(0)
    return lane.pre == "accept"
  end, 54)
  listener:registerScriptHandler(function(contact, record)
    if not note(55, contact) then return end
    t.check(t.near(record:getFriction(), lane.set, 1e-6) and record:getRestitution() == 0,
      string.format("lane %d post-solve friction %g (set %g), restitution %g", i, record:getFriction(), lane.set, record:getRestitution()))
  end, 55)
  listener:registerScriptHandler(function(contact) note(56, contact) end, 56)
  dispatcher:addEventListenerWithSceneGraphPriority(listener, scene)
  -- A listener for this slab and another lane's ball hears nothing.
  if i > 1 then
    local decoy = cc.EventListenerPhysicsContactWithBodies:create(slab, lanes[i - 1].ball)
    decoy:registerScriptHandler(function() lane.decoy = true return true end, 53)
    dispatcher:addEventListenerWithSceneGraphPriority(decoy, scene)
  end
end

-- A plain listener hears every begin.
local plain = cc.EventListenerPhysicsContact:create()
plain:registerScriptHandler(function(contact)
  local lane = byBody[contact:getShapeA():getBody()]
  lane.plain = (lane.plain or 0) + 1
  return true
end, 53)
dispatcher:addEventListenerWithSceneGraphPriority(plain, scene)

local REMOVE_AT = 70
local function judge(lane)
  local what = string.format("seed %d substeps %d lane %d (begin %s, pre %s, remove %s)", SEED, SUBSTEPS, lane.i,
    tostring(lane.begin[1]), lane.pre, tostring(lane.remove))
  local function fail(why, k)
    local seen = {}
    for _, e in ipairs(lane.log) do seen[#seen + 1] = e.code .. "@" .. e.frame end
    error(string.format("%s: %s at event %d; events %s", what, why, k or 0, table.concat(seen, " ")), 0)
  end
  t.check(not lane.decoy, what .. ": a listener of another pair heard this one")
  local open, kept, pre, begins = false, false, {}, 0
  for k, e in ipairs(lane.log) do
    if lane.removedAt and e.frame > lane.removedAt then fail("an event after the removal", k) end
    if e.code == 53 then
      if open then fail("a second begin before the separate", k) end
      open, kept = true, lane.begin[2]
      begins = begins + 1
    elseif not open then
      fail("an event outside a contact", k)
    elseif e.code == 54 then
      if not kept then fail("a pre-solve after a rejected begin", k) end
      local f = pre[e.frame] or { pre = 0, post = 0 }
      pre[e.frame] = f
      if f.pre ~= f.post and lane.pre == "accept" then fail("a pre-solve without its post-solve", k) end
      f.pre = f.pre + 1
      if f.pre > SUBSTEPS then fail("more pre-solves in a frame than steps", k) end
    elseif e.code == 55 then
      local f = pre[e.frame]
      if not f or f.post >= f.pre or lane.pre ~= "accept" then fail("a post-solve without an accepted pre-solve", k) end
      f.post = f.post + 1
    elseif e.code == 56 then
      open = false
    end
  end
  if #lane.log == 0 then fail("no contact") end
  -- A plain listener hears every begin (while the lane's own listener listens).
  if lane.remove ~= "listener" then t.equal(lane.plain, begins, what .. ": begins a plain listener heard") end
  local y = lane.remove ~= "ball" and lane.node:getPositionY()
  local held = lane.begin[2] and lane.pre == "accept"
  if lane.remove == "ball" then
    if open then fail("a removed ball's contact never separated") end
    local last = lane.log[#lane.log]
    t.check((last.frame == lane.removedAt) == lane.openAtRemoval, what .. ": the separate comes in the removal's frame")
  elseif lane.remove == "listener" then
    t.check(#lane.log > 0 and lane.log[#lane.log].frame <= lane.removedAt, what .. ": a removed listener heard on")
  elseif held then
    if not (math.abs(y - (SLAB_TOP + R)) < 1.5 and open) then fail(string.format("the ball should rest on the slab, at %.2f", y)) end
  else
    if not (y < 60 and not open) then fail(string.format("the ball should have fallen through and separated, at %.2f", y)) end
  end
end

t.at_frames({
  [REMOVE_AT] = function(frame)
    for _, lane in ipairs(lanes) do
      if lane.remove == "ball" then
        local last = lane.log[#lane.log]
        lane.openAtRemoval = last ~= nil and last.code ~= 56
        lane.node:removeFromParent()
        lane.removedAt = frame
      elseif lane.remove == "listener" then
        dispatcher:removeEventListener(lane.listener)
        lane.removedAt = frame - 1
      end
    end
  end,
  [95] = function()
    for _, lane in ipairs(lanes) do judge(lane) end
    t.done()
  end,
})

cc.Director:getInstance():runWithScene(scene)
