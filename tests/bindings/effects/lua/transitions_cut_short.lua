-- Transitions popped or replaced before their end (frames of 0.1 s, each transition 1 s): the
-- scene the director runs afterwards has entered and runs at its plain scale, events are
-- dispatched again, and the scene the transition was bringing in is sent off once. A scene that
-- has entered already is refused as the incoming scene of another transition, and so is a
-- duration that is not a number.

local t = require("harness")
local check = t.later
local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)

local scenes = dofile("lua/scene_events.lua")
local scene, said = scenes.scene, scenes.said

local root = scene("root")
director:runWithScene(root)
local replaced
t.at_frames({
  -- A shrinking transition pushed over the root, popped half-way.
  [2] = function() director:pushScene(cc.TransitionShrinkGrow:create(1, scene("pushed"))) end,
  [6] = function() director:popScene() end,
  [9] = function()
    check(rawequal(director:getRunningScene(), root) and root:isRunning(), "the root runs again after the pop")
    check(t.near(root:getScale(), 1, 1e-6) and root:isVisible(), "the root is back at its plain scale: " .. root:getScale())
    check(director:getEventDispatcher():isEnabled(), "events are dispatched after the pop")
    check(said("pushed") == "enter exitTransitionStart exit cleanup", "the popped scene is sent off: " .. said("pushed"))
    -- A fade replaced by a slide half-way: the slide runs and hands over its own scene.
    director:replaceScene(cc.TransitionFade:create(1, scene("faded")))
  end,
  [14] = function()
    replaced = scene("last")
    director:replaceScene(cc.TransitionSlideInL:create(1, replaced))
  end,
  [16] = function()
    -- The scene a transition is bringing in has entered: another transition to it is refused.
    check(replaced:isRunning() and cc.TransitionFade:create(1, replaced) == nil, "no transition to an entering scene")
    -- A transition of no number of seconds would never end (events off all the while): refused.
    check(cc.TransitionFade:create(0 / 0, scene("nan")) == nil, "no fade of NaN seconds")
    check(cc.TransitionPageTurn:create(0 / 0, scene("nan"), false) == nil, "no page turn of NaN seconds")
  end,
  [40] = function()
    check(rawequal(director:getRunningScene(), replaced), "the last scene asked for runs")
    check(said("last") == "enter enterTransitionFinish", "the last scene entered once: " .. said("last"))
    check(said("faded") == "enter exitTransitionStart exit cleanup", "the faded-in scene is sent off: " .. said("faded"))
    check(director:getEventDispatcher():isEnabled(), "events are dispatched after both transitions")
    t.done()
  end,
})
