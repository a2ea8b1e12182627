-- The hostile walk: calls every function of every class table of the started host, and every
-- plain function of its module tables, with arguments no script should pass (none, nil, wrong
-- types, dead boxes, huge, negative and non-numbers, long strings, strings with zero bytes,
-- self-containing and deeply nested tables), each call in pcall, as a static call on the class
-- table and as a member call on a live instance and on a dead one. Any crash, sanitizer report or
-- hang fails the test; a Lua error is the expected answer.
--
--   luarun hostile_walk.lua [seed=N] [budget=SECONDS] [rounds=N] [calls=N] [trace] --frames 14
--
-- The first round calls each function with each hostile value alone and is always run whole;
-- the second round draws mixed argument lists from the seed, as many calls as the first round
-- made times (rounds - 1), or fewer when the time budget ends first: the budget counts CPU seconds,
-- and at most twice as many seconds of the clock (a busy machine gives the walk a share of a core).
-- The seed is printed first and the number of calls last: run again with the same seed and
-- calls=N (the walk then stops at that call whatever the time, as the failing run stopped where
-- its budget ended), and "trace", which prints every call before making it, to replay a failure.
--
-- First, in the second frame, the callback pass gives one object of each class a hostile handler
-- of every kind it takes (a handler that removes its sender or the sender's parent, changes
-- scene, collects, raises or yields, as the seed draws), and the next six frames feed touches and
-- keys drawn from the seed to trigger them. The walk runs in the ninth frame, so that objects made
-- before the first frame ended and held by nothing but the autorelease pool are dead boxes by
-- then.

local here = arg[0]:match("(.*/)") or "./"
local skip = dofile(here .. "walk_skip_list.lua")

local options = { seed = tonumber(os.getenv("WALK_SEED")) or os.time(), budget = 20, rounds = 2, trace = false }
for _, a in ipairs(arg) do
  local key, value = a:match("^(%w+)=(.+)$")
  if key == "seed" or key == "budget" or key == "rounds" or key == "calls" then
    options[key] = assert(tonumber(value), a)
  elseif a == "trace" then
    options.trace = true
  end
end
-- The engine's own log lines go to standard output; the walk reports on standard error.
local function report(...)
  io.stderr:write(string.format(...), "\n")
  io.stderr:flush()
end
report("walk: seed=%d budget=%gs", options.seed, options.budget)

-- Calls may write files named by their hostile strings into the current folder: the walk works in
-- a new folder under TMPDIR, wherever it was started.
do
  local lfs = require("lfs")
  local folder = string.format("%s/walk-%d-%d", os.getenv("TMPDIR") or "/tmp", options.seed, os.time())
  assert(lfs.mkdir(folder) and lfs.chdir(folder), "walk: cannot work in " .. folder)
  report("walk: in %s", folder)
end

-- ---- what there is to walk

local modules = { "cc", "ccs", "ccui", "sp", "ccexp", "gl", "tolua", "ScriptHandlerMgr" }
local game_globals = { "AStar", "NewAStar", "MapRuntimeC", "ANode", "Binary", "AStarNodeGrid", "AStarMathUtil",
  "LogToAndroid" }
local standard = { string = true, table = true, io = true, os = true, debug = true, package = true,
  coroutine = true, math = true, bit = true, jit = true, ffi = true, _G = true }

local function type_name_of(class)
  return (tolua.type(class):gsub("^class ", ""))
end

