-- An older-system action's finish function is held while it runs: one that plays its action with
-- another function, or drops the action, ends its call with its own box and the action's still
-- live; it goes after. Run with --frames 6.
local t = require("harness")

local cases = {
  { "plays its action with another function", function(action)
    action:play(cc.CallFunc:create(function() end))
  end },
  { "drops its action", function(action) action:release() end },
}
local actions, finishes, seen = {}, {}, {}

t.at_frames({
  [2] = function()
    -- Made here, so that the frame's end leaves each function held by its action alone.
    for i, case in ipairs(cases) do
      local action = ccs.ActionObject:new()
      action:retain()
      actions[i] = action
      finishes[i] = cc.CallFunc:create(function()
        if seen[i] then return end
        case[2](action)
        seen[i] = { finish = tolua.isnull(finishes[i]), action = tolua.isnull(action) }
      end)
      action:play(finishes[i])
    end
  end,
  [4] = function()
    for i, case in ipairs(cases) do
      local what = case[1] .. ": "
      t.later(seen[i] ~= nil, what .. "the function ran")
      if seen[i] then
        t.later(not seen[i].finish, what .. "the function's box is live while it runs")
        t.later(not seen[i].action, what .. "the action's box is live while it runs")
      end
      t.later(tolua.isnull(finishes[i]), what .. "the function goes after its call")
    end
    t.later(tolua.isnull(actions[2]), "the dropped action goes after the call")
    actions[1]:stop()
    actions[1]:release()
    t.done()
  end,
})
