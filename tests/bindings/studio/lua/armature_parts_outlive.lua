-- A bone's skin and display manager kept by a script (retained) outlive the bone without
-- pointing at it. Run with --frames 2.

local t = require("harness")

local bone = ccs.Bone:create("gone")
local skin = ccs.Skin:create()
bone:addDisplay(skin, 0)
bone:changeDisplayWithIndex(0, false)
local displays = bone:getDisplayManager()
skin:retain()
displays:retain()
bone = nil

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
    t.done()
  end,
})
