-- An animation manager that outlives a root it does not hold (fixtures/sequence_scene.json, run
-- with --frames 10): one a script keeps after its only root has gone, and one whose reader, kept
-- by the script, read two documents: the reader and its manager hold and list only the last, so
-- the first root goes, with the node its manager animated. The gone roots are forgotten with their key frames; the manager runs its
-- sequence on the root it has, or on none. A root that takes its child's key frames is not held
-- by its manager.
local t = require("harness")

local FILE = "fixtures/sequence_scene.json"
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

-- Kept by the script; its root is held by nothing once the reader has gone.
local kept = cc.CCBReader:new()
kept:load(FILE)
local keptManager = kept:getActionManager()
keptManager:retain()

-- One reader, two documents: the manager's root is the second, which the scene holds.
local twice = cc.CCBReader:new()
twice:retain()
local first = twice:load(FILE)
local firstHero = first:getChildByName("hero")
local second = twice:load(FILE)
scene:addChild(second)
local secondManager = twice:getActionManager()
local hero = second:getChildByName("hero")

-- Key frames moved onto the root leave it held by nothing but its reader, which goes.
local moved = cc.CCBReader:new()
local movedRoot = moved:load(FILE)
moved:getActionManager():moveAnimationsFromNode(movedRoot:getChildByName("hero"), movedRoot)

t.at_frames({
  [3] = function()
    t.later(keptManager:getRootNode() == nil, "the gone root is forgotten")
    keptManager:runAnimationsForSequenceNamed("march")
    t.later(keptManager:getRunningSequenceName() == nil, "no sequence runs without a root")
    keptManager:release()
    t.later(tolua.isnull(first), "the reader let the first document's root go")
    t.later(tolua.isnull(firstHero), "and its manager the node it animated")
    t.later(tolua.isnull(movedRoot), "a root given the key frames of its child still goes")
    local roots = twice:getNodesWithAnimationManagers()
    t.later(#roots == 1 and rawequal(roots[1], second), "the reader lists the last document")
    t.later(#secondManager:getKeyframeCallbacks() == 1, "and the manager its one key-frame callback")
    t.later(rawequal(secondManager:getRootNode(), second), "the second document's root")
    secondManager:runAnimationsForSequenceNamed("march")
    t.later(secondManager:getRunningSequenceName() == "march", "runs on the root it has")
  end,
  [10] = function()
    t.later(hero:getPositionX() > 0, "the second document's hero moves, at " .. hero:getPositionX())
    twice:release()
    t.done()
  end,
})
