-- Which bodies a world holds and moves, over the director's frames (luarun --frames 160), against
-- a model of seeded changes: nodes leaving and entering the scene, bodies taken from the world by
-- itself, by tag, all at once or by their own call, bodies taken from and given back to their
-- nodes, and bodies disabled. A body in the world is listed in the order it joined and moves
-- while it is enabled; one out of it stays where it is and joins again only with its node.

local t = require("harness")
local seeded = require("seeded")

local SEED = tonumber(os.getenv("PHYSICS_SEED") or "") or 515
local g = seeded.generator(SEED)
local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()

local items, members = {}, {}
for i = 1, 8 do
  local body = cc.PhysicsBody:createCircle(4)
  body:setCollisionBitmask(0)
  body:setTag(100 + i)
  body:setVelocity({ x = 0, y = -50 })
  local node = t.body_node(scene, body, i * 60, 5000)
  node:retain()
  body:retain()
  items[i] = { i = i, body = body, node = node, inScene = true, attached = true, enabled = true }
  members[#members + 1] = items[i]
end

local function forget(item)
  for k, m in ipairs(members) do
    if m == item then
      table.remove(members, k)
      return
    end
  end
end
local function join(item)
  if item.inScene and item.attached then
    forget(item)
    members[#members + 1] = item
  end
end
local function member(item)
  for _, m in ipairs(members) do
    if m == item then return true end
  end
  return false
end

local ops = {
  function(item) -- the node leaves the scene
    if not item.inScene then return false end
    item.node:removeFromParent()
    item.inScene = false
    forget(item)
  end,
  function(item) -- the node comes back
    if item.inScene then return false end
    scene:addChild(item.node)
    item.inScene = true
    join(item)
  end,
  function(item) -- the world lets the body go
    world:removeBody(item.body)
    forget(item)
  end,
  function(item) -- by its tag
    world:removeBody(item.body:getTag())
    forget(item)
  end,
  function(item) -- the body's own call
    item.body:removeFromWorld()
    forget(item)
  end,
  function(item) -- the node lets its body go
    if not item.attached then return false end
    item.node:setPhysicsBody(nil)
    item.attached = false
    forget(item)
  end,
  function(item) -- and takes it back
    if item.attached then return false end
    item.node:setPhysicsBody(item.body)
    item.attached = true
    join(item)
  end,
  function(item)
    item.enabled = not item.enabled
    item.body:setEnable(item.enabled)
  end,
  function() -- all at once
    if not g.chance(0.2) then return false end
    world:removeAllBodies()
    members = {}
  end,
}

local last, log = {}, {}
local function compare(frame)
  local listed = world:getAllBodies()
  local got, want = {}, {}
  for k, b in ipairs(listed) do got[k] = b:getTag() - 100 end
  for k, m in ipairs(members) do want[k] = m.i end
  local history = table.concat(log, " ", math.max(1, #log - 15))
  t.equal(table.concat(got, ","), table.concat(want, ","), string.format("seed %d frame %d: bodies (%s)", SEED, frame, history))
  for _, item in ipairs(items) do
    local inWorld = member(item)
    t.equal(item.body:getWorld() ~= nil, inWorld, string.format("seed %d frame %d: body %d in a world (%s)", SEED, frame, item.i, history))
    local y = item.body:getPosition().y
    if last[item] then
      local moved = y < last[item] - 1e-3
      t.equal(moved, item.wasIn == true,
        string.format("seed %d frame %d: body %d moved (%s)", SEED, frame, item.i, history))
    end
    last[item] = y
  end
end

local finished = false
t.every_frame(function(frame)
  -- The scene runs from the first frame's end: its nodes' bodies join the world then.
  if frame < 3 then return end
  if frame > 3 then compare(frame) end
  if frame == 150 then
    finished = true
    for _, item in ipairs(items) do
      item.node:release()
      item.body:release()
    end
    t.done()
    return
  end
  for _ = 1, g.int(0, 2) do
    local k, item = g.int(1, #ops), items[g.int(1, #items)]
    if ops[k](item) ~= false then log[#log + 1] = string.format("%d:%d/%d", frame, k, item.i) end
  end
  for _, item in ipairs(items) do item.wasIn = member(item) and item.enabled end
end)
t.at_close(function() t.check(finished, "the frames ended before the model's last step") end)

cc.Director:getInstance():runWithScene(scene)
