-- What scripts do inside a callback never reaches freed memory: scene changes asked for from an
-- outgoing scene's "exit", handlers that remove their own node or view, handlers registered from
-- a coroutine, a child's "exit" that removes its parent. Objects are dropped by the scripts (no
-- box keeps them) and collected, so a missing hold shows as a crash or a sanitizer report.
--
-- luarun callback_lifetimes.lua SCENARIO --frames N, SCENARIO one of:
--   callbacks          handlers of every kind that remove what called them
--   exit-replace       replaceScene from the outgoing scene's "exit" handler
--   exit-pop           popScene from the outgoing scene's "exit" handler (the stack empties)
--   exit-pop-to-level  popToSceneStackLevel whose "exit" handler empties the stack
--   deep-chain         a chain of 100,000 nested nodes entered, drawn, touched and left (ctest
--                      runs it with a 2 MB stack)
local t = require("harness")

local director = cc.Director:getInstance()
local dispatcher = director:getEventDispatcher()
local scenario = arg[1] or "callbacks"

local function collect()
  collectgarbage()
  collectgarbage()
end

-- A scene that logs its node events as "<name> <event>".
local function logged_scene(log, name, on_exit)
  local scene = cc.Scene:create()
  scene:registerScriptHandler(function(event)
    log[#log + 1] = name .. " " .. event
    if event == "exit" and on_exit then on_exit() end
  end)
  return scene
end

local function joined(log) return table.concat(log, ", ") end

-- ---- scene changes from an "exit" handler

local scene_scenarios = {}

-- A contact or a handler sends the game to its "game over" scene while the scene it leaves is
-- already being replaced: the scene asked for first loses its place in the stack before it runs.
scene_scenarios["exit-replace"] = function()
  local log = {}
  local over = logged_scene(log, "over")
  over:retain()  -- kept for the handler; released once the stack holds it
  local nxt = logged_scene(log, "next")
  nxt:retain()  -- past the first frame's pool; then only the scene stack holds it
  local armed = false
  director:runWithScene(logged_scene(log, "battle", function()
    if armed then
      armed = false
      director:replaceScene(over)
      over:release()
    end
  end))
  t.at_frames({
    [2] = function()
      armed = true
      director:replaceScene(nxt)
      nxt:release()
      nxt = nil
      collect()
    end,
    [4] = function()
      collect()
      t.check(director:getRunningScene() == over, "the last scene asked for runs: " .. joined(log))
      -- (the scene replaced before it ran never enters: it is sent off as it loses its place)
      t.equal(joined(log), "battle enter, battle enterTransitionFinish, battle exitTransitionStart, "
        .. "battle exit, next cleanup, battle cleanup, over enter, over enterTransitionFinish",
        "events")
      t.done()
    end,
  })
end

scene_scenarios["exit-pop"] = function()
  local log = {}
  local armed = false
  director:runWithScene(logged_scene(log, "root"))
  t.at_frames({
    [2] = function()
      director:pushScene(logged_scene(log, "top", function()
        if armed then director:popScene() end  -- pops the root too: the director ends
      end))
      collect()
    end,
    [3] = function()
      armed = true
      director:popScene()
      collect()
      t.done()
    end,
  })
  t.at_close(function()
    t.check(joined(log):find("top exit", 1, true) ~= nil, "the top scene exits: " .. joined(log))
  end)
end

-- A scene of the stack that also runs as a child of the running scene exits when the stack is
-- cut below it; its "exit" handler pops the rest of the stack.
scene_scenarios["exit-pop-to-level"] = function()
  local log = {}
  local root = logged_scene(log, "root")
  director:runWithScene(root)
  t.at_frames({
    [2] = function()
      local inner = logged_scene(log, "inner", function()
        director:popScene()
        director:popScene()
      end)
      director:pushScene(inner)
      root:addChild(inner)
      director:popToSceneStackLevel(1)
      t.done()
    end,
  })
  t.at_close(function()
    t.check(joined(log):find("inner exit", 1, true) ~= nil, "the inner scene exits: " .. joined(log))
  end)
end

-- A chain of 100,000 nested nodes added to the running scene, drawn by a frame, touched (a
-- listener on its last node, and node touch on its top, whose box holds the last node's) and
-- removed: its top, second and last nodes get their events in the order a chain of three gets them.
scene_scenarios["deep-chain"] = function()
  local scene = cc.Scene:create()
  director:runWithScene(scene)
  local logs = {}
  cc.Node.EventDispatcher = function(node, phase, event)
    if phase == 2 then logs[node][#logs[node] + 1] = "top touch " .. event.name end
    return true
  end
  local function chain(depth, log)
    local top = cc.Node:create()
    local node, names = top, { [1] = "top", [2] = "second", [depth] = "last" }
    for level = 1, depth do
      if level > 1 then
        local child = cc.Node:create()
        node:addChild(child)
        node = child
      end
      local name = names[level]
      if name then
        node:registerScriptHandler(function(event) log[#log + 1] = name .. " " .. event end)
      end
    end
    local listener = cc.EventListenerTouchOneByOne:create()
    listener:registerScriptHandler(function()
      log[#log + 1] = "last touched"
      return false
    end, 40)  -- touch began
    dispatcher:addEventListenerWithSceneGraphPriority(listener, node)
    node:setContentSize(director:getWinSize())
    logs[top] = log
    top:setTouchSwallowEnabled(false)
    top:setTouchEnabled(true)
    return top
  end
  local short_log, long_log = {}, {}
  local short, long
  t.at_frames({
    [2] = function()
      short, long = chain(3, short_log), chain(100000, long_log)
      scene:addChild(short)
      scene:addChild(long)
    end,
    [4] = function()
      luarun.touch("began", { { id = 1, x = 10, y = 10 } })
      luarun.touch("ended", { { id = 1, x = 10, y = 10 } })
      short:removeFromParent()
      long:removeFromParent()
      short, long = nil, nil
      collect()
      t.equal(joined(short_log), "last enter, second enter, top enter, "
        .. "last enterTransitionFinish, second enterTransitionFinish, top enterTransitionFinish, "
        .. "last touched, top touch began, top touch ended, "
        .. "last exitTransitionStart, second exitTransitionStart, "
        .. "top exitTransitionStart, last exit, second exit, top exit, "
        .. "top cleanup, second cleanup, last cleanup", "events of a chain of three")
      t.equal(joined(long_log), joined(short_log), "events of a chain of 100,000")
      t.done()
    end,
  })
end

if scene_scenarios[scenario] then
  scene_scenarios[scenario]()
  return
end
assert(scenario == "callbacks", "no scenario " .. scenario)

-- ---- handlers that need no running scene

t.run({
  { "a focus handler registered from a coroutine is called on the main state", function()
      local a, b = ccui.Widget:create(), ccui.Widget:create()
      local listener = cc.EventListenerFocus:create()
      local seen = {}
      local co = coroutine.create(function()
        listener:registerScriptHandler(function(lost, gained)
          seen[#seen + 1] = { lost = lost, gained = gained }
        end)
        coroutine.yield()
      end)
      assert(coroutine.resume(co))
      dispatcher:addEventListenerWithFixedPriority(listener, 1)
      a:requestFocus()  -- the coroutine waits
      co = nil
      collect()
      b:requestFocus()  -- the coroutine is gone
      dispatcher:removeEventListener(listener)
      t.equal(#seen, 2, "focus changes seen")
      t.check(seen[1].lost == nil and seen[1].gained == a, "first change: none to a")
      t.check(seen[2].lost == a and seen[2].gained == b, "second change: a to b")
    end },
  { "handler calls nested without end stop with a Lua error", function()
      local depth, deepest, reported = 0, 0, {}
      local listener = cc.EventListenerCustom:create("again", function()
        depth = depth + 1
        deepest = math.max(deepest, depth)
        dispatcher:dispatchCustomEvent("again")
        depth = depth - 1
      end)
      dispatcher:addEventListenerWithFixedPriority(listener, 1)
      local saved = __G__TRACKBACK__
      __G__TRACKBACK__ = function(message) reported[#reported + 1] = tostring(message) return message end
      dispatcher:dispatchCustomEvent("again")
      __G__TRACKBACK__ = saved
      dispatcher:removeEventListener(listener)
      t.check(deepest > 100 and deepest <= 200, "nested dispatches: " .. deepest)
      t.check(#reported >= 1 and reported[1]:find("handler calls nested deeper than 200", 1, true),
        "reported: " .. tostring(reported[1]))
    end },
})

-- ---- handlers in the running scene, over frames

local scene = cc.Scene:create()
director:runWithScene(scene)

local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = y } }) end

-- A table view 200 by 200 at (100, 100) of 10 cells 40 high, its handlers given as kind -> fn.
-- The scene's children other than its default camera.
local function views_left()
  local n = 0
  for _, child in ipairs(scene:getChildren()) do
    if tolua.type(child) ~= "cc.Camera" then n = n + 1 end
  end
  return n
end

local function table_view(handlers)
  local tv = cc.TableView:create({ width = 200, height = 200 })
  tv:setVerticalFillOrder(0)
  tv:setPosition(100, 100)
  tv:setDelegate()
  tv:registerScriptHandler(function() return 10 end, 8)
  tv:registerScriptHandler(function() return 40, 200 end, 6)
  tv:registerScriptHandler(function(view) return view:dequeueCell() or cc.TableViewCell:new() end, 7)
  for kind, f in pairs(handlers) do tv:registerScriptHandler(f, kind) end
  scene:addChild(tv)
  tv:reloadData()
end

-- A node in the scene with a listener whose handler removes the node, then reads the event's
-- current target; answers the log of what the handler saw.
local function removing_listener(listener, kind)
  local seen = {}
  local node = cc.Node:create()
  node:setContentSize({ width = 960, height = 640 })
  scene:addChild(node)
  listener:registerScriptHandler(function(a, b)
    local event = b or a
    node:removeFromParent()
    collect()
    local target = event:getCurrentTarget()
    seen[#seen + 1] = tolua.type(target) .. ":" .. tostring(target:getParent() == nil)
    return true
  end, kind)
  dispatcher:addEventListenerWithSceneGraphPriority(listener, node)
  return seen
end

-- Each step sets up on one frame (what it makes leaves the autorelease pool with that frame:
-- afterwards only the scene graph holds it) and acts on the next.
local steps = {
  { "tapping a row closes the list", function(state)
      state.touched = 0
      table_view({ [2] = function(view)
        state.touched = state.touched + 1
        view:removeFromParent()
        collect()
      end })
    end, function(state)
      touch("began", 200, 350)
      touch("ended", 200, 350)
      t.equal(state.touched, 1, "rows touched")
      t.equal(views_left(), 0, "views left")
    end },
  { "unhighlighting on a move closes the list", function(state)
      state.unhighlighted = 0
      table_view({ [4] = function(view)
        state.unhighlighted = state.unhighlighted + 1
        view:removeFromParent()
        collect()
      end })
    end, function(state)
      touch("began", 200, 350)
      touch("moved", 200, 450)
      touch("moved", 200, 500)
      touch("ended", 200, 500)
      t.equal(state.unhighlighted, 1, "unhighlights")
      t.equal(views_left(), 0, "views left")
    end },
  { "a cancelled touch closes the list", function()
      table_view({ [4] = function(view) view:removeFromParent() collect() end })
    end, function()
      touch("began", 200, 350)
      touch("cancelled", 200, 350)
      t.equal(views_left(), 0, "views left")
    end },
  { "recycling a row closes the list", function(state)
      state.recycled = 0
      table_view({ [5] = function(view)
        state.recycled = state.recycled + 1
        if state.recycled == 1 then view:removeFromParent() collect() end
      end })
    end, function(state)
      touch("began", 200, 530)
      touch("moved", 200, 330)
      touch("moved", 200, 130)
      touch("ended", 200, 130)
      t.check(state.recycled >= 1, "a row recycled")
      t.equal(views_left(), 0, "views left")
    end },
  { "a touch handler that removes its node still reads it as the current target", function(state)
      state.seen = removing_listener(cc.EventListenerTouchOneByOne:create(), 40)
    end, function(state)
      touch("began", 10, 10)
      touch("ended", 10, 10)
      t.equal(table.concat(state.seen, ","), "cc.Node:true", "targets")
    end },
  { "a key handler that removes its node still reads it as the current target", function(state)
      state.seen = removing_listener(cc.EventListenerKeyboard:create(), 38)
    end, function(state)
      luarun.key(124, true)
      luarun.key(124, false)
      t.equal(table.concat(state.seen, ","), "cc.Node:true", "targets")
    end },
  { "handlers that replace or drop themselves finish their call; a replacement hears the next event",
    function(state)
      local log = {}
      state.log = log
      local node = cc.Node:create()
      node:setContentSize({ width = 960, height = 640 })
      scene:addChild(node)
      -- listener, kinds: each handler of the first kind replaces itself, the second drops itself.
      local function self_replacing(listener, replaced, dropped, name)
        listener:registerScriptHandler(function()
          log[#log + 1] = name .. " first"
          listener:registerScriptHandler(function()
            log[#log + 1] = name .. " second"
            return true
          end, replaced)
          collect()  -- the replaced function is let go while it runs
          return true
        end, replaced)
        listener:registerScriptHandler(function()
          log[#log + 1] = name .. " dropped"
          ScriptHandlerMgr:getInstance():unregisterScriptHandler(listener, dropped)
          collect()
        end, dropped)
        dispatcher:addEventListenerWithSceneGraphPriority(listener, node)
      end
      local one = cc.EventListenerTouchOneByOne:create()
      one:setSwallowTouches(false)
      self_replacing(one, 40, 42, "one")
      self_replacing(cc.EventListenerTouchAllAtOnce:create(), 44, 46, "all")
      self_replacing(cc.EventListenerKeyboard:create(), 38, 39, "key")
    end, function(state)
      for _ = 1, 2 do
        touch("began", 10, 10)
        touch("ended", 10, 10)
        luarun.key(124, true)
        luarun.key(124, false)
      end
      t.equal(table.concat(state.log, ","), "one first,all first,one dropped,all dropped,key first,"
        .. "key dropped,one second,all second,key second", "calls")
    end },
  { "a node given another dispatcher takes its listeners along when it goes", function(state)
      state.calls = 0
      local node = cc.Node:create()
      local listener = cc.EventListenerCustom:create("moved", function() state.calls = state.calls + 1 end)
      dispatcher:addEventListenerWithSceneGraphPriority(listener, node)
      node:setEventDispatcher(cc.EventDispatcher:new())
    end, function(state)
      collect()
      dispatcher:dispatchCustomEvent("moved")  -- the node left with the last frame's pool
      t.equal(state.calls, 0, "calls")
    end },
  { "a call-function action made in a coroutine lets its extra value go on the main state",
    function(state)
      local node = cc.Node:create()
      scene:addChild(node)
      coroutine.wrap(function()
        node:runAction(cc.CallFunc:create(function(_, extra) state.got = extra.word end, { word = "kept" }))
      end)()
      collect()
    end, function(state)
      collect()
      t.equal(state.got, "kept", "extra value")
      scene:removeAllChildren()
    end },
  { "a focus handler that drops both widgets leaves them to the handlers after it", function(state)
      state.parent = cc.Node:create()
      scene:addChild(state.parent)
      for _, name in ipairs({ "a", "b" }) do
        local widget = ccui.Widget:create()
        widget:setName(name)
        state.parent:addChild(widget)
      end
      state.parent:getChildByName("a"):requestFocus()
    end, function(state)
      local first = cc.EventListenerFocus:create()
      first:registerScriptHandler(function(lost, gained)
        lost:removeFromParent()
        gained:removeFromParent()
        collect()
      end)
      local heard = {}
      local second = cc.EventListenerFocus:create()
      second:registerScriptHandler(function(lost, gained)
        heard[#heard + 1] = lost:getName() .. ">" .. gained:getName()
      end)
      dispatcher:addEventListenerWithFixedPriority(first, 1)
      dispatcher:addEventListenerWithFixedPriority(second, 2)
      state.parent:getChildByName("b"):requestFocus()
      dispatcher:removeEventListener(first)
      dispatcher:removeEventListener(second)
      t.equal(table.concat(heard, ","), "a>b", "the second handler hears both widgets")
      t.equal(state.parent:getChildrenCount(), 0, "both widgets left their parent")
      state.parent:removeFromParent()
    end },
  { "a focus event a script keeps holds its widgets until it goes", function(state)
      local widget = ccui.Widget:create()
      widget:setName("lost")
      state.event = cc.EventFocus:new(widget, nil)
      state.event:retain()
    end, function(state)
      collect()  -- the last frame's pool let the widget go: only the event holds it
      local heard = {}
      local listener = cc.EventListenerFocus:create()
      listener:registerScriptHandler(function(lost, gained)
        heard[#heard + 1] = lost:getName() .. ">" .. tostring(gained)
      end)
      dispatcher:addEventListenerWithFixedPriority(listener, 1)
      dispatcher:dispatchEvent(state.event)
      dispatcher:removeEventListener(listener)
      state.event:release()
      t.equal(table.concat(heard, ","), "lost>nil", "the focus change heard")
    end },
  { "a focus listener cloned through the base class hears once its source goes", function(state)
      state.heard = 0
      local source = cc.EventListenerFocus:create()
      source:registerScriptHandler(function() state.heard = state.heard + 1 end)
      state.copy = cc.EventListener.clone(source)
      dispatcher:addEventListenerWithFixedPriority(state.copy, 1)
    end, function(state)
      collect()  -- the last frame's pool let the source go: the dispatcher holds the copy
      dispatcher:dispatchEvent(cc.EventFocus:new(nil, nil))
      dispatcher:removeEventListener(state.copy)
      t.equal(state.heard, 1, "focus changes the copy heard")
    end },
  { "pages added by the exit handlers of the pages removeAllPages takes out stay", function(state)
      state.view = ccui.PageView:create()
      scene:addChild(state.view)
    end, function(state)
      local view, added = state.view, {}
      for _ = 1, 3 do
        local page = ccui.Layout:create()
        page:registerScriptHandler(function(event)
          if event ~= "exit" or #added > 0 then return end
          for i = 1, 40 do
            added[i] = ccui.Layout:create()
            view:addPage(added[i])
          end
        end)
        view:addPage(page)
      end
      view:removeAllPages()
      local pages = view:getPages()
      t.equal(#pages, 40, "pages left")
      t.check(rawequal(pages[1], added[1]) and rawequal(pages[40]:getParent(), view), "the new pages")
      t.equal(view:getCurPageIndex(), 0, "current page")
      view:removeFromParent()
    end },
  { "a rich text's node whose enter handler lays the text out again waits for the next layout",
    function(state)
      state.text = ccui.RichText:create()
      scene:addChild(state.text)
    end, function(state)
      local text, node, entered = state.text, cc.Node:create(), 0
      node:setContentSize({ width = 10, height = 10 })
      node:registerScriptHandler(function(event)
        if event ~= "enter" then return end
        entered = entered + 1
        for i = 1, 20 do
          text:pushBackElement(ccui.RichElementText:create(i, { r = 255, g = 255, b = 255 }, 255, "w" .. i, "", 12))
        end
        text:formatText()
      end)
      for _, element in ipairs({
        ccui.RichElementText:create(0, { r = 255, g = 255, b = 255 }, 255, "a", "", 12),
        ccui.RichElementCustomNode:create(1, { r = 255, g = 255, b = 255 }, 255, node),
        ccui.RichElementText:create(2, { r = 255, g = 255, b = 255 }, 255, "b", "", 12),
      }) do text:pushBackElement(element) end
      text:formatText()
      t.equal(entered, 1, "node entered")
      t.check(rawequal(node:getParent():getParent(), text), "the node is shown")
      local width = text:getContentSize().width
      text:formatText()  -- the elements the handler added
      t.check(text:getContentSize().width > width, "the added words laid out")
      text:removeFromParent()
    end },
  { "a child's exit that removes its parent ends one removal", function(state)
      state.parent, state.child = cc.Node:create(), cc.Node:create()
      state.parent:addChild(state.child)
      scene:addChild(state.parent)
    end, function(state)
      local parent, child = state.parent, state.child
      local exits = 0
      child:registerScriptHandler(function(event)
        if event ~= "exit" then return end
        exits = exits + 1
        parent:removeFromParent(false)
      end)
      parent:retain()
      parent:removeFromParent(false)
      t.equal(exits, 1, "child exits")
      t.check(parent:getParent() == nil and not parent:isRunning(), "the parent is out")
      scene:addChild(parent)
      exits = 0
      child:removeFromParent()  -- the child's exit removes the parent while the child goes
      t.check(exits >= 1 and exits <= 2, "child exits: " .. exits)
      t.check(parent:getParent() == nil and parent:getChildrenCount() == 0, "both are out")
      parent:release()
    end },
  { "nodes that run actions but never enter a scene go with their boxes", function(state)
      state.before = luarun.liveObjects()
      state.boxes = setmetatable({}, { __mode = "v" })
      for i = 1, 1000 do
        local node = cc.Node:create()
        node:runAction(cc.MoveBy:create(1, { x = 1, y = 1 }))
        state.boxes[i] = node
      end
      state.kept = cc.Node:create()  -- kept by the script, given a parent later
      state.kept.hp = 5
      state.kept:setTag(4242)
      state.kept:runAction(cc.MoveBy:create(10, { x = 600, y = 0 }))
    end, function(state)
      collect()
      t.equal(next(state.boxes), nil, "boxes left")
      t.check(luarun.liveObjects() <= state.before + 4,
        "objects alive: " .. luarun.liveObjects() .. ", before " .. state.before)
      t.equal(state.kept.hp, 5, "the kept node's field")
      scene:addChild(state.kept)
      state.kept = nil
      collect()
    end },
  { "a node kept that way and then given a parent keeps its box and its action", function() end,
    function()
      local node = scene:getChildByTag(4242)
      t.check(node ~= nil and node.hp == 5, "the node's field: " .. tostring(node and node.hp))
      t.check(node:getPositionX() > 0, "its action runs")
      node:removeFromParent()
    end },
  { "a chain of 100,000 nested nodes, built top down, is destroyed", function(state)
      state.before = luarun.liveObjects()
      local node = cc.Node:create()
      for _ = 2, 100000 do
        local child = cc.Node:create()
        node:addChild(child)
        node = child
      end
      collect()
    end, function(state)
      collect()
      t.check(luarun.liveObjects() <= state.before + 10,
        "objects alive: " .. luarun.liveObjects() .. ", before " .. state.before)
    end },
}

-- Step i sets up on frame 2i and acts on frame 2i + 1.
local states = {}
t.every_frame(function(frame)
  local i, acting = math.floor(frame / 2), frame % 2 == 1
  local step = steps[i]
  if step then
    states[i] = states[i] or {}
    local ok, err = xpcall(acting and step[3] or step[2], debug.traceback, states[i])
    if not ok then t.later(false, step[1] .. ": " .. tostring(err)) end
  end
  if i > #steps then t.done() end
end)
