-- A sequence's manager and its end (fixtures/late_callback_scene.json, run with --frames 50): a
-- key-frame callback the document puts past a sequence's end never runs, whether its manager
-- stays or goes; a manager dropped once
-- its sequence has ended, or by one of its key-frame callbacks while others of the same moment
-- wait, is gone without anything left to call it.
local t = require("harness")

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local calls = {}

-- A root of the document, running the sequence with its callbacks bound; once the reader has
-- gone, only the root holds the manager, as its user object.
local function play(sequence, callbacks)
  local reader = cc.CCBReader:new()
  local root = reader:load("fixtures/late_callback_scene.json")
  root:retain()
  scene:addChild(root)
  local manager = reader:getActionManager()
  for name, f in pairs(callbacks) do
    manager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(f), "2:" .. name)
  end
  manager:runAnimationsForSequenceNamed(sequence)
  return root, manager
end

local function record(name) return function() calls[#calls + 1] = name end end
local keptRoot = play("short", { inside = record("inside"), late = record("late") })
local shortRoot, shortManager = play("short", { inside = record("inside"), late = record("late") })
local droppingRoot
droppingRoot = play("dropping", {
  drop = function()
    record("drop")()
    droppingRoot:setUserObject(nil)  -- the manager goes
  end,
  next = record("next"),
})

local ended
t.every_frame(function(frame)
  if frame == 12 then
    ended = shortManager:getLastCompletedSequenceName()
    shortRoot:setUserObject(nil)  -- the manager goes
  end
  if frame == 40 then t.done() end
end)

t.at_close(function()
  t.equal(ended, "short", "the sequence ended")
  table.sort(calls)
  t.equal(table.concat(calls, ","), "drop,inside,inside",
          "only the callbacks inside the sequences, while their managers lived")
  keptRoot:release()
  shortRoot:release()
  droppingRoot:release()
end)
