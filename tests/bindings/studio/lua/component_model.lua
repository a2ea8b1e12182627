-- Seeded random sequences of component calls (addComponent, removeComponent by name and by
-- object, removeAllComponents, ComRender:setNode) on a few nodes, against a model of owners,
-- names, the render nodes shown as children and the references held on them.
local t = require("harness")
local seeded = require("seeded")

local function run(seed)
  local g = seeded.generator(seed)
  local nodes, sprites = {}, {}
  for i = 1, 3 do
    nodes[i] = cc.Node:create()
    nodes[i]:retain()
  end
  for i = 1, 4 do
    sprites[i] = cc.Sprite:create()
    sprites[i]:retain()
  end
  -- Components with their names; two render components share the name "r1".
  local comps = {
    { c = ccs.ComRender:create(sprites[1], "r1"), name = "r1", render = 1 },
    { c = ccs.ComRender:create(sprites[2], "r2"), name = "r2", render = 2 },
    { c = ccs.ComRender:create(), name = "CCComRender", render = false },
    { c = ccs.ComRender:create(sprites[3], "r1"), name = "r1", render = 3 },
    { c = ccs.ComAttribute:create(), name = "CCComAttribute" },
    { c = ccs.ComController:create(), name = "CCComController" },
  }
  for _, k in ipairs(comps) do k.c:retain() end
  local owner = {}  -- component index -> node index
  local named = { {}, {}, {} }  -- node index -> name -> component index
  local log = {}

  local function holder(s)
    for i, k in ipairs(comps) do if k.render == s then return i end end
  end
  local function check(step)
    for i, k in ipairs(comps) do
      local o = k.c:getOwner()
      t.check(rawequal(o, owner[i] and nodes[owner[i]] or nil), step .. ": owner of component " .. i)
      if k.render ~= nil then
        local shown = k.c:getNode()
        t.check(rawequal(shown, k.render and sprites[k.render] or nil), step .. ": node of component " .. i)
      end
    end
    for n = 1, 3 do
      for _, name in ipairs({ "r1", "r2", "CCComRender", "CCComAttribute", "CCComController" }) do
        local want = named[n][name]
        t.check(rawequal(nodes[n]:getComponent(name), want and comps[want].c or nil),
                step .. ": node " .. n .. " component " .. name)
      end
    end
    for s = 1, 4 do
      local h = holder(s)
      local parent = h and owner[h] and nodes[owner[h]] or nil
      t.check(rawequal(sprites[s]:getParent(), parent), step .. ": parent of sprite " .. s)
      -- The autorelease pool's, the script's, the component's and the parent's references.
      t.equal(sprites[s]:getReferenceCount(), 2 + (h and 1 or 0) + (parent and 1 or 0),
              step .. ": references of sprite " .. s)
    end
  end

  local function detach(i)
    named[owner[i]][comps[i].name] = nil
    owner[i] = nil
  end
  for step = 1, 40 do
    local op, n, i = g.int(1, 6), g.int(1, 3), g.int(1, #comps)
    local k = comps[i]
    local what, got, want
    if op <= 2 then
      what = string.format("add %d to %d", i, n)
      want = owner[i] == nil and named[n][k.name] == nil
      got = nodes[n]:addComponent(k.c)
      if want then
        owner[i] = n
        named[n][k.name] = i
      end
    elseif op == 3 then
      local byName = g.chance(0.5)
      what = string.format("remove %s from %d", byName and k.name or tostring(i), n)
      if byName then
        local present = named[n][k.name]
        want = present ~= nil
        got = nodes[n]:removeComponent(k.name)
        if present then detach(present) end
      else
        want = owner[i] == n
        got = nodes[n]:removeComponent(k.c)
        if want then detach(i) end
      end
    elseif op == 4 then
      what = "remove all from " .. n
      nodes[n]:removeAllComponents()
      for j in pairs(comps) do if owner[j] == n then detach(j) end end
    else
      local renders = { 1, 2, 3, 4 }
      i = renders[g.int(1, 4)]
      k = comps[i]
      local s = g.int(0, 4)
      if s > 0 and holder(s) and holder(s) ~= i then s = 0 end
      what = string.format("setNode %d of component %d", s, i)
      t.check(rawequal(k.c:setNode(s > 0 and sprites[s] or nil), k.c), what .. " chains")
      k.render = s > 0 and s or false
    end
    log[#log + 1] = what
    if want ~= nil then t.equal(got, want, what) end
    check(table.concat(log, ", "))
  end
  for _, k in ipairs(comps) do k.c:release() end
  for _, s in ipairs(sprites) do s:release() end
  for _, n in ipairs(nodes) do n:release() end
end

t.run({
  { "seeded component calls", function()
    for seed = 1, 150 do
      local ok, err = pcall(run, seed)
      if not ok then error(string.format("seed %d: %s", seed, tostring(err)), 0) end
    end
  end },
})