local classes, loose, seen = {}, {}, {}
local function add_class(class)
  if seen[class] then return end
  seen[class] = true
  classes[#classes + 1] = { class = class, name = type_name_of(class) }
end

local function visit(name, value)
  if type(value) == "function" then
    loose[#loose + 1] = { name = name, fn = value }
  elseif type(value) == "table" and not seen[value] then
    if rawget(value, ".isclass") then
      add_class(value)
      return
    end
    seen[value] = true
    for key, v in pairs(value) do
      if type(key) == "string" and (type(v) == "function" or (type(v) == "table" and rawget(v, ".isclass"))) then
        visit(name .. "." .. key, v)
      end
    end
  end
end

local missing = {}
for _, name in ipairs(modules) do
  if _G[name] == nil then missing[#missing + 1] = name else visit(name, _G[name]) end
end
for _, name in ipairs(game_globals) do
  if _G[name] == nil then missing[#missing + 1] = name else visit(name, _G[name]) end
end
-- Any other class table a registration put among the globals.
for name, value in pairs(_G) do
  if not standard[name] and type(value) == "table" and rawget(value, ".isclass") then add_class(value) end
end
table.sort(classes, function(a, b) return a.name < b.name end)
table.sort(loose, function(a, b) return a.name < b.name end)
assert(#classes > 250, "the started host registers the core classes and the game's")

-- The metatables of a class from its own up to the root, and the functions each holds.
local function type_of_metatable(mt)
  return (tolua.type(mt):match("^class (.+)$"))
end

local function chain(class)
  local list, mt = {}, getmetatable(class)
  while mt and type_of_metatable(mt) do
    list[#list + 1] = mt
    mt = getmetatable(mt)
  end
  return list
end

local function own_functions(mt)
  local keys = {}
  for key, value in pairs(mt) do
    if type(key) == "string" and type(value) == "function" and not key:match("^__") and not key:match("^%.") then
      keys[#keys + 1] = key
    end
  end
  table.sort(keys)
  return keys
end

local function skipped(type_name, key)
  return skip[type_name .. ":" .. key] or skip[":" .. key]
end

-- Every entry: { label, fn, owner (the class; nil for plain functions of a module table) }.
local entries = {}
for _, c in ipairs(classes) do
  c.metatables = chain(c.class)
  for _, key in ipairs(own_functions(getmetatable(c.class))) do
    local inherited_skip
    for _, mt in ipairs(c.metatables) do
      inherited_skip = inherited_skip or skipped(type_of_metatable(mt), key)
    end
    if not inherited_skip then
      entries[#entries + 1] = { label = c.name .. ":" .. key, fn = getmetatable(c.class)[key], owner = c }
    end
  end
end
for _, f in ipairs(loose) do
  if not skip[f.name] then entries[#entries + 1] = { label = f.name, fn = f.fn } end
end

-- ---- instances: made by simple recipes, then harvested from the results of every call

local function recipes()
  local scene, action = cc.Scene:create(), cc.MoveBy:create(1, { x = 1, y = 1 })
  local grid = { width = 2, height = 2 }
  local fixtures = here .. "../../../bindings/"
  return { { fixtures .. "text/fixtures/field.tmx" }, { fixtures .. "services/fixtures/hero.png" },
    { fixtures .. "text/fixtures/fire.plist" }, {}, { 1 }, { 1, 1 }, { 1, { x = 1, y = 1 } }, { "x" }, { 1, 1, 1 }, { 1, 1, 1, 1 }, { 1, scene },
    { action }, { 1, action }, { 1, { x = 1, y = 1 }, 1, 1 }, { 1, grid }, { 1, grid, 1 }, { 1, grid, 1, 1 },
    { 1, grid, 1, 1, 1 }, { 1, grid, 1, true, true }, { 1, 1, 1, 1, 1, 1, 1 }, { 1, 1, { x = 1, y = 1 } },
    { action, 1 }, { scene, action }, { 1, grid, { x = 1, y = 1 }, 1 }, { 1, grid, { x = 1, y = 1 }, 1, 1 },
    { 1, grid, { x = 1, y = 1 }, 1, 1, 1 }, { 1, 1, 1, { r = 1, g = 1, b = 1 }, "x" },
    { { x = 1, y = 1, z = 1 }, { r = 1, g = 1, b = 1 }, 1 } }
end

local function is_a(object, class)
  local target = getmetatable(class)
  local mt = getmetatable(object)
  while mt do
    if mt == target then return true end
    mt = getmetatable(mt)
  end
  return false
end

local function make_instances(into)
  local recipes = recipes()
  for _, c in ipairs(classes) do
    for _, maker in ipairs({ "create", "new", "getInstance" }) do
      local fn = rawget(getmetatable(c.class), maker)
      if type(fn) == "function" and not skipped(c.name, maker) then
        for _, args in ipairs(recipes) do
          local ok, object = pcall(fn, c.class, unpack(args))
          if ok and type(object) == "userdata" and not tolua.isnull(object) and is_a(object, c.class) then
            into[c.name] = object
            break
          end
        end
      end
      if into[c.name] then break end
    end
  end
end

-- Objects made before the first frame ends and held only by the pool: dead boxes in the walk.
local doomed = {}
make_instances(doomed)

-- ---- hostile values

local function noop() end
local function nested(depth)
  local t = {}
  for _ = 1, depth do t = { t, x = t, [1] = t } end
  return t
end

local function hostile_values(dead)
  local selfish = {}
  selfish[1], selfish.x, selfish.width, selfish[selfish] = selfish, selfish, selfish, selfish
  local pairs_of = {
    { "nil", nil },
    { "true", true }, { "false", false },
    { "zero", 0 }, { "minus one", -1 }, { "half", 0.5 }, { "2^31", 2 ^ 31 }, { "2^31-1", 2 ^ 31 - 1 },
    { "-2^31", -2 ^ 31 }, { "-2^31-1", -2 ^ 31 - 1 }, { "2^53", 2 ^ 53 },
    { "1e308", 1e308 }, { "-1e308", -1e308 }, { "inf", math.huge }, { "-inf", -math.huge }, { "NaN", 0 / 0 },
    { "empty string", "" }, { "long string", ("x"):rep(70000) }, { "zero bytes", "a\0b\0" },
    { "format", "%s%s%n%d" }, { "numeric string", "12" }, { "huge numeric string", "1e400" },
    { "empty table", {} }, { "self-containing table", selfish }, { "nested table", nested(100000) },
    { "shape of NaN", { x = 0 / 0, y = 1e308, width = -1, height = 2 ^ 31, r = 300, g = -1, b = 0 / 0, a = 1e9 } },
    { "shape of infinities", { x = math.huge, y = -1e308, z = 0 / 0, width = 1e308, height = 0 / 0, r = -math.huge,
      g = 1e308, b = 2 ^ 53, a = 0 / 0 } },
    { "array of mixed", { 1, "a", true, {}, noop } },
    { "raising table", setmetatable({}, { __index = function() error("hostile index") end }) },
    { "function", noop },
    { "coroutine", coroutine.create(noop) },
    { "empty userdata", newproxy(false) },
    { "userdata with metatable", newproxy(true) },
    { "foreign userdata", io.stdout },
    { "class table", cc.Node },
    { "instance table", { [".c_instance"] = newproxy(false) } },
  }
  for _, name in ipairs({ "cc.Node", "cc.Sprite", "cc.MoveBy", "cc.Scene" }) do
    if dead[name] then pairs_of[#pairs_of + 1] = { "dead " .. name, dead[name] } end
  end
  local list = {}
  for i, p in ipairs(pairs_of) do list[i] = { name = p[1], value = p[2] } end
  return list
end

-- ---- the walk

local live = {}  -- Lua type name to one live object of that type
local calls = 0

-- Keeps the first live object of each type that any call answers, so that member calls reach
-- classes that no simple recipe makes.
local function harvest(ok, ...)
  if not ok then return end
  for i = 1, select("#", ...) do
    local value = select(i, ...)
    if type(value) == "userdata" and getmetatable(value) and not tolua.isnull(value) then
      local name = tolua.type(value)
      if live[name] == nil or tolua.isnull(live[name]) then live[name] = value end
    end
  end
end

local function call(label, fn, ...)
  if options.trace then
    io.stderr:write(label, "\n")
    io.stderr:flush()
  end
  calls = calls + 1
  harvest(pcall(fn, ...))
end

local function instance_of(c)
  local own = live[c.name]
  if own and not tolua.isnull(own) then return own end
  local get = rawget(getmetatable(c.class), "getInstance")  -- a singleton a call destroyed
  if get then harvest(pcall(get, c.class)) end
  own = live[c.name]
  if own and not tolua.isnull(own) then return own end
  for _, object in pairs(live) do
    if not tolua.isnull(object) and is_a(object, c.class) then return object end
  end
end

local function dead_of(c)
  for _, object in pairs(doomed) do
    if tolua.isnull(object) and is_a(object, c.class) then return object end
  end
end

-- Every function a class's objects reach: its own and those of its bases, nearest first.
local function reachable(c)
  if not c.reachable then
    local list, taken = {}, {}
    for _, mt in ipairs(c.metatables) do
      local owner = type_of_metatable(mt)
      for _, key in ipairs(own_functions(mt)) do
        if not taken[key] then
          taken[key] = true
          if not skipped(owner, key) and not skipped(c.name, key) then
            list[#list + 1] = { label = c.name .. ":" .. key, fn = mt[key] }
          end
        end
      end
    end
    c.reachable = list
  end
  return c.reachable
end

-- A class's function read from its metatables: objects may carry hostile peer tables by now (a
-- walked "tolua.setpeer"), so the walk never indexes them itself.
local function method(class, key)
  local mt = getmetatable(class)
  while mt do
    local fn = rawget(mt, key)
    if fn then return fn end
    mt = getmetatable(mt)
  end
end

-- Lets the frames after the walk update and draw what it left: every live node without a parent
-- joins a new running scene.
local function stage_survivors()
  local scene = cc.Scene:create()
  local get_parent, add_child = method(cc.Node, "getParent"), method(cc.Node, "addChild")
  for _, object in pairs(live) do
    if not tolua.isnull(object) and is_a(object, cc.Node) and not is_a(object, cc.Scene) then
      local ok, parent = pcall(get_parent, object)
      if ok and parent == nil then pcall(add_child, scene, object) end
    end
  end
  local director = cc.Director:getInstance()
  local running = method(cc.Director, "getRunningScene")(director)
  method(cc.Director, running and "replaceScene" or "runWithScene")(director, scene)
end

-- ---- the callback pass: hostile handlers on everything that takes one, over the frames

-- The functions that register a handler, with the extra arguments tried after the handler (kinds,
-- event bits, intervals).
local registrars = {
  registerScriptHandler = { {}, { 0 }, { 1 }, { 2 }, { 3 }, { 4 }, { 5 }, { 8 }, { 16 }, { 32 }, { 64 }, { 128 }, { 256 } },
  registerScriptTapHandler = { {} }, registerControlEventHandler = { { 1 }, { 32 } },
  addTouchEventListener = { {} }, addEventListener = { {} }, addClickEventListener = { {} },
  addCCSEventListener = { {} }, setOnEnterCallback = { {} }, setOnExitCallback = { {} },
  setonEnterTransitionDidFinishCallback = { {} }, setonExitTransitionDidStartCallback = { {} },
  registerSpineEventHandler = { { 0 }, { 1 }, { 2 }, { 3 } }, setMovementEventCallFunc = { {} },
  setFrameEventCallFunc = { {} },
}
for kind = 6, 70 do registrars.registerScriptHandler[#registrars.registerScriptHandler + 1] = { kind } end

local handler_calls, handler_errors, most_per_frame, frame_calls = 0, 0, 200, 0

-- Picks, from the seed, what a handler does to what called it: removes its sender or the
-- sender's parent, changes scene, collects, raises or yields; a bounded number of times a frame.
local function hostile_handler(...)
  handler_calls = handler_calls + 1
  frame_calls = frame_calls + 1
  if frame_calls > most_per_frame then return end
  local sender = ...
  if type(sender) ~= "userdata" or tolua.isnull(sender) or not is_a(sender, cc.Node) then sender = nil end
  local choice = math.random(9)
  local director = cc.Director:getInstance()
  if choice == 1 and sender then
    pcall(method(cc.Node, "removeFromParent"), sender)
  elseif choice == 2 and sender then
    local ok, parent = pcall(method(cc.Node, "getParent"), sender)
    if ok and parent then pcall(method(cc.Node, "removeFromParent"), parent) end
  elseif choice == 3 and math.random(4) == 1 then  -- never a pop: the walk needs the frames after
    pcall(method(cc.Director, math.random(2) == 1 and "pushScene" or "replaceScene"), director, cc.Scene:create())
  elseif choice == 4 then
    collectgarbage()
  elseif choice == 5 then
    error("a hostile handler raises")
  elseif choice == 6 then
    coroutine.yield()  -- not in a coroutine: a Lua error
  end
  return math.random(2) == 1
end

local armed = {}  -- the objects given hostile handlers

-- What takes handlers that frames and input trigger: nodes, layers, menus, widgets, views,
-- controls, every event listener kind, and a node running a call-function action.
local function makers()
  local size = { width = 960, height = 640 }
  local function view(class)
    local v = class:create(size)
    v:registerScriptHandler(function() return 20 end, 8)
    v:registerScriptHandler(function() return 40, 300 end, 6)
    v:registerScriptHandler(function(tv) return tv:dequeueCell() or cc.TableViewCell:new() end, 7)
    v:setDelegate()
    v:reloadData()
    return v
  end
  local function sized(widget)
    widget:setContentSize(size)
    widget:setTouchEnabled(true)
    return widget
  end
  return {
    function() return cc.Node:create() end,
    function() return cc.Layer:create() end,
    function() return cc.Menu:create(cc.MenuItemFont:create("item")) end,
    function() return cc.MenuItemFont:create("item") end,
    function() return sized(ccui.Button:create()) end,
    function() return sized(ccui.Widget:create()) end,
    function() return sized(ccui.ScrollView:create()) end,
    function() return sized(ccui.ListView:create()) end,
    function() return sized(ccui.PageView:create()) end,
    function() return sized(ccui.TextField:create()) end,
    function() return sized(ccui.Slider:create()) end,
    function() return sized(ccui.CheckBox:create()) end,
    function() return view(cc.TableView) end,
    function() return cc.ScrollView:create(size) end,
    function() return cc.ControlButton:create() end,
    function() return cc.ControlStepper:create(cc.Sprite:create(), cc.Sprite:create()) end,
    function() return cc.EventListenerTouchOneByOne:create() end,
    function() return cc.EventListenerTouchAllAtOnce:create() end,
    function() return cc.EventListenerKeyboard:create() end,
    function() return cc.EventListenerMouse:create() end,
    function() return cc.EventListenerFocus:create() end,
    function() return cc.EventListenerAcceleration:create(function() end) end,
    function()
      local node = cc.Node:create()
      node:runAction(cc.RepeatForever:create(cc.Sequence:create(cc.DelayTime:create(0), cc.CallFunc:create(hostile_handler))))
      return node
    end,
  }
end

-- Makes the objects above (a maker that fails is left out), stages the nodes in a new running
-- scene, each under a parent of its own, and gives every object a hostile handler of each kind
-- it takes.
local function arm_callbacks()
  -- The errors the handlers raise are expected: counted, not reported (luarun's own reporter
  -- would end the run).
  __G__TRACKBACK__ = function(message)
    handler_errors = handler_errors + 1
    return message
  end
  local director = cc.Director:getInstance()
  local scene = cc.Scene:create()
  for i, make in ipairs(makers()) do
    local ok, object = pcall(make)
    if ok and type(object) == "userdata" and not tolua.isnull(object) then
      armed[i] = object
      if is_a(object, cc.Node) then
        local parent = cc.Node:create()
        pcall(method(cc.Node, "addChild"), parent, object)
        scene:addChild(parent)
      end
    end
  end
  local running = method(cc.Director, "getRunningScene")(director)
  method(cc.Director, running and "replaceScene" or "runWithScene")(director, scene)
  for _, object in pairs(armed) do
    if not tolua.isnull(object) then
      for key, argument_lists in pairs(registrars) do
        local fn = method(object, key)
        if fn then
          for _, extra in ipairs(argument_lists) do
            if tolua.isnull(object) then break end
            call(tolua.type(object) .. ":" .. key .. " (hostile handler)", fn, object, hostile_handler, unpack(extra))
          end
        end
      end
      if is_a(object, cc.EventListener) and scene then
        local dispatcher = method(cc.Director, "getEventDispatcher")(director)
        call("addEventListenerWithSceneGraphPriority (hostile listener)",
          method(cc.EventDispatcher, "addEventListenerWithSceneGraphPriority"), dispatcher, object, scene)
      end
    end
  end
end

-- Each frame of the callback pass: touches at points drawn from the seed, and key presses.
local function feed_input()
  frame_calls = 0
  if not luarun then return end
  for _ = 1, 3 do
    local id, x, y = math.random(3), math.random(0, 960), math.random(0, 640)
    pcall(luarun.touch, "began", { { id = id, x = x, y = y } })
    pcall(luarun.touch, "moved", { { id = id, x = x + math.random(-200, 200), y = y + math.random(-200, 200) } })
    pcall(luarun.touch, math.random(4) == 1 and "cancelled" or "ended", { { id = id, x = x, y = y } })
  end
  local key = math.random(0, 160)
  pcall(luarun.key, key, true)
  pcall(luarun.key, key, false)
end

local function walk()
  make_instances(live)
  local hostile = hostile_values(doomed)
  for _, name in ipairs({ "cc.Node", "cc.Sprite", "cc.Scene", "cc.MoveBy", "cc.Texture2D", "cc.Scheduler" }) do
    if live[name] then hostile[#hostile + 1] = { name = "live " .. name, value = live[name] } end
  end

  local started, clock_started = os.clock(), os.time()
  -- Round one: each function with no arguments and with each hostile value alone, as a dot
  -- call, a static call and a member call on a live and on a dead instance.
  for _, e in ipairs(entries) do
    local c = e.owner
    call(e.label .. " ()", e.fn)
    if c then call(e.label .. " static ()", e.fn, c.class) end
    for _, h in ipairs(hostile) do
      call(e.label .. " (" .. h.name .. ")", e.fn, h.value)
      if c then call(e.label .. " static (" .. h.name .. ")", e.fn, c.class, h.value) end
    end
    if c then
      local object = instance_of(c)
      if object then
        call(e.label .. " member ()", e.fn, object)
        for _, h in ipairs(hostile) do
          object = instance_of(c)
          if not object then break end
          call(e.label .. " member (" .. h.name .. ")", e.fn, object, h.value)
        end
      end
      local dead = dead_of(c)
      if dead then call(e.label .. " dead ()", e.fn, dead) end
    end
  end
  local round_one = calls

  -- Round two, drawn from the seed until the budget ends: mixed argument lists, static calls and
  -- member calls of every function a class's objects reach (its bases' too).
  math.randomseed(options.seed)
  local with_instance = {}
  for _, c in ipairs(classes) do if instance_of(c) then with_instance[#with_instance + 1] = c end end
  local whole = true
  local target = options.calls or round_one * options.rounds
  while calls < target do
    if not options.calls and (os.clock() - started > options.budget or
        os.time() - clock_started > 2 * options.budget) then
      whole = false
      break
    end
    local n = math.random(0, 6)
    local values, names = {}, {}
    for i = 1, n do
      local h = hostile[math.random(#hostile)]
      values[i], names[i] = h.value, h.name
    end
    local list = " (" .. table.concat(names, ", ") .. ")"
    if math.random(2) == 1 then
      local e = entries[math.random(#entries)]
      if e.owner then
        call(e.label .. " static" .. list, e.fn, e.owner.class, unpack(values, 1, n))
      else
        call(e.label .. list, e.fn, unpack(values, 1, n))
      end
    else
      local c = with_instance[math.random(#with_instance)]
      local functions = reachable(c)
      local object = instance_of(c)
      if object and #functions > 0 then
        local f = functions[math.random(#functions)]
        call(f.label .. " member" .. list, f.fn, object, unpack(values, 1, n))
      end
    end
  end

  local lacking = {}
  for _, c in ipairs(classes) do if not instance_of(c) then lacking[#lacking + 1] = c.name end end
  report("walk: %d classes (%d with a live instance), %d functions, %d calls (%d in round one), %s, %.1fs cpu",
    #classes, #classes - #lacking, #entries, calls, round_one, whole and "whole" or "seeded subset",
    os.clock() - started)
  if #missing > 0 then report("walk: not registered: %s", table.concat(missing, ", ")) end
  if options.trace then report("walk: no instance of %s", table.concat(lacking, ", ")) end

  -- The host still works after the walk.
  local node = cc.Node:create()
  node:setName("after the walk")
  assert(node:getName() == "after the walk", "a node made after the walk keeps its name")
  stage_survivors()
  walked = true
end

-- Arm the hostile handlers in the second frame and feed input over the next six, run the walk in
-- the ninth, then let a few more frames run over what it left behind.
local scheduler = cc.Director:getInstance():getScheduler()
local frames, entry = 0, nil
local walk_frame = 9
entry = scheduler:scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 2 then
    math.randomseed(options.seed)
    arm_callbacks()
  elseif frames > 2 and frames < walk_frame then
    feed_input()
  elseif frames == walk_frame then
    scheduler:unscheduleScriptEntry(entry)
    walk()
  end
end, 0, false)

-- luarun runs nothing after its frames; the state's closing checks that the walk happened.
probe = newproxy(true)
getmetatable(probe).__gc = function()
  if not walked then
    report("walk: the walk did not run")
    os.exit(1)
  end
  report("walk: hostile handlers called %d times (%d raised)", handler_calls, handler_errors)
end
