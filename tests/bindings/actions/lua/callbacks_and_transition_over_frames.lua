-- Completion callbacks and a scene transition over the director's frames of 0.1 s
-- (luarun --frames 40). Frame numbers count from 1; a node's action starts on the frame after its
-- scene enters, and its first step is at 0 s, so on frame k it is at (k - 2) / 10 s. Scene changes
-- asked for during a frame take effect at that frame's end. The script ends the director after its
-- last check; the verdict when the state closes fails the run if a check failed or never ran.

local t = require("harness")
local check = t.later
local EPS = 0.01

local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)
local function show(events)
  local parts = {}
  for i, e in ipairs(events) do parts[i] = e[1] .. " " .. e[2] end
  return table.concat(parts, ", ")
end

local first = cc.Scene:create()
local mover = cc.Node:create()
first:addChild(mover)

-- Callbacks in a sequence: the frame each one ran on, the node it was given and where it stood.
local calls = {}
local function record(name)
  return function(sender, extra)
    calls[#calls + 1] = { name = name, frame = t.frame(), sender = sender, x = mover:getPositionX(), extra = extra }
  end
end
local payload = { "payload" }
mover:runAction(cc.Sequence:create({
  cc.DelayTime:create(0.25),
  cc.CallFunc:create(record("delayed")),
  cc.MoveBy:create(0.5, { x = 100, y = 0 }),
  cc.CallFunc:create(record("moved"), payload),
}))
mover:runAction(cc.Repeat:create(cc.Sequence:create(cc.DelayTime:create(0.26), cc.CallFunc:create(record("repeated"))), 2))

local firstEvents = {}
first:registerScriptHandler(function(event) firstEvents[#firstEvents + 1] = { event, t.frame() } end)
director:runWithScene(first)

-- Per-frame checks, run after the frame's actions.
-- The incoming scene is made on the frame that asks for it: nothing holds an unused scene.
local second, third, transition = nil, nil, nil
local secondEvents = {}
local at = {
  [7] = function() check(t.near(mover:getPositionX(), 50, EPS), "the move is half-way at 0.5 s: " .. mover:getPositionX()) end,
  [12] = function()
    second = cc.Scene:create()
    second:registerScriptHandler(function(event) secondEvents[#secondEvents + 1] = { event, t.frame() } end)
    transition = cc.TransitionFade:create(0.45, second)
    director:replaceScene(transition)
    check(rawequal(director:getRunningScene(), first), "a replaced scene runs until the frame ends")
  end,
  [13] = function()
    check(rawequal(director:getRunningScene(), transition), "the transition runs from the next frame")
    check(#secondEvents == 1 and secondEvents[1][1] == "enter", "the incoming scene entered with the transition")
    check(not director:getEventDispatcher():isEnabled(), "no events are dispatched while a transition runs")
  end,
  [18] = function()
    check(rawequal(director:getRunningScene(), transition), "the transition still runs on its last frame")
  end,
  [19] = function()
    check(rawequal(director:getRunningScene(), second), "the incoming scene runs once the transition has ended")
    -- The outgoing scene runs under the transition and leaves with it; each scene is told once.
    check(show(firstEvents) == "enter 1, enterTransitionFinish 1, exitTransitionStart 12, exit 18, cleanup 18",
          "the outgoing scene's events: " .. show(firstEvents))
    check(show(secondEvents) == "enter 12, enterTransitionFinish 18", "the incoming scene's events: " .. show(secondEvents))
    check(director:getEventDispatcher():isEnabled(), "events are dispatched again once the transition has ended")
    -- A scene pushed with a transition, then popped: the scene under it shows again.
    third = cc.Scene:create()
    director:pushScene(cc.TransitionSlideInL:create(0.2, third))
  end,
  [25] = function()
    check(rawequal(director:getRunningScene(), third), "the pushed scene runs once its transition has ended")
    director:popScene()
  end,
  [26] = function()
    check(rawequal(director:getRunningScene(), second), "the scene under it runs again")
    check(second:isVisible(), "the scene a transition went away from is visible again")
    -- A transition from the running scene to itself would leave it exited: none is made.
    check(cc.TransitionFade:create(0.3, second) == nil, "no transition from the running scene to itself")
    t.done()
  end,
}
t.at_frames(at)

t.at_close(function()
  local want = { { "delayed", 5, 0 }, { "repeated", 5, 10 }, { "repeated", 8, 70 }, { "moved", 10, 100 } }
  check(#calls == #want, "four callbacks ran, got " .. #calls)
  for i, w in ipairs(want) do
    local c = calls[i] or {}
    check(c.name == w[1] and c.frame == w[2] and t.near(c.x or -1, w[3], EPS),
          string.format("callback %d: %s on frame %s at x %s, expected %s on frame %d at x %d", i, tostring(c.name),
                        tostring(c.frame), tostring(c.x), w[1], w[2], w[3]))
    check(rawequal(c.sender, mover), "callback " .. i .. " is given the node that ran it")
  end
  check(calls[4] and rawequal(calls[4].extra, payload), "a callback made with a table is given that table")
  check(calls[1] and calls[1].extra == nil, "a callback made without one is given nothing more")
end)
