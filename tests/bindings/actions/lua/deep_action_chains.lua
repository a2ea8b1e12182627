-- Chains of actions nested 60,000 deep (a sequence of a sequence of ..., a repeat of a repeat,
-- an ease of an ease, a spawn of a spawn) are built in linear time (ctest allows this script
-- little time), but walking into them would take a native call per link: past 10,000 links a copy
-- or a reverse is nil and the action manager stops running such a chain. Chains below that depth
-- run, copy and reverse as always.

local t = require("harness")
local DEEP, SHALLOW = 60000, 2000

local function move() return cc.MoveBy:create(1, { x = 1, y = 0 }) end
local aside = cc.Node:create()
local wrappers = {
  sequences = function(inner) return cc.Sequence:create(inner, cc.DelayTime:create(0)) end,
  repeats = function(inner) return cc.Repeat:create(inner, 1) end,
  eases = function(inner) return cc.EaseIn:create(inner, 1) end,
  spawns = function(inner) return cc.Spawn:create(cc.DelayTime:create(0), inner) end,
  targeted = function(inner) return cc.TargetedAction:create(aside, inner) end,
}
local function chain(kind, depth)
  local a = move()
  for _ = 1, depth do a = wrappers[kind](a) end
  return a
end

local manager = cc.ActionManager:new()
local tooDeep  -- one of the chains, for the case below
local cases = {}
for _, kind in ipairs({ "sequences", "repeats", "eases", "spawns", "targeted" }) do
  cases[#cases + 1] = { kind, function()
    local deep = chain(kind, DEEP)
    tooDeep = deep
    t.equal(deep:clone(), nil, "the copy of a chain too deep")
    t.equal(deep:reverse(), nil, "the reverse of a chain too deep")
    local node = cc.Node:create()
    manager:addAction(deep, node, false)
    manager:update(0)
    manager:update(0.5)
    t.equal(manager:getNumberOfRunningActionsInTarget(node), 0, "running actions of a chain too deep")
    deep:update(0.5)  -- called by the script, it stops at the depth limit
    deep:stop()

    if kind ~= "targeted" then  -- a targeted action moves its own target
      local shallow = chain(kind, SHALLOW)
      local copy, back = shallow:clone(), shallow:reverse()
      t.check(copy and back, "a shallow chain has a copy and a reverse")
      local there = cc.Node:create()
      manager:addAction(cc.Sequence:create(copy, back), there, false)
      manager:update(0)
      manager:update(1)
      t.close(there:getPositionX(), 1, "half way along the shallow chain and its reverse")
      manager:update(1.5)
      t.close(there:getPositionX(), 0, "at the end of the shallow chain and its reverse")
    end
  end }
end
t.run(cases)

-- A script called by a running action that meets a chain too deep leaves that action running.
local node, copies = cc.Node:create(), 0
manager:addAction(cc.Sequence:create(cc.CallFunc:create(function()
  copies = copies + 1
  t.equal(tooDeep:clone(), nil, "the copy made in a call")
end), cc.MoveBy:create(1, { x = 10, y = 0 })), node, false)
manager:update(0)
manager:update(0.5)
t.equal(copies, 1, "calls of the call-function")
t.equal(manager:getNumberOfRunningActionsInTarget(node), 1, "the sequence still running")
manager:update(0.5)
t.close(node:getPositionX(), 10, "where the sequence took the node")
tooDeep = nil

-- A fade reversed 60,000 times over, each reverse holding the one before.
local fade = cc.FadeIn:create(1)
for _ = 1, DEEP do fade = fade:reverse() end
t.equal(tolua.type(fade), "cc.FadeIn", "an even number of reverses of a fade in")
fade = nil

manager:removeAllActions()
collectgarbage()
t.done()
