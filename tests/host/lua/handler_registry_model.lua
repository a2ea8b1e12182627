-- Seeded sequences of what scripts do with the handler registry, checked against a plain model:
-- handlers registered for nodes through "ScriptHandlerMgr" and through the node's own
-- registerScriptHandler share one slot per kind (the last registration wins), unregistering or
-- removing all of a node's handlers silences it, other kinds never answer for the life cycle,
-- and each enter or exit reaches exactly the handler the model names, with the engine's words.
local t = require("harness")
local scenes = require("scenes")
local seeded = require("seeded")

local SEEDS, STEPS, NODES = 120, 25, 3
local mgr = ScriptHandlerMgr:getInstance()
t.equal(tolua.type(mgr), "ScriptHandlerMgr", "registry type")
t.check(rawequal(mgr, ScriptHandlerMgr:getInstance()), "one registry box")

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

local heard = {}
local function handler(tag)
  return function(word, ...)
    heard[#heard + 1] = tag .. ":" .. tostring(word) .. (select("#", ...) > 0 and "+" or "")
    return 1
  end
end

scenes.run(function()
  scenes.wait(1)
  t.check(scene:isRunning(), "the scene runs")
  for seed = 1, SEEDS do
    local g = seeded.generator(seed)
    local nodes, slot, inside = {}, {}, {}
    for i = 1, NODES do nodes[i] = cc.Node:create() end
    local trail = {}
    for step = 1, STEPS do
      local i = g.int(1, NODES)
      local node, op = nodes[i], g.int(1, 8)
      local tag = seed .. "." .. step
      local expected = {}
      trail[#trail + 1] = op
      if op == 1 then
        t.equal(mgr:registerScriptHandler(node, handler(tag), 0), 0, "answer of registerScriptHandler")
        slot[i] = tag
      elseif op == 2 then
        node:registerScriptHandler(handler(tag))
        slot[i] = tag
      elseif op == 3 then
        -- another kind (layer touch, a control bit, a custom kind) leaves the life cycle alone
        local kind = g.pick({ 4, 7, 10000 })
        t.equal(mgr:registerScriptHandler(node, handler("other"), kind), kind, "answer")
      elseif op == 4 then
        if g.chance(0.5) then
          t.equal(mgr:unregisterScriptHandler(node, 0), 0, "answer of unregisterScriptHandler")
        else
          node:unregisterScriptHandler()
        end
        slot[i] = nil
      elseif op == 5 then
        t.check(rawequal(mgr:removeObjectAllHandlers(node), node), "answer of removeObjectAllHandlers")
        slot[i] = nil
      elseif op == 6 then
        mgr:unregisterScriptHandler(node, g.pick({ 4, 7, 10000, 1 }))
      else
        if inside[i] then
          node:removeFromParent(false)
          inside[i] = nil
          if slot[i] then expected = { slot[i] .. ":exitTransitionStart", slot[i] .. ":exit" } end
        else
          scene:addChild(node)
          inside[i] = true
          if slot[i] then expected = { slot[i] .. ":enter", slot[i] .. ":enterTransitionFinish" } end
        end
      end
      local got, want = table.concat(heard, " "), table.concat(expected, " ")
      if got ~= want then
        error(string.format("seed %d step %d (ops %s): heard [%s], model [%s]", seed, step,
          table.concat(trail, " "), got, want))
      end
      heard = {}
    end
    for i = 1, NODES do
      mgr:removeObjectAllHandlers(nodes[i])
      nodes[i]:removeFromParent(true)
    end
  end
end)
