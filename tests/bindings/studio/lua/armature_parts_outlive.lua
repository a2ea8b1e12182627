-- A bone's skin and display manager kept by a script (retained) outlive the bone without
-- pointing at it; a shown skin a script took off its bone goes when another takes its place.
-- Run with --frames 2.

local t = require("harness")

local bone = ccs.Bone:create("gone")
local skin = ccs.Skin:create()
bone:addDisplay(skin, 0)
bone:changeDisplayWithIndex(0, false)
local displays = bone:getDisplayManager()
skin:retain()
displays:retain()
bone = nil
local shown = ccs.Bone:create("shown")
shown:retain()
local taken = ccs.Skin:create()
shown:addDisplay(taken, 0)
shown:changeDisplayWithIndex(0, false)

t.at_frames({
  [2] = function()
    t.check(skin:getBone() == nil, "the skin has no bone")
    t.check(skin:getParent() == nil, "the skin left the bone")
    displays:changeDisplayWithIndex(-1, false)
    displays:changeDisplayWithIndex(0, false)
    t.check(rawequal(displays:getDisplayRenderNode(), skin), "the manager shows the skin")
    t.check(skin:getParent() == nil, "on no bone")
    skin:release()
    displays:release()
    -- Only the display holds it now: replacing that display frees it, after it has left.
    taken:removeFromParent()
    local next_skin = ccs.Skin:create()
    shown:addDisplay(next_skin, 0)
    t.check(tolua.isnull(taken), "the skin taken off is freed with its display")
    t.check(rawequal(shown:getDisplayRenderNode(), next_skin), "the new skin is shown")
    t.check(rawequal(next_skin:getParent(), shown), "on the bone")
    shown:release()
    t.done()
  end,
})
