-- Scene changes with transitions over the director's frames of 0.125 s (the script runs them).
--
-- A table of cases, one per transition kind and duration, pushed or replacing: the events
-- of the scene left, the incoming scene and the transition itself, and the frame on which the
-- incoming scene takes over. The transition runs from the end of the frame that asked for it;
-- its effect steps from the next frame on, at 0 s, and hands over at the end of the frame on
-- which it reaches its duration.
--
-- Before it, seeded random calls (push, replace, pop, pop to a level, pause, resume, with and without
-- transitions of random kinds and durations, between frames and from the scenes' own handlers)
-- checked against a model of the stack that counts each transition as the scene it brings in.
-- Once the frames have run out the changes, the model's top scene runs, visible at its plain
-- place, scale and angle, with events dispatched, and every scene the stack holds is alive.
-- Back to one new scene, every other scene is dead and was cleaned up if it ever entered. Each
-- node hears its events in a life-cycle order: "enter" only when out; "exit",
-- "enterTransitionFinish" and "exitTransitionStart" only when in; "cleanup" only when out, and
-- nothing after it.

local t = require("harness")
local director = cc.Director:getInstance()
director:setAnimationInterval(0.125)
local frame = function() director:mainLoop() end

local events = {}
local function log(name, event) events[#events + 1] = name .. ":" .. event end

-- A scene named `name` with one child; both log their events.
local function scene(name, onEvent)
  local s = cc.Scene:create()
  local child = cc.Node:create()
  s:addChild(child)
  s:registerScriptHandler(function(e)
    log(name, e)
    if onEvent then onEvent(name, e) end
  end)
  child:registerScriptHandler(function(e) log(name .. ".c", e) end)
  return s
end

local kinds = {
  function(d, s) return cc.TransitionScene:create(d, s) end,
  function(d, s) return cc.TransitionFade:create(d, s) end,
  function(d, s) return cc.TransitionFade:create(d, s, { r = 255, g = 0, b = 0 }) end,
  function(d, s) return cc.TransitionCrossFade:create(d, s) end,
  function(d, s) return cc.TransitionMoveInL:create(d, s) end,
  function(d, s) return cc.TransitionMoveInB:create(d, s) end,
  function(d, s) return cc.TransitionSlideInR:create(d, s) end,
  function(d, s) return cc.TransitionSlideInT:create(d, s) end,
  function(d, s) return cc.TransitionShrinkGrow:create(d, s) end,
  function(d, s) return cc.TransitionRotoZoom:create(d, s) end,
  function(d, s) return cc.TransitionJumpZoom:create(d, s) end,
  function(d, s) return cc.TransitionFlipX:create(d, s) end,
  function(d, s) return cc.TransitionZoomFlipY:create(d, s, 1) end,
  function(d, s) return cc.TransitionSplitCols:create(d, s) end,
  function(d, s) return cc.TransitionTurnOffTiles:create(d, s) end,
  function(d, s) return cc.TransitionFadeBL:create(d, s) end,
  function(d, s) return cc.TransitionPageTurn:create(d, s, false) end,
  function(d, s) return cc.TransitionPageTurn:create(d, s, true) end,
  function(d, s) return cc.TransitionProgressRadialCW:create(d, s) end,
  function(d, s) return cc.TransitionProgressInOut:create(d, s) end,
}

local function plain(s)
  return s:isVisible() and s:getPositionX() == 0 and s:getPositionY() == 0 and s:getScale() == 1 and s:getRotation() == 0
end

-- ---- seeded random calls against the stack model

local failures = {}
-- (the kinds that draw through pictures or grids are left to the table, which runs after: once
-- they have made a GL context, every frame is drawn, which is slow)
local moving = {}
for i, make in ipairs(kinds) do
  if i ~= 4 and i < 14 then moving[#moving + 1] = make end
end

local function run(seed)
  math.randomseed(seed)
  local reacting = true
  local boxes, states, made = {}, {}, 0
  local stack = {}          -- the model: scene names, a transition counted as its incoming scene
  local reactions = {}      -- scene name -> { event, call }, made once
  local act, misheard

  local function grammar(name, e)
    local st = states[name] or "out"
    local ok = (e == "enter" and st == "out") or (e == "exit" and st == "in")
      or ((e == "enterTransitionFinish" or e == "exitTransitionStart") and st == "in")
      or (e == "cleanup" and st == "out")
    -- (handlers run in protected calls: the first fault is kept and raised after the frames)
    if not ok then misheard = misheard or ("seed %d: %s heard %s while %s"):format(seed, name, e, st) end
    states[name] = (e == "enter" and "in") or (e == "exit" and "out") or (e == "cleanup" and "gone") or st
  end

  local function fresh()
    made = made + 1
    local name = "s" .. made
    if math.random(4) == 1 then
      local es = { "enter", "enterTransitionFinish", "exitTransitionStart", "exit", "cleanup" }
      reactions[name] = { event = es[math.random(#es)], call = math.random(4) }
    end
    local s = cc.Scene:create()
    local child = cc.Node:create()
    s:addChild(child)
    s:registerScriptHandler(function(e)
      grammar(name, e)
      local r = reactions[name]
      if reacting and r and r.event == e then
        reactions[name] = nil
        act(r.call)
      end
    end)
    child:registerScriptHandler(function(e) grammar(name .. ".c", e) end)
    boxes[name] = s
    return name, s
  end

  local function wrapped(s)
    if math.random(2) == 1 then return s end
    local tr = moving[math.random(#moving)](({ 0, 0.125, 0.25, 0.5 })[math.random(4)], s)
    return tr or s  -- a transition the engine refuses leaves the plain scene
  end

  -- The model changes first: handlers that the call runs (the cleanup of a scene it lets go)
  -- see the stack as it is after the call.
  function act(call)
    if call == 1 then
      local name, s = fresh()
      stack[#stack + 1] = name
      director:pushScene(wrapped(s))
    elseif call == 2 then
      local name, s = fresh()
      stack[#stack] = name
      director:replaceScene(wrapped(s))
    elseif call == 3 then
      if #stack > 1 then
        stack[#stack] = nil
        director:popScene()
      end
    elseif call == 4 then
      local level = math.random(3)
      if level < #stack then
        for i = #stack, level + 1, -1 do stack[i] = nil end
        -- (the scenes popped here hear nothing of the plan: the level is reached whatever
        -- their handlers ask for)
        local was = reacting
        reacting = false
        if level == 1 then director:popToRootScene() else director:popToSceneStackLevel(level) end
        reacting = was
      end
    elseif call == 5 then
      director:pause()
    else
      director:resume()
    end
  end

  local name, s = fresh()
  director:runWithScene(s)
  stack[1] = name
  for _ = 1, 30 do
    for _ = 1, math.random(3) - 1 do act(math.random(6)) end
    frame()
  end
  director:resume()
  for _ = 1, 20 do frame() end
  if misheard then error(misheard, 0) end

  local top = boxes[stack[#stack]]
  local running = director:getRunningScene()
  if not rawequal(running, top) then
    error(("seed %d: %s runs, the model's top is %s"):format(seed, tolua.type(running), stack[#stack]), 0)
  end
  if not (plain(top) and top:isRunning() and director:getEventDispatcher():isEnabled()) then
    error(("seed %d: the top scene %s is not running plainly, or events are off"):format(seed, stack[#stack]), 0)
  end
  for _, n in ipairs(stack) do
    if tolua.isnull(boxes[n]) then error(("seed %d: %s is dead though held"):format(seed, n), 0) end
  end
  -- Back to one new scene: every other scene goes, cleaned up if it ever entered.
  reacting = false
  director:popToRootScene()
  frame()
  local last = fresh()
  director:replaceScene(boxes[last])
  for _ = 1, 3 do frame() end
  if misheard then error(misheard, 0) end
  for n, box in pairs(boxes) do
    if n ~= last and not tolua.isnull(box) then error(("seed %d: %s is alive though let go"):format(seed, n), 0) end
    if n ~= last and (states[n] == "in" or states[n] == "out") then
      error(("seed %d: %s was let go %s"):format(seed, n, states[n] == "in" and "running" or "without a cleanup"), 0)
    end
  end
end

for seed = 1, 150 do
  local ok, err = pcall(run, seed)
  if not ok then failures[#failures + 1] = tostring(err) end
  director:resume()
  director:restart()
  frame()
end
t.check(#failures == 0, table.concat(failures, "\n", 1, math.min(#failures, 6)) .. "\n" .. #failures .. " seeds failed")


-- ---- the table of cases

local function said(from) return table.concat(events, " ", from) end

for k, make in ipairs(kinds) do
  for _, d in ipairs({ 0, 0.25, 0.5 }) do
    for _, how in ipairs({ "replaceScene", "pushScene" }) do
      local what = ("kind %d, %g s, %s: "):format(k, d, how)
      events = {}
      local out = scene("out")
      director:runWithScene(out)
      frame()
      local into = scene("in")
      local tr = make(d, into)
      tr:registerScriptHandler(function(e) log("T", e) end)
      director[how](director, tr)
      frame()
      t.equal(said(5), "T:enter out.c:exitTransitionStart out:exitTransitionStart in.c:enter in:enter T:enterTransitionFinish",
              what .. "the transition starts")
      local steps = 0
      while rawequal(director:getRunningScene(), tr) and steps < 20 do
        frame()
        steps = steps + 1
      end
      t.equal(steps, 1 + math.max(1, d / 0.125), what .. "frames until the incoming scene runs")
      local cleaned = how == "replaceScene" and " out:cleanup out.c:cleanup" or ""
      t.equal(said(11), "T:exitTransitionStart T:exit out.c:exit out:exit in.c:enterTransitionFinish in:enterTransitionFinish T:cleanup" .. cleaned,
              what .. "the transition hands over")
      t.check(rawequal(director:getRunningScene(), into) and plain(into), what .. "the incoming scene runs at its plain place")
      t.check(director:getEventDispatcher():isEnabled(), what .. "events are dispatched again")
      frame()
      t.check(tolua.isnull(tr) and tolua.isnull(out) == (how == "replaceScene"), what .. "the transition (and a replaced scene) are gone")
      if how == "pushScene" then
        local from = #events + 1
        director:popScene()
        frame()
        t.equal(said(from), "in.c:exitTransitionStart in:exitTransitionStart in.c:exit in:exit in:cleanup in.c:cleanup out.c:enter out:enter out.c:enterTransitionFinish out:enterTransitionFinish",
                what .. "popped back")
        t.check(rawequal(director:getRunningScene(), out) and plain(out), what .. "the scene left runs again at its plain place")
      end
      director:restart()
      frame()
    end
  end
end
