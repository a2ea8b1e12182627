-- The scene a transition leaves (frames of 0.1 s, each transition 0.5 s): one pushed over with a
-- transition stays as it was below the pushed scene (its actions run again once it is popped
-- back, it is not cleaned up), and one replaced with a transition that another transition cuts
-- short is cleaned up (its actions end). A transition leaves the scene running when it starts.

local t = require("harness")
local check = t.later
local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)

local scenes = dofile("lua/scene_events.lua")
local scene, said = scenes.scene, scenes.said

local root = scene("root")
local spinner = cc.Node:create()
spinner:retain()  -- kept past the root to read its actions (released at the end)
root:addChild(spinner)
spinner:runAction(cc.RepeatForever:create(cc.RotateBy:create(1, 360)))
director:runWithScene(root)
local angle, late, lateScene
t.at_frames({
  [2] = function() director:pushScene(cc.TransitionFade:create(0.5, scene("pushed"))) end,
  [12] = function() director:popScene() end,
  [15] = function()
    check(rawequal(director:getRunningScene(), root), "the root runs again after the pop")
    check(not said("root"):find("cleanup"), "the scene pushed over is not cleaned up: " .. said("root"))
    check(spinner:getNumberOfRunningActions() == 1, "the root's actions are kept")
    angle = spinner:getRotation()
  end,
  [17] = function()
    check(spinner:getRotation() ~= angle, "the root's actions run again: " .. spinner:getRotation())
    -- A fade replacing the root, cut short by a slide: the root goes with the fade.
    director:replaceScene(cc.TransitionFade:create(0.5, scene("faded")))
  end,
  [20] = function() director:replaceScene(cc.TransitionSlideInL:create(0.5, scene("last"))) end,
  [30] = function()
    check(said("last") == "enter enterTransitionFinish", "the last scene entered once: " .. said("last"))
    check(said("root"):sub(-#"exit cleanup") == "exit cleanup", "the replaced root is cleaned up: " .. said("root"))
    check(spinner:getNumberOfRunningActions() == 0, "the replaced root's actions end")
    spinner:release()
    -- A transition made while "last" runs, run after another scene took its place: it leaves
    -- the scene on screen then, which exits, and "last" is not entered again.
    lateScene = scene("late")
    late = cc.TransitionFade:create(0.5, lateScene)
    late:retain()  -- kept over the frames until it runs
    director:replaceScene(scene("plain"))
  end,
  [33] = function()
    director:replaceScene(late)
    late:release()
  end,
  [45] = function()
    check(rawequal(director:getRunningScene(), lateScene), "the late scene runs")
    check(said("late") == "enter enterTransitionFinish", "the late scene entered once: " .. said("late"))
    check(said("plain") == "enter enterTransitionFinish exitTransitionStart exit cleanup",
      "the scene on screen is left and sent off: " .. said("plain"))
    check(said("last") == "enter enterTransitionFinish exitTransitionStart exit cleanup",
      "the scene gone before the transition ran is not entered again: " .. said("last"))
    t.done()
  end,
})
