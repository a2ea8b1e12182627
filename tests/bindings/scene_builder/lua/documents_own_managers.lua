-- One reader reads a document twice (fixtures/sequence_scene.json, run with --frames 30): each
-- document has a manager of its own, so a sequence run on one moves that document's nodes only,
-- and the earlier document's manager stays with its root; functions bound to key-frame callbacks on
-- the reader's manager carry to the next document's.
local t = require("harness")

local FILE = "fixtures/sequence_scene.json"
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

local reader = cc.CCBReader:new()
local first = reader:load(FILE)
local firstManager = reader:getActionManager()
-- Bound on the reader's manager once, a function stays bound for the documents read after.
local halves = 0
firstManager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(function() halves = halves + 1 end),
                                            "2:onHalf")
local second = reader:load(FILE)
local secondManager = reader:getActionManager()
scene:addChild(first)
scene:addChild(second)
local firstHero, secondHero = first:getChildByName("hero"), second:getChildByName("hero")

t.check(not rawequal(firstManager, secondManager), "the second document has its own manager")
t.check(rawequal(firstManager:getRootNode(), first), "the first manager keeps the first root")
t.check(rawequal(secondManager:getRootNode(), second), "the second manager the second root")
secondManager:runAnimationsForSequenceNamed("march")

t.at_frames({
  [20] = function()
    t.later(secondHero:getPositionX() > 0, "the second hero moves, at " .. secondHero:getPositionX())
    t.later(firstHero:getPositionX() == 10, "the first stays where the document put it, at "
                                            .. firstHero:getPositionX())
    t.later(firstManager:getRunningSequenceName() == nil, "the first manager runs nothing")
    t.later(halves == 1, "the second document's key frame calls the function bound before it: "
                         .. halves)
    t.done()
  end,
})
