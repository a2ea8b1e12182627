-- The typed creates take an action that reaches the script boxed as a base type ("cc.Action"):
-- a copy of a script's call-function action has no Lua type of its own, yet it is a finite-time
-- (and instant) action. They refuse only an object that is not of the kind they take.

local t = require("harness")

local calls = 0
local copy = cc.CallFunc:create(function() calls = calls + 1 end):clone()
t.equal(tolua.type(copy), "cc.Action", "the box of a call-function's copy")

local node = cc.Node:create()
local manager = cc.ActionManager:new()
copy:setTag(7)
manager:addAction(copy, node, true)
local fetched = manager:getActionByTag(7, node)
t.equal(fetched, copy, "the copy fetched by its tag")
manager:removeAllActions()

local function durationOf(made) return made and made:getDuration() end
t.values({
  { "cc.Repeat:create", function() return durationOf(cc.Repeat:create(copy, 3)) end, 0 },
  { "cc.Repeat:create of the fetched copy",
    function() return durationOf(cc.Repeat:create(fetched, 2)) end, 0 },
  { "cc.Sequence:create", function()
    return durationOf(cc.Sequence:create(copy, cc.DelayTime:create(1))) end, 1 },
  { "cc.TargetedAction:create", function()
    return durationOf(cc.TargetedAction:create(node, copy)) end, 0 },
})

-- The copy runs as a repeated action: its call happens once per repeat.
local repeated = cc.Repeat:create(copy, 3)
manager:addAction(repeated, node, false)
manager:update(0)
manager:update(1)
t.equal(calls, 3, "calls of the repeated copy")
manager:removeAllActions()

-- An object of another kind is still refused, by the type named by each create.
t.errors({
  { "a node for a finite-time action", function() cc.Repeat:create(node, 2) end,
    "invalid arguments in function 'lua_cocos2dx_Repeat_create'" },
  { "an instant for an interval action", function() cc.RepeatForever:create(copy) end,
    "invalid arguments in function 'lua_cocos2dx_RepeatForever_create'" },
  { "an instant for a speed", function() cc.Speed:create(copy, 2) end,
    "invalid arguments in function 'lua_cocos2dx_Speed_create'" },
  { "an instant for an ease", function() cc.EaseSineIn:create(copy) end,
    "invalid arguments in function 'lua_cocos2dx_EaseSineIn_create'" },
  { "an action for a node", function() copy:setTarget(copy) end,
    "invalid arguments in function 'lua_cocos2dx_Action_setTarget'" },
})
t.done()
