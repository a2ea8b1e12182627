-- A transition whose incoming scene is the running scene (made while another scene was on top):
-- the scene goes on running into it, neither exited nor entered again, and keeps its actions,
-- whether the transition is pushed over it and popped back before its end or replaces it and
-- runs to its end (frames of 0.1 s, each transition 0.5 s). It exited and entered again (and
-- was cleaned up by the replacing one, its actions lost).

local t = require("harness")
local check = t.later
local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)

local scenes = dofile("lua/scene_events.lua")
local scene, said = scenes.scene, scenes.said

local root = scene("root")
local spinner = cc.Node:create()
root:addChild(spinner)
spinner:runAction(cc.RepeatForever:create(cc.RotateBy:create(1, 360)))
director:runWithScene(root)

local cover = scene("cover")
cover:retain() -- pushed again later
local pushed, replacing, before, angle

-- Made while "cover" is on top (the root does not run then), run once the root runs again.
local function transitionToRoot()
  director:pushScene(cover)
  return function()
    local tr = cc.TransitionFade:create(0.5, root)
    tr:retain() -- kept until it runs
    director:popScene()
    return tr
  end
end

local make
t.at_frames({
  [2] = function() make = transitionToRoot() end,
  [4] = function() pushed = make() end,
  [6] = function()
    before = said("root")
    director:pushScene(pushed)
    pushed:release()
  end,
  [8] = function()
    check(said("root") == before, "the root neither exits nor enters with the pushed transition: " .. said("root"))
    director:popScene()
  end,
  [11] = function()
    check(rawequal(director:getRunningScene(), root), "the root runs after the pop")
    check(said("root") == before .. " enterTransitionFinish", "the root only finishes its transition: " .. said("root"))
    check(spinner:getNumberOfRunningActions() == 1, "the root's actions are kept")
    make = transitionToRoot()
  end,
  [13] = function() replacing = make() end,
  [15] = function()
    before = said("root")
    director:replaceScene(replacing)
    replacing:release()
  end,
  [24] = function()
    check(rawequal(director:getRunningScene(), root), "the root runs after the replacing transition")
    check(said("root") == before .. " enterTransitionFinish",
      "the root goes on through the replacing transition: " .. said("root"))
    check(spinner:getNumberOfRunningActions() == 1, "the root keeps its actions: " .. spinner:getNumberOfRunningActions())
    angle = spinner:getRotation()
    cover:release()
  end,
  [26] = function()
    check(spinner:getRotation() ~= angle, "the root's actions run: " .. spinner:getRotation())
    t.done()
  end,
})
