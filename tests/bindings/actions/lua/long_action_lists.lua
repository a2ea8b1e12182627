-- Sequences and spawns of many actions run, copy, reverse and go on a small native stack (ctest
-- gives this script 1 MB): a list of 100,000 moves of 1 point each, on a private action manager.

local t = require("harness")
local N = 100000

local moves = {}
for i = 1, N do moves[i] = cc.MoveBy:create(0.001, { x = 1, y = 0 }) end
local sequence = cc.Sequence:create(moves)

local manager = cc.ActionManager:new()
local function runToEnd(action, node)
  manager:addAction(action, node, false)
  manager:update(0)  -- the first step starts the clock
  manager:update(N)
  return node:getPositionX()
end
t.equal(runToEnd(sequence, cc.Node:create()), N, "where every move of the sequence took the node")
t.equal(runToEnd(cc.Sequence:create(sequence:clone(), sequence:reverse()), cc.Node:create()), 0,
        "where its copy and its reverse took the node")

local delays = {}
for i = 1, N do delays[i] = cc.DelayTime:create(i % 7) end
t.equal(cc.Spawn:create(delays):getDuration(), 6, "the duration of a spawn of delays up to 6 s")
t.equal(runToEnd(cc.Spawn:create(moves), cc.Node:create()), N, "where every move of the spawn took the node")

sequence, moves, delays = nil, nil, nil
manager:removeAllActions()
collectgarbage()
t.done()
