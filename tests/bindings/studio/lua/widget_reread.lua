-- A widget file read again while its action plays (run with --frames 50): the manager's actions
-- of that file are now the new widget's, and the first widget's button still moves on to its
-- last frame rather than freezing where it was.
local t = require("harness")

local FILE = "fixtures/readers/acted.json"
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local first = ccs.GUIReader:getInstance():widgetFromJsonFile(FILE)
scene:addChild(first)
local manager = ccs.ActionManagerEx:getInstance()
local played = manager:playActionByName(FILE, "slide")
local go = first:getChildByName("go")
local second, at_reread
t.at_frames({
  [6] = function()
    at_reread = go:getPositionX()
    second = ccs.GUIReader:getInstance():widgetFromJsonFile(FILE)
    second:retain()
    t.later(not rawequal(manager:getActionByName(FILE, "slide"), played), "the new widget's action")
  end,
  [45] = function()
    t.later(at_reread > 10 and at_reread < 110, "moving when read again: " .. at_reread)
    t.later(t.near(go:getPositionX(), 110), "the first button at its last frame: " .. go:getPositionX())
    second:release()
    t.done()
  end,
})
