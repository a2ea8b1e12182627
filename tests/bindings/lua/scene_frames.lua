-- A node tree driven by the director's frames (run with luarun --frames 40): actions move,
-- scale, turn and fade the nodes over the frames, and the tree keeps one box per object.
--
-- luarun gives a script no call after its frames, so the final checks run when the Lua state
-- closes; a failed check exits the process with status 1. By then the director has ended and
-- dropped the running actions: only their effects are checked.

local t = require("harness")
local check = t.later

local root, mover, spinner, fader = cc.Node:create(), cc.Node:create(), cc.Node:create(), cc.Node:create()
root:retain()
root:addChild(mover, 2, 7)
root:addChild(fader, 1, "fader")
mover:addChild(spinner)

-- Before the frames: identity across the tree's getters, most-derived results.
local kids = root:getChildren()
check(#kids == 2 and kids[1] == mover and kids[2] == fader, "children in order of arrival, as the same boxes")
check(mover:getParent() == root and spinner:getParent() == mover, "parents are the same boxes")
check(root:getChildByTag(7) == mover and root:getChildByName("fader") == fader, "lookup by tag and name")
local move = mover:runAction(cc.MoveTo:create(0.5, { x = 100, y = 40 }))
check(tolua.type(move) == "cc.MoveTo", "runAction answers the action under its own type")
spinner:runAction(cc.RepeatForever:create(cc.RotateBy:create(0.25, 90)))
fader:runAction(cc.FadeOut:create(0.25))
mover:runAction(cc.ScaleTo:create(0.25, 3))

-- The tree is not in a running scene: its actions start paused until the nodes resume.
check(mover:getNumberOfRunningActions() == 2, "two actions on the mover")
for _, node in ipairs({ mover, spinner, fader }) do node:resume() end

t.at_close(function()
  check(t.near(mover:getPositionX(), 100, 1e-3) and t.near(mover:getPositionY(), 40, 1e-3), "moved to (100, 40)")
  check(t.near(mover:getScale(), 3, 1e-3), "scaled to 3")
  check(spinner:getRotation() > 180, "the repeat turned on past its first round")
  check(fader:getOpacity() == 0, "faded out")
  check(root:getChildren()[1] == mover, "same boxes after the frames")
  root:release()
end)
