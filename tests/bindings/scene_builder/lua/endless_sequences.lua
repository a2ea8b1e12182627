-- Sequences whose times lie beyond the float range (fixtures/endless_scene.json, run with
-- --frames 20), each chained to itself: one that ends on the step that starts it does not start
-- its chained sequence again (that loop never let the frame end); a sequence of finite time
-- chained to itself still repeats, a frame or more apart.
local t = require("harness")

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

local function play(name)
  local reader = cc.CCBReader:new()
  local root = reader:load("fixtures/endless_scene.json")
  scene:addChild(root)
  local manager = reader:getActionManager()
  manager:retain()
  manager:runAnimationsForSequenceNamed(name)
  return manager
end

local managers = { endless = play("endless"), lateCall = play("lateCall"), short = play("short") }

t.at_frames({
  [10] = function()
    for _, name in ipairs({ "endless", "lateCall" }) do
      local manager = managers[name]
      t.later(manager:getLastCompletedSequenceName() == name, name .. " ended")
      t.later(manager:getRunningSequenceName() == nil, name .. " is not run again")
    end
    t.later(managers.short:getRunningSequenceName() == "short", "a finite sequence repeats")
    t.later(managers.short:getLastCompletedSequenceName() == "short", "after it ended")
    for _, manager in pairs(managers) do manager:release() end
    t.done()
  end,
})
