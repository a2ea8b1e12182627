-- The stateful walk: a pool of live objects of many classes (nodes, sprites, labels, widgets,
-- actions, listeners, physics bodies, armatures, skeletons, particles, tile maps, scroll and table
-- views, filters, vector nodes) and, over frames, long chains of ordinary calls on them: a random
-- method of a random pooled object with arguments drawn mostly from the pool and plain values
-- (valid ones most of the time), children added and removed, actions run, scenes replaced, the
-- pool's boxes dropped and collected, and handlers that change the tree from inside a frame. Any
-- crash, sanitizer report or hang fails the test, and so does a Lua error whose text is not one a
-- binding gives for a bad call.
--
--   luarun stateful_walk.lua [seed=N] [budget=SECONDS] [steps=N] [trace] --frames 100000
--
-- WALK_SEED in the environment (or seed=N) replays a run; the seed is printed first and the
-- number of steps last: run again with the same seed and steps=N (the walk then stops at that
-- step whatever the time) and "trace", which prints every step before making it.

local here = arg[0]:match("(.*/)") or "./"
local skip = dofile(here .. "walk_skip_list.lua")

local options = { seed = tonumber(os.getenv("WALK_SEED")) or os.time(), budget = 3, trace = false }
for _, a in ipairs(arg) do
  local key, value = a:match("^(%w+)=(.+)$")
  if key == "seed" or key == "budget" or key == "steps" then
    options[key] = assert(tonumber(value), a)
  elseif a == "trace" then
    options.trace = true
  end
end
local function report(...)
  io.stderr:write(string.format(...), "\n")
  io.stderr:flush()
end
report("stateful walk: seed=%d budget=%gs (replay: WALK_SEED=%d)", options.seed, options.budget, options.seed)
math.randomseed(options.seed)
if luarun and luarun.seedRandom then luarun.seedRandom(options.seed) end

local fixtures = here .. "../../../"
local files = {
  hero = fixtures .. "bindings/services/fixtures/hero.png",
  tmx = fixtures .. "bindings/text/fixtures/field.tmx",
  fire = fixtures .. "bindings/text/fixtures/fire.plist",
  armature = fixtures .. "bindings/studio/fixtures/hero.json",
  skeleton = fixtures .. "skeletal-animation/fixtures/hero.json",
  atlas = fixtures .. "skeletal-animation/fixtures/hero.atlas",
}
-- A walk whose files are missing only ever meets the loaders' refusals: each must be there.
for name, path in pairs(files) do
  local file = io.open(path, "rb")
  assert(file, "walk: the fixture " .. name .. " is missing: " .. path)
  file:close()
end
-- Calls may write files named by the strings they are given: the walk works in a folder of its own.
do
  local lfs = require("lfs")
  local folder = string.format("%s/stateful-%d-%d", os.getenv("TMPDIR") or "/tmp", options.seed, os.time())
  assert(lfs.mkdir(folder) and lfs.chdir(folder), "walk: cannot work in " .. folder)
end

-- ---- classes and methods

local function is_a(object, class)
  local target = getmetatable(class)
  local mt = getmetatable(object)
  while mt do
    if mt == target then return true end
    mt = getmetatable(mt)
  end
  return false
end

local function method(object, key)
  local mt = getmetatable(object)
  while mt do
    local fn = rawget(mt, key)
    if fn then return fn end
    mt = getmetatable(mt)
  end
end

-- Objects the pool never holds: singletons whose calls end the run, stall it or stop the frames
-- that drive the walk.
local unpooled = { cc.Director, cc.Application, cc.Console, cc.GLView, cc.Scheduler, cc.FileUtils,
  cc.UserDefault }
-- Keys never called: they end the run, block it, or start transfers and programs.
local banned = { ["end"] = true, endToLua = true, restart = true, run = true, wait = true, start = true,
  openURL = true, send = true, purgeCachedData = true, drawArrays = true, unscheduleAllCallbacks = false }

local function poolable(value)
  if type(value) ~= "userdata" or not getmetatable(value) or tolua.isnull(value) then return false end
  for _, class in ipairs(unpooled) do
    if is_a(value, class) then return false end
  end
  return true
end

