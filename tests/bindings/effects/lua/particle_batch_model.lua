-- A particle batch holding several emitters against a model: seeded random sequences of adding
-- (addChild, insertChild), reordering, resizing, removing (by node, by index, all) and emitters
-- leaving by themselves. After each step the batch's children stand in z order (ties by arrival,
-- an emitter reordered to another z arriving anew), each emitter's atlas index is the sum of the current totals
-- before it (a resized emitter moves the ones after it), and an emitter answers the batch only
-- while it is in it.

luarun.seedRandom(5)
local t = require("harness")

local texture = cc.ParticleFire:createWithTotalParticles(1):getTexture()

math.randomseed(1217)
for seed = 1, 30 do
  local batch = cc.ParticleBatchNode:createWithTexture(texture)
  -- the model: emitters in the batch, each { node, z, arrival }
  local inside, arrivals, all = {}, 0, {}
  local function arrive(entry)
    arrivals = arrivals + 1
    entry.arrival = arrivals
  end
  local function sorted()
    table.sort(inside, function(a, b) return a.z < b.z or (a.z == b.z and a.arrival < b.arrival) end)
  end
  local function leave(entry)
    for i, e in ipairs(inside) do
      if e == entry then table.remove(inside, i) return end
    end
  end
  local trace = {}
  for step = 1, 40 do
    local roll = math.random()
    if roll < 0.45 or #inside == 0 then
      local entry = { node = cc.ParticleSystemQuad:createWithTotalParticles(math.random(0, 50)), z = math.random(-2, 2) }
      if math.random() < 0.5 then
        batch:addChild(entry.node, entry.z)
      else
        batch:insertChild(entry.node, entry.z)
      end
      arrive(entry)
      inside[#inside + 1] = entry
      all[#all + 1] = entry
      trace[#trace + 1] = "add " .. entry.z
    elseif roll < 0.65 then
      local entry = inside[math.random(#inside)]
      local z = math.random(-2, 2)
      batch:reorderChild(entry.node, z)
      -- a reorder to the z an emitter has is none: it keeps its place among its equals
      if z ~= entry.z then arrive(entry) end
      entry.z = z
      trace[#trace + 1] = "reorder " .. entry.z
    elseif roll < 0.75 then
      local entry = inside[math.random(#inside)]
      batch:removeChild(entry.node, true)
      leave(entry)
      trace[#trace + 1] = "remove"
    elseif roll < 0.85 then
      sorted()
      local index = math.random(0, #inside)  -- one past the end is no child: an error
      local ok = pcall(batch.removeChildAtIndex, batch, index, true)
      t.equal(ok, index < #inside, "removing at index " .. index .. " of " .. #inside)
      if ok then table.remove(inside, index + 1) end
      trace[#trace + 1] = "remove at " .. index
    elseif roll < 0.9 then
      local entry = inside[math.random(#inside)]
      entry.node:removeFromParent()
      leave(entry)
      trace[#trace + 1] = "leaves"
    elseif roll < 0.97 then
      local entry = inside[math.random(#inside)]
      local n = math.random(0, 60)
      entry.node:setTotalParticles(n)
      trace[#trace + 1] = "total " .. n
    elseif roll < 0.99 then
      batch:removeAllChildrenWithCleanup(true)
      inside = {}
      trace[#trace + 1] = "remove all"
    end
    sorted()
    local where = string.format("seed %d step %d (%s)", seed, step, table.concat(trace, ", "))
    local children = batch:getChildren()
    t.equal(#children, #inside, where .. ": children")
    local index = 0
    for i, e in ipairs(inside) do
      t.check(children[i] == e.node, where .. ": child " .. i .. " in z order")
      t.equal(e.node:getAtlasIndex(), index, where .. ": atlas index of child " .. i)
      index = index + e.node:getTotalParticles()
    end
    for _, e in ipairs(all) do
      local isIn = e.node:getParent() == batch
      t.equal(e.node:getBatchNode() == batch, isIn, where .. ": the batch an emitter answers")
    end
  end
end
