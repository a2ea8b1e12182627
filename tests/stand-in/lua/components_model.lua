-- Components against a plain model over seeded frames (luarun --frames 32): each frame random
-- steps add components to nodes (in the scene or not), remove them by object or by name, remove
-- all, set an owner by hand, rename or disable free components, and let nodes go. After each
-- frame every component's owner, name, enabled flag and reference count, and what every live
-- node finds by every name, must be the model's. A node takes a component only when no node owns
-- it and the node holds none of that name; a node holds the components it took with a reference;
-- a node that goes leaves no component naming it as owner.

local t = require("harness")
local seeded = require("seeded")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
local rnd = seeded.generator(4105)
local names = { "", "a", "b", "c" }

-- The model: per component its name, owner (a model node), enabled flag; per node its list.
local comps, nodes = {}, {}
local function new_node()
  local n = { obj = cc.Node:create(), list = {} }
  n.obj:retain()
  if rnd.chance(0.5) then
    scene:addChild(n.obj)
    n.in_scene = true
  end
  nodes[#nodes + 1] = n
  return n
end
for k = 1, 8 do
  local c = { obj = cc.Component:create(), name = "", enabled = true }
  c.obj:retain()
  comps[k] = c
end
for _ = 1, 4 do new_node() end
t.at_close(function()
  for _, n in ipairs(nodes) do n.obj:release() end
  for _, c in ipairs(comps) do c.obj:release() end
end)

local function index_of(list, x)
  for i, v in ipairs(list) do
    if v == x then return i end
  end
end
local function held_by(c)
  local count = 0
  for _, n in ipairs(nodes) do
    if index_of(n.list, c) then count = count + 1 end
  end
  return count
end
local function named(n, name)
  for _, c in ipairs(n.list) do
    if c.name == name then return c end
  end
end
local function drop(n, c)
  table.remove(n.list, index_of(n.list, c))
  c.owner = nil
end

local log = {}
local function expect(got, want, what)
  if got ~= want then error(string.format("%s: %s, model %s", what, tostring(got), tostring(want)), 0) end
end

local steps = {
  function() -- add
    local n, c = rnd.pick(nodes), rnd.pick(comps)
    local want = c.owner == nil and named(n, c.name) == nil
    log[#log + 1] = "add"
    expect(n.obj:addComponent(c.obj), want, "addComponent")
    if want then
      n.list[#n.list + 1] = c
      c.owner = n
    end
  end,
  function() -- remove by object
    local n, c = rnd.pick(nodes), rnd.pick(comps)
    local want = index_of(n.list, c) ~= nil
    log[#log + 1] = "remove object"
    expect(n.obj:removeComponent(c.obj), want, "removeComponent by object")
    if want then drop(n, c) end
  end,
  function() -- remove by name
    local n, name = rnd.pick(nodes), rnd.pick(names)
    local c = named(n, name)
    log[#log + 1] = "remove name"
    expect(n.obj:removeComponent(name), c ~= nil, "removeComponent by name")
    if c then drop(n, c) end
  end,
  function() -- remove all
    local n = rnd.pick(nodes)
    log[#log + 1] = "remove all"
    n.obj:removeAllComponents()
    while #n.list > 0 do drop(n, n.list[#n.list]) end
  end,
  function() -- an owner set by hand: the component is in no node's list for it
    local c = rnd.pick(comps)
    local n = rnd.chance(0.3) and nil or rnd.pick(nodes)
    log[#log + 1] = "set owner"
    c.obj:setOwner(n and n.obj or nil)
    c.owner = n
  end,
  function() -- rename or disable a component no node holds
    local c = rnd.pick(comps)
    log[#log + 1] = "rename"
    if held_by(c) == 0 then
      c.name = rnd.pick(names)
      c.obj:setName(c.name)
    end
    c.enabled = rnd.chance(0.7)
    c.obj:setEnabled(c.enabled)
  end,
  function() -- a node goes: out of the scene with cleanup, then let go
    local k = rnd.int(1, #nodes)
    local n = table.remove(nodes, k)
    log[#log + 1] = "node goes"
    n.obj:removeFromParent()
    n.obj:release()
    for _, c in ipairs(comps) do
      if c.owner == n then c.owner = nil end
    end
    new_node()
  end,
  function() -- a node leaves the scene and comes back: it keeps its components
    local n = rnd.pick(nodes)
    log[#log + 1] = "move"
    if n.in_scene then n.obj:removeFromParent() else scene:addChild(n.obj) end
    n.in_scene = not n.in_scene
  end,
}

local function compare(frame)
  for k, c in ipairs(comps) do
    local what = "frame " .. frame .. " component " .. k
    local owner = c.obj:getOwner()
    expect(owner == (c.owner and c.owner.obj or nil), true, what .. " owner is the model's")
    expect(c.obj:getName(), c.name, what .. " name")
    expect(c.obj:isEnabled(), c.enabled, what .. " enabled")
    expect(c.obj:getReferenceCount(), 1 + held_by(c), what .. " reference count")
  end
  for k, n in ipairs(nodes) do
    for _, name in ipairs(names) do
      local want = named(n, name)
      expect(n.obj:getComponent(name) == (want and want.obj or nil), true,
        string.format("frame %d node %d getComponent(%q)", frame, k, name))
    end
  end
end

local LAST = 31 -- steps on frames 2 to 31: the first call comes on frame 2
t.every_frame(function(frame)
  if frame > 1 then
    local ok, err = pcall(compare, frame - 1)
    t.later(ok, string.format("%s (seed 4105, steps %s)", tostring(err), table.concat(log, ", ", math.max(1, #log - 8))))
    if not ok then t.done() return end
  end
  if frame > LAST then t.done() return end
  for _ = 1, rnd.int(3, 12) do
    local ok, err = pcall(rnd.pick(steps))
    if not ok then
      t.later(false, string.format("frame %d: %s (seed 4105, steps %s)", frame, tostring(err), table.concat(log, ", ", math.max(1, #log - 8))))
      t.done()
      return
    end
  end
end)

director:runWithScene(scene)