local method_lists = {}  -- metatable to its reachable methods
local function methods_of(object)
  local top = getmetatable(object)
  local list = method_lists[top]
  if list then return list end
  list = {}
  local taken, mt = {}, top
  while mt do
    local owner = (tolua.type(mt) or ""):match("^class (.+)$")
    if not owner then break end
    for key, fn in pairs(mt) do
      if type(key) == "string" and type(fn) == "function" and not key:match("^__") and not key:match("^%.")
          and not taken[key] and not banned[key] and not skip[owner .. ":" .. key] and not skip[":" .. key] then
        taken[key] = true
        list[#list + 1] = { key = key, fn = fn, label = owner .. ":" .. key }
      end
    end
    mt = getmetatable(mt)
  end
  table.sort(list, function(a, b) return a.key < b.key end)
  method_lists[top] = list
  return list
end

-- ---- the pool

local pool = {}
local most = math.random(20, 160)  -- the pool's size, from the seed: small pools let go of boxes often
local steps, errors, unclear = 0, 0, {}

-- A pooled object; a dead box is mostly let go of in passing (some stay, for the calls on them).
local function pick()
  for _ = 1, 4 do
    if #pool == 0 then return nil end
    local i = math.random(#pool)
    local o = pool[i]
    if not tolua.isnull(o) or math.random(4) == 1 then return o end
    table.remove(pool, i)
  end
end

local function pick_of(class)
  for _ = 1, 8 do
    local o = pick()
    if o and not tolua.isnull(o) and is_a(o, class) then return o end
  end
end

local function add(value)
  if poolable(value) then
    if #pool >= most then table.remove(pool, math.random(#pool)) end
    pool[#pool + 1] = value
  end
end

local handler  -- defined below

local function size() return { width = math.random(0, 300), height = math.random(0, 300) } end
local function point() return { x = math.random(-50, 500), y = math.random(-50, 400) } end
local function colour() return { r = math.random(0, 255), g = math.random(0, 255), b = math.random(0, 255), a = math.random(0, 255) } end

local makers = {
  function() return cc.Node:create() end,
  function() return cc.Sprite:create(files.hero) end,
  function() return cc.Sprite:create() end,
  function() return cc.Label:createWithSystemFont("walk", "Arial", 14) end,
  function() return cc.LabelTTF:create("walk", "Arial", 12) end,
  function() return cc.Layer:create() end,
  function() return cc.LayerColor:create(colour(), 50, 40) end,
  function() return cc.Menu:create(cc.MenuItemFont:create("item")) end,
  function() return cc.MenuItemFont:create("item") end,
  function() return cc.DrawNode:create() end,
  function() return cc.NVGDrawNode:create() end,
  function() return cc.ClippingNode:create(cc.DrawNode:create()) end,
  function() return cc.ProgressTimer:create(cc.Sprite:create(files.hero)) end,
  function() return cc.ParticleSystemQuad:create(files.fire) end,
  function() return cc.ParticleSystemQuad:createWithTotalParticles(20) end,
  function() return cc.TMXTiledMap:create(files.tmx) end,
  function() return cc.ScrollView:create(size(), cc.Node:create()) end,
  function()
    local v = cc.TableView:create(size())
    v:registerScriptHandler(function() return math.random(0, 5) end, 8)
    v:registerScriptHandler(function() return 30, 40 end, 6)
    v:registerScriptHandler(function(tv, i)
      local cell = tv:dequeueCell() or cc.TableViewCell:new()
      if math.random(4) == 1 then handler(cell) end
      return cell
    end, 7)
    v:setDelegate()
    v:reloadData()
    return v
  end,
  function() return cc.RenderTexture:create(32, 32) end,
  function() return cc.SpriteBatchNode:create(files.hero) end,
  function() return cc.ParallaxNode:create() end,
  function() return cc.MotionStreak:create(0.5, 1, 8, colour(), files.hero) end,
  function() return cc.Scene:createWithPhysics() end,
  function() return cc.Scene:create() end,
  function() return cc.TransitionFade:create(math.random() * 0.1, cc.Scene:createWithPhysics()) end,
  function() return cc.TransitionSlideInL:create(math.random() * 0.1, cc.Scene:create()) end,
  function() return ccui.Button:create() end,
  function() return ccui.Widget:create() end,
  function() return ccui.Layout:create() end,
  function() return ccui.ScrollView:create() end,
  function() return ccui.ListView:create() end,
  function() return ccui.PageView:create() end,
  function() return ccui.Text:create("walk", "Arial", 12) end,
  function() return ccui.ImageView:create(files.hero) end,
  function() return ccui.Slider:create() end,
  function() return ccui.CheckBox:create() end,
  function() return ccui.TextField:create() end,
  function() return ccui.LoadingBar:create() end,
  function() return ccs.Armature:create("hero") end,
  function() return sp.SkeletonAnimation:create(files.skeleton, files.atlas) end,
  function() return cc.PhysicsBody:createBox(size()) end,
  function() return cc.PhysicsBody:createCircle(math.random(1, 30)) end,
  function() return cc.PhysicsBody:createEdgeBox(size()) end,
  function() return cc.PhysicsShapeCircle:create(5) end,
  function() return cc.HueFilter:create(30) end,
  function() return cc.GrayFilter:create() end,
  function() return cc.SepiaFilter:create() end,
  function() return cc.RGBFilter:create(1, 0.5, 0.5) end,
  function() return cc.FilteredSpriteWithOne:create(files.hero) end,
  function() return cc.FilteredSpriteWithMulti:create(files.hero) end,
  function() return cc.MoveBy:create(math.random() * 0.3, point()) end,
  function() return cc.RotateBy:create(math.random() * 0.3, 90) end,
  function() return cc.ScaleTo:create(0.2, 2) end,
  function() return cc.FadeTo:create(0.1, 30) end,
  function() return cc.TintTo:create(0.1, 10, 20, 30) end,
  function() return cc.JumpBy:create(0.2, point(), 10, 2) end,
  function() return cc.Blink:create(0.2, 3) end,
  function() return cc.DelayTime:create(math.random() * 0.1) end,
  function() return cc.CallFunc:create(handler) end,
  function() return cc.Sequence:create(cc.DelayTime:create(0.05), cc.CallFunc:create(handler)) end,
  function() return cc.RepeatForever:create(cc.Sequence:create(cc.RotateBy:create(0.1, 30), cc.CallFunc:create(handler))) end,
  function() return cc.Spawn:create(cc.MoveBy:create(0.1, point()), cc.FadeTo:create(0.1, 0)) end,
  function() return cc.Speed:create(cc.RotateBy:create(0.2, 30), 2) end,
  function() return cc.Repeat:create(cc.ScaleBy:create(0.05, 1.1), 3) end,
  function() local n = pick_of(cc.Node) return n and cc.Follow:create(n) end,
  function() local n = pick_of(cc.Node) return n and cc.TargetedAction:create(n, cc.MoveBy:create(0.1, point())) end,
  function() return cc.EventListenerTouchOneByOne:create() end,
  function() return cc.EventListenerTouchAllAtOnce:create() end,
  function() return cc.EventListenerKeyboard:create() end,
  function() return cc.EventListenerCustom:create("walk", handler) end,
  function() return cc.EventListenerPhysicsContact:create() end,
  function() return cc.Director:getInstance():getTextureCache():addImage(files.hero) end,
  function() return cc.Director:getInstance():getActionManager() end,
  function() return cc.Director:getInstance():getEventDispatcher() end,
}

local function make()
  local ok, object = pcall(makers[math.random(#makers)])
  if ok then add(object) end
  return ok and object
end

-- ---- arguments

local plain = {
  function() return math.random(0, 3) end,
  function() return math.random(-1, 100) end,
  function() return math.random() * 2 end,
  function() return ({ "walk", "", "a", "name", "hero" })[math.random(5)] end,
  function() return math.random(2) == 1 end,
  point, size, colour,
  function() return { x = math.random(0, 100), y = math.random(0, 100), width = math.random(0, 100), height = math.random(0, 100) } end,
  function() return handler end,
  function() return { pick(), pick() } end,
}
local hostile = { 0 / 0, math.huge, -1, 2 ^ 31, -2 ^ 31, 1e300, "", ("x"):rep(300), {}, true }

-- An argument and the way it was drawn, so that a well-formed call can be drawn again alike.
local function argument()
  local r = math.random(100)
  if r <= 45 then
    local o = pick()
    return o, { "pool", o and tolua.type(o) }
  end
  if r <= 88 then
    local k = math.random(#plain)
    return plain[k](), { "plain", k }
  end
  if r <= 95 then
    local k = math.random(#hostile)
    return hostile[k], { "hostile", k }
  end
  return nil, { "nil" }
end

local function argument_like(kind)
  if kind[1] == "pool" and kind[2] then
    for _ = 1, 12 do
      local o = pick()
      if o and tolua.type(o) == kind[2] then return o end
    end
    return pick()
  elseif kind[1] == "plain" then
    return plain[kind[2]]()
  elseif kind[1] == "hostile" then
    return hostile[kind[2]]
  end
end

-- The ways of drawing the arguments of each method's last call that raised no error.
local well_formed = {}

-- The numbers of arguments the bindings said they expect, learned from their errors, so that later
-- calls of a method are well formed more often.
local arity = {}

-- The texts a binding gives for a bad call; any other error from a call is a fault.
local clear_texts = { "wrong number of arguments", "invalid 'cobj'", "invalid 'self'", "#ferror", "invalid arguments",
  "expected", "Invalid Native Object", "scripts hold no reference", "cannot be made a child", "out of range",
  "called from inside a frame", "no OpenGL context", "argument #", "is none of", "refuses", "more than",
  "Parse params error", "Allocate ", "Table's len", "error in tolua", "not a cc.", "invalid ", "the walk's handler raises" }

local function judge(label, ok, err)
  if ok then return end
  errors = errors + 1
  local text = type(err) == "string" and err or ("(an error of type " .. type(err) .. ")")
  local expecting = text:match("was expecting (%d+)")
  if expecting then arity[label] = tonumber(expecting) end
  for _, clear in ipairs(clear_texts) do
    if text:find(clear, 1, true) then return end
  end
  local key = label .. ": " .. text:gsub("%d+", "N")
  if not unclear[key] then
    unclear[key] = string.format("step %d: %s: %s", steps, label, text)
    unclear[#unclear + 1] = key
  end
end

local function harvest(ok, ...)
  if not ok then return end
  for i = 1, select("#", ...) do
    local v = select(i, ...)
    if math.random(3) == 1 then add(v) end
  end
end

-- The nodes the walk gave user objects: a node and its user object may hold each other, a cycle
-- of references the walk breaks when it ends (as a script would), or they outlive the run.
local user_holders = {}

local function call_method(object, depth)
  local list = methods_of(object)
  if #list == 0 then return end
  local m = list[math.random(#list)]
  if m.key == "setUserObject" then user_holders[#user_holders + 1] = object end
  local args, kinds, n = {}, {}, nil
  local known = well_formed[m.label]
  if known and math.random(10) <= 6 then
    n = #known
    for i = 1, n do args[i] = argument_like(known[i]) end
  else
    n = arity[m.label] or math.random(0, 4)
    if math.random(8) == 1 then n = math.random(0, 5) end
    for i = 1, n do args[i], kinds[i] = argument() end
  end
  if options.trace then io.stderr:write(string.rep("  ", depth), m.label, " (", n, ")\n") io.stderr:flush() end
  local results = { pcall(m.fn, object, unpack(args, 1, n)) }
  judge(m.label, results[1], results[2])
  if results[1] and #kinds == n and n > 0 then well_formed[m.label] = kinds end
  harvest(unpack(results))
end

-- ---- structural steps: the ordinary ways scripts change the tree

local scene_now
local function running_scene()
  local director = cc.Director:getInstance()
  return director:getRunningScene()
end

local pushed = 0  -- the scenes the walk pushed over the first, which it may pop again
local structural = {
  function() -- a child under another node
    local parent, child = pick_of(cc.Node), pick_of(cc.Node)
    if parent and child and not is_a(child, cc.Scene) then
      judge("addChild", pcall(method(parent, "addChild"), parent, child, math.random(-2, 2), math.random(0, 9)))
    end
  end,
  function() -- a node into the running scene
    local child, scene = pick_of(cc.Node), running_scene()
    if child and scene and not is_a(child, cc.Scene) then
      judge("addChild", pcall(method(scene, "addChild"), scene, child))
    end
  end,
  function()
    local node = pick_of(cc.Node)
    if node then judge("removeFromParent", pcall(method(node, "removeFromParent"), node, math.random(2) == 1)) end
  end,
  function()
    local node = pick_of(cc.Node)
    if node then judge("removeAllChildren", pcall(method(node, "removeAllChildren"), node)) end
  end,
  function()
    local node, action = pick_of(cc.Node), pick_of(cc.Action)
    if node and action then judge("runAction", pcall(method(node, "runAction"), node, action)) end
  end,
  function()
    local node = pick_of(cc.Node)
    if node then
      judge("registerScriptHandler", pcall(method(node, "registerScriptHandler"), node, handler))
    end
  end,
  function()
    local node = pick_of(cc.Node)
    if node then judge("scheduleUpdate", pcall(method(node, "scheduleUpdateWithPriorityLua"), node, handler, 0)) end
  end,
  function() -- a listener on the dispatcher for a node
    local listener, node = pick_of(cc.EventListener), pick_of(cc.Node)
    if listener and node then
      for _, kind in ipairs({ 40, 41, 42, 43 }) do pcall(method(listener, "registerScriptHandler"), listener, handler, kind) end
      local dispatcher = cc.Director:getInstance():getEventDispatcher()
      judge("addEventListenerWithSceneGraphPriority",
        pcall(dispatcher.addEventListenerWithSceneGraphPriority, dispatcher, listener, node))
    end
  end,
  function()
    local node, body = pick_of(cc.Node), pick_of(cc.PhysicsBody)
    if node and body then judge("setPhysicsBody", pcall(method(node, "setPhysicsBody"), node, body)) end
  end,
  function()
    local sprite, filter = pick_of(cc.FilteredSpriteWithOne), pick_of(cc.Filter)
    if sprite and filter then judge("setFilter", pcall(method(sprite, "setFilter"), sprite, filter)) end
  end,
  function() -- a pooled scene runs
    local scene = pick_of(cc.Scene)
    if scene and math.random(3) == 1 then
      local director = cc.Director:getInstance()
      judge("replaceScene", pcall(director.replaceScene, director, scene))
    end
  end,
  function() -- a pooled scene is pushed over the running one, or the last one pushed is popped
    local director = cc.Director:getInstance()
    if pushed > 0 and math.random(2) == 1 then
      pushed = pushed - 1
      judge("popScene", pcall(director.popScene, director))
    else
      local scene = pick_of(cc.Scene)
      if scene and math.random(3) == 1 then
        local ok, err = pcall(director.pushScene, director, scene)
        judge("pushScene", ok, err)
        if ok then pushed = pushed + 1 end
      end
    end
  end,
  function() -- the pool lets go of some boxes; the collector may finalise them now
    for _ = 1, math.random(1, 6) do
      if #pool > 0 then table.remove(pool, math.random(#pool)) end
    end
    if math.random(3) == 1 then collectgarbage() else collectgarbage("step", 50) end
  end,
  function() -- a skeleton plays, with handlers for its events
    local skeleton = pick_of(sp.SkeletonAnimation)
    if skeleton then
      local name, track = math.random(2) == 1 and "walk" or "jump", math.random(0, 2)
      judge("setAnimation", pcall(skeleton.setAnimation, skeleton, track, name, math.random(2) == 1))
      judge("addAnimation", pcall(skeleton.addAnimation, skeleton, track, name, false, math.random() * 0.2))
      judge("registerSpineEventHandler", pcall(skeleton.registerSpineEventHandler, skeleton, handler, math.random(0, 5)))
    end
  end,
  function() -- an armature plays, with handlers for its movements and frames
    local armature = pick_of(ccs.Armature)
    if armature then
      local ok, animation = pcall(armature.getAnimation, armature)
      judge("getAnimation", ok, animation)
      if ok and animation then
        judge("setMovementEventCallFunc", pcall(animation.setMovementEventCallFunc, animation, handler))
        judge("setFrameEventCallFunc", pcall(animation.setFrameEventCallFunc, animation, handler))
        judge("play", pcall(animation.play, animation, "walk", math.random(-1, 5), math.random(-1, 1)))
        add(animation)
      end
    end
  end,
  function() -- a widget takes touches, with handlers for them
    local widget = pick_of(ccui.Widget)
    if widget then
      judge("setTouchEnabled", pcall(widget.setTouchEnabled, widget, true))
      judge("setContentSize", pcall(widget.setContentSize, widget, { width = 400, height = 300 }))
      judge("addTouchEventListener", pcall(widget.addTouchEventListener, widget, handler))
      judge("addClickEventListener", pcall(widget.addClickEventListener, widget, handler))
    end
  end,
  function() -- the dispatcher tells the walk's custom listeners
    local dispatcher = cc.Director:getInstance():getEventDispatcher()
    judge("dispatchCustomEvent", pcall(dispatcher.dispatchCustomEvent, dispatcher, "walk"))
  end,
}

-- What a handler does: changes the tree under the frame that called it, collects, calls methods of
-- pooled objects (a bounded depth), raises now and then.
local depth = 0
handler = function(...)
  if depth >= 2 then return math.random(2) == 1 end
  depth = depth + 1
  local sender = ...
  local r = math.random(10)
  if r == 1 and type(sender) == "userdata" and not tolua.isnull(sender) and is_a(sender, cc.Node) then
    pcall(method(sender, "removeFromParent"), sender)
  elseif r == 2 and type(sender) == "userdata" and not tolua.isnull(sender) and is_a(sender, cc.Node) then
    local ok, parent = pcall(method(sender, "getParent"), sender)
    if ok and parent then pcall(method(parent, "removeFromParent"), parent) end
  elseif r == 3 then
    collectgarbage()
  elseif r <= 6 then
    local o = pick()
    if o then call_method(o, depth) end
  elseif r == 7 then
    pcall(structural[math.random(#structural)])
  elseif r == 8 and math.random(5) == 1 then
    depth = depth - 1
    error("the walk's handler raises")
  end
  depth = depth - 1
  return math.random(2) == 1
end

-- ---- the walk over frames

local handler_errors = 0
__G__TRACKBACK__ = function(message)
  handler_errors = handler_errors + 1
  judge("a handler", false, message)
  return message
end

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(files.armature)
for _ = 1, 40 do make() end
cc.Director:getInstance():runWithScene(cc.Scene:createWithPhysics())

local per_frame = 40
local started, clock_started, finished = os.clock(), os.time(), false
local scheduler = cc.Director:getInstance():getScheduler()
local entry

local function finish()
  finished = true
  scheduler:unscheduleScriptEntry(entry)
  pool = {}
  for _, holder in ipairs(user_holders) do
    if not tolua.isnull(holder) then pcall(method(holder, "setUserObject"), holder, nil) end
  end
  user_holders = {}
  collectgarbage()
  collectgarbage()
  report("stateful walk: %d steps, %d errors (%d in handlers), %d objects alive, %.1fs cpu", steps, errors,
    handler_errors, luarun and luarun.liveObjects() or -1, os.clock() - started)
  -- The host still works after the walk.
  local node = cc.Node:create()
  node:setName("after the walk")
  assert(node:getName() == "after the walk", "a node made after the walk keeps its name")
  if #unclear > 0 then
    for _, key in ipairs(unclear) do report("stateful walk: unclear error at %s", unclear[key]) end
    report("stateful walk: %d kinds of unclear error (replay: WALK_SEED=%d steps=%d)", #unclear, options.seed, steps)
    os.exit(1)
  end
  cc.Director:getInstance():endToLua()
end

entry = scheduler:scheduleScriptFunc(function()
  if finished then return end
  for _ = 1, per_frame do
    if options.steps and steps >= options.steps or not options.steps and
        (os.clock() - started > options.budget or os.time() - clock_started > 2 * options.budget) then
      finish()
      return
    end
    steps = steps + 1
    local r = math.random(100)
    if r <= 8 then
      if options.trace then report("step %d: make", steps) end
      make()
    elseif r <= 30 then
      local k = math.random(#structural)
      if options.trace then report("step %d: structural %d", steps, k) end
      structural[k]()
    else
      local o = pick()
      if o then
        if options.trace then report("step %d: call", steps) end
        call_method(o, 0)
      end
    end
  end
  if luarun and math.random(3) == 1 then
    local x, y = math.random(0, 960), math.random(0, 640)
    pcall(luarun.touch, "began", { { id = 1, x = x, y = y } })
    pcall(luarun.touch, "moved", { { id = 1, x = x + 20, y = y - 10 } })
    pcall(luarun.touch, "ended", { { id = 1, x = x + 20, y = y - 10 } })
  end
end, 0, false)

probe = newproxy(true)
getmetatable(probe).__gc = function()
  if not finished then
    report("stateful walk: the walk did not finish (seed %d)", options.seed)
    os.exit(1)
  end
end
