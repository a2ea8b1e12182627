-- A widget file's actions ("animation" object, fixtures/readers/acted.json) are loaded with its
-- widgets and played by name over frames (run with --frames 80): "slide" moves the button of
-- action tag 7 (not the image whose plain tag is 7) and calls its finish function once; "spin"
-- loops on the image until paused, then stays put.
local t = require("harness")

local FILE = "fixtures/readers/acted.json"
local root = ccs.GUIReader:getInstance():widgetFromJsonFile(FILE)
local scene = cc.Scene:create()
scene:addChild(root)
cc.Director:getInstance():runWithScene(scene)
local go, icon = root:getChildByName("go"), root:getChildByName("icon")

local manager = ccs.ActionManagerEx:getInstance()
local slide = manager:getActionByName(FILE, "slide")
t.equal(tolua.type(slide), "ccs.ActionObject", "the file's action by name")
t.check(rawequal(manager:getActionByName("acted.json", "slide"), slide), "named by the file's last component")
t.check(t.near(slide:getTotalTime(), 0.5), "five frames of 0.1 s")
t.equal(manager:getActionByName(FILE, "none"), nil, "no such action")

local finished = 0
t.check(rawequal(manager:playActionByName(FILE, "slide", cc.CallFunc:create(function()
  finished = finished + 1
end)), slide), "playActionByName answers the action")
local spin = manager:playActionByName(FILE, "spin")
t.check(spin:isPlaying(), "spin plays")

local paused_at
t.at_frames({
  [10] = function()
    spin:pause()
    paused_at = icon:getRotation()
    t.later(paused_at > 0, "spin turned the image")
  end,
  [16] = function()
    t.later(go:getPositionX() > 30 and go:getPositionX() < 90,
            "the button moves over frames, at " .. go:getPositionX())
    t.later(t.near(icon:getPositionX(), 0), "the image of plain tag 7 stays")
  end,
  [26] = function()
    t.later(t.near(icon:getRotation(), paused_at), "a paused action holds its node")
    t.later(not spin:isPlaying(), "a paused action is not playing")
  end,
  [45] = function()
    t.later(t.near(go:getPositionX(), 110) and t.near(go:getPositionY(), 20),
            "the button ends at its last frame")
    t.later(go:getOpacity() == 128, "with its last frame's opacity")
    t.later(finished == 1, "the finish function ran once, " .. finished)
    manager:playActionByName(FILE, "slide")
  end,
  [50] = function()
    manager:stopActionByName(FILE, "slide")
    paused_at = go:getPositionX()
    t.later(paused_at < 110, "replayed from its start")
  end,
  [60] = function()
    t.later(t.near(go:getPositionX(), paused_at), "a stopped action leaves its node")
    t.later(finished == 1, "the finish function of the first play does not run again")
    t.done()
  end,
})
