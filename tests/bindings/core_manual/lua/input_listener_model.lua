-- Mouse, keyboard and acceleration listeners made from Lua, and the layers' keypad and
-- accelerometer switches, against a model of their rules on seeded random scenes and event
-- sequences. Listeners get their Lua functions by kind (also kinds their class does not have,
-- fractions and values that are no function), are cloned (the clone takes the functions the
-- source has then, nothing else), added with fixed or scene-graph priorities, switched off,
-- re-prioritised, paused and resumed with their nodes, removed (one by one, by node, by kind)
-- and added again, between events and from inside them; handlers stop the event and replace
-- their own or other listeners' functions. Layers switch the keyboard and the accelerometer on
-- and off (the accelerometer switch is the device's) and register and drop their handlers.
-- Mouse events carry cursor, scroll and button data, which the handlers read back. Compared call
-- by call: which function hears, in which order, with which values and which current target.
-- Events are also dispatched from inside calls. Then the layers' settings and the argument counts
-- of the layer and listener functions on seeded calls; at the end, every function handed over is
-- let go once its listeners and layers are gone. Readings reach the accelerometer listeners
-- through luarun.accelerate, which sends them only while the device's accelerometer is on.
local t = require("harness")
local seeded = require("seeded")

local director = cc.Director:getInstance()
local dispatcher = director:getEventDispatcher()
local scene = cc.Scene:create()
director:runWithScene(scene)
director:mainLoop()
local height = director:getWinSize().height
local registry = ScriptHandlerMgr:getInstance()

local SEEDS = 250
-- Every Lua function the seeds hand over, weakly: once listeners and layers are gone, the host
-- holds none of them.
local MADE = setmetatable({}, { __mode = "k" })
-- Calls heard by the first letter of what they report: mouse ("="), keys down and up ("d", "u"),
-- acceleration ("a"), a layer's keypad and accelerometer ("k", "A").
local HEARD = {}
local WRONG = "%s has wrong number of arguments: %d, was expecting %d\n"

-- Kinds by family: the listener's own kinds and the mouse event type each one hears.
local MOUSE_KIND = { [1] = 48, [2] = 49, [3] = 50, [4] = 51 }
local FAMILY_TYPE = { keys = 3, mouse = 4, acc = 5 }

-- ---- the model's scene (the visit order of the running scene, top drawn first)

local function sorted_children(list)
  local out = { unpack(list) }
  table.sort(out, function(a, b) if a.z ~= b.z then return a.z < b.z end return a.arrival < b.arrival end)
  return out
end

local function draw_numbers(top)
  local walk = {}
  local function visit(n)
    local kids = sorted_children(n.children)
    local i = 1
    while i <= #kids and kids[i].z < 0 do visit(kids[i]); i = i + 1 end
    walk[#walk + 1] = n
    for k = i, #kids do visit(kids[k]) end
  end
  for _, n in ipairs(sorted_children(top)) do if not n.off then visit(n) end end
  local zs, seen = {}, {}
  for _, n in ipairs(walk) do if not seen[n.gz] then seen[n.gz] = true; zs[#zs + 1] = n.gz end end
  table.sort(zs)
  local number, count = {}, 0
  for _, z in ipairs(zs) do
    for _, n in ipairs(walk) do if n.gz == z then count = count + 1; number[n] = count end end
  end
  return number
end

local function top_of(n) while n.parent do n = n.parent end return n end

-- ---- the model's mouse event

local function new_mouse(kind)
  return { kind = kind, x = 0, y = 0, sx = 0, sy = 0, button = 0, point = { 0, 0 }, prev = { 0, 0 },
           start = { 0, 0 }, captured = false, stopped = false }
end

local function set_cursor(e, x, y)
  e.x, e.y = x, y
  e.prev = e.point
  e.point = { x, y }
  if not e.captured then e.start, e.captured = e.point, true end
end

-- What a mouse handler reports: cursor, scroll, button, then the places in GL coordinates and in
-- the view's.
local function mouse_text(x, y, sx, sy, button, loc, delta, start, inView, prevInView, startInView)
  return string.format("%g,%g s%g,%g b%d L%g,%g D%g,%g S%g,%g V%g,%g P%g,%g W%g,%g", x, y, sx, sy,
                       button, loc[1], loc[2], delta[1], delta[2], start[1], start[2], inView[1],
                       inView[2], prevInView[1], prevInView[2], startInView[1], startInView[2])
end

local function model_mouse_text(e)
  local gl = function(p) return { p[1], height - p[2] } end
  local loc, prevLoc = gl(e.point), gl(e.prev)
  return mouse_text(e.x, e.y, e.sx, e.sy, e.button, loc, { loc[1] - prevLoc[1], loc[2] - prevLoc[2] },
                    gl(e.start), e.point, e.prev, e.start)
end

local function host_mouse_text(ev)
  local function v(p) return { p.x, p.y } end
  return mouse_text(ev:getCursorX(), ev:getCursorY(), ev:getScrollX(), ev:getScrollY(),
                    ev:getMouseButton(), v(ev:getLocation()), v(ev:getDelta()), v(ev:getStartLocation()),
                    v(ev:getLocationInView()), v(ev:getPreviousLocationInView()),
                    v(ev:getStartLocationInView()))
end

-- ---- one seed

local function run_seed(seed)
  local g = seeded.generator(seed * 2654435761 % 4294967296 + 11)
  local container = cc.Node:create()
  scene:addChild(container)
  cc.Device:setAccelerometerEnabled(false)

  local model = { top = {}, arrivals = 0, listeners = {}, pending = {}, depth = 0, order = 0,
                  log = {}, calls = 0, device = false }
  local nodes, hostNodes, labelOf = {}, {}, {}
  for i = 1, g.int(2, 6) do
    local n = { label = "n" .. i, z = g.pick({ -1, 0, 0, 1 }), gz = g.pick({ 0, 0, 1, -1 }), children = {} }
    model.arrivals = model.arrivals + 1
    n.arrival = model.arrivals
    n.layer = g.chance(0.5)
    local h = n.layer and cc.Layer:create() or cc.Node:create()
    if n.gz ~= 0 then h:setGlobalZOrder(n.gz) end
    if i > 1 and g.chance(0.5) then
      n.parent = nodes[g.int(1, i - 1)]
      hostNodes[n.parent]:addChild(h, n.z)
      table.insert(n.parent.children, n)
    else
      container:addChild(h, n.z)
      table.insert(model.top, n)
    end
    nodes[i], hostNodes[n] = n, h
    labelOf[h] = n.label
  end
  local layers = {}
  for _, n in ipairs(nodes) do if n.layer then layers[#layers + 1] = n end end

  -- ---- the host side's log and the changes made from inside calls (by call number)
  local log, calls, acts = {}, 0, {}
  local function target_of(ev)
    if not ev then return "" end
    local node = ev:getCurrentTarget()
    return node and (labelOf[node] or "?") or "-"
  end
  local function heard(mark, ev, detail)
    local first = detail:sub(1, 1)
    HEARD[first] = (HEARD[first] or 0) + 1
    calls = calls + 1
    log[#log + 1] = mark .. ":" .. target_of(ev) .. " " .. detail
    if acts[calls] then acts[calls](ev, true) end
  end

  local marks = 0
  local function new_mark() marks = marks + 1 return "f" .. marks end
  -- The Lua function for a kind under a mark; some values are no function (never called).
  local current  -- the mouse event being dispatched: its box reaches the handlers
  local function made(f)
    if type(f) == "function" then MADE[f] = seed end
    return f
  end
  local function handler(kind, mark)
    if not mark then return ({ "f", 3, false })[kind % 3 + 1] end
    if kind >= 48 then
      return made(function(ev)
        heard(mark, ev, (ev == current and "=" or "~") .. host_mouse_text(ev))
      end)
    elseif kind == 38 or kind == 39 then
      return made(function(code, ev)
        heard(mark, ev, string.format("%s%d %s", kind == 38 and "d" or "u", code, tolua.type(ev)))
      end)
    end
    return made(function(ev, x, y, z, stamp)
      heard(mark, ev, string.format("a%g,%g,%g,%g %s", x, y, z, stamp, tolua.type(ev)))
    end)
  end

  -- ---- listeners: {label, family, host, installed = {kind}, marks = {kind = mark}, registered,
  -- node, priority, order, enabled, paused}; a layer's have layerOf.
  local all, count = {}, 0
  local function new_listener(family)
    count = count + 1
    local l = { label = "l" .. count, family = family, installed = {}, marks = {}, enabled = true }
    if family == "mouse" then
      l.host = cc.EventListenerMouse:create()
    elseif family == "keys" then
      l.host = cc.EventListenerKeyboard:create()
    else
      local mark = g.chance(0.85) and new_mark() or nil
      l.host = cc.EventListenerAcceleration:create(handler(36, mark))
      l.installed[36], l.marks[36] = true, mark
    end
    l.host:retain()  -- the test keeps every listener to add it again
    all[#all + 1] = l
    return l
  end
  local function available(l)
    if l.family ~= "keys" or l.layerOf then return true end
    return l.installed[38] or l.installed[39]
  end

  -- registerScriptHandler with a kind of any sort: kinds of the class install their callback.
  local KIND_CHOICES = { mouse = { 48, 49, 50, 51, 48.5, 51.9, 45, 39, 36, 52, 0 },
                         keys = { 38, 39, 38.7, 40, 48, 37, 0 } }
  local function register(l, kind, mark, host)
    local whole = kind >= 0 and math.floor(kind) or math.ceil(kind)
    local own = (l.family == "mouse" and whole >= 48 and whole <= 51) or
                (l.family == "keys" and (whole == 38 or whole == 39))
    if host then
      l.host:registerScriptHandler(handler(whole, mark), kind)
      return
    end
    if own then l.installed[whole], l.marks[whole] = true, mark end
  end

  -- ---- adding and removing, on either side
  local function add(l, node, priority, host)
    if host then
      if node then dispatcher:addEventListenerWithSceneGraphPriority(l.host, hostNodes[node])
      else dispatcher:addEventListenerWithFixedPriority(l.host, priority) end
      return
    end
    if l.registered or not available(l) then return end
    l.registered, l.node, l.priority, l.paused = true, node, node and 0 or priority, false
    model.order = model.order + 1
    l.order = model.order
    if model.depth > 0 then model.pending[#model.pending + 1] = l else model.listeners[#model.listeners + 1] = l end
  end
  local function remove(l, host)
    if host then dispatcher:removeEventListener(l.host) return end
    if not l.registered then return end
    l.registered, l.node = false, nil
    for _, list in ipairs({ model.listeners, model.pending }) do
      for i, x in ipairs(list) do if x == l then table.remove(list, i) break end end
    end
  end
  local function each_registered(f)
    local found = {}
    for _, list in ipairs({ model.listeners, model.pending }) do
      for _, l in ipairs(list) do found[#found + 1] = l end
    end
    for _, l in ipairs(found) do f(l) end
  end
  local function under(x, n, recursive)
    while x do
      if x == n then return true end
      x = recursive and x.parent
    end
    return false
  end

  -- ---- the layers' switches: each layer keeps the listener it built last
  local function layer_call(n, what, arg, mark, host)
    if host then
      local h = hostNodes[n]
      if what == "registerScriptKeypadHandler" then
        h:registerScriptKeypadHandler(mark and made(function(...)
          heard(mark, nil, string.format("k%d %s", select("#", ...), tostring((...))))
        end) or handler(0, nil))
      elseif what == "registerScriptAccelerateHandler" then
        h:registerScriptAccelerateHandler(mark and made(function(x, y, z, stamp)
          heard(mark, nil, string.format("A%g,%g,%g,%g", x, y, z, stamp))
        end) or handler(0, nil))
      elseif what:find("^unregister") then
        h[what](h)
      else
        h[what](h, arg)
      end
      return
    end
    if what == "setKeyboardEnabled" or what == "setAccelerometerEnabled" then
      local family = what == "setKeyboardEnabled" and "keys" or "acc"
      local slot = family .. "Listener"
      n.settings = true
      if n[slot] then remove(n[slot], false) end
      if family == "acc" then model.device = arg and true or false end
      n[family .. "Enabled"] = arg and true or false
      if arg then
        count = count + 1
        n[slot] = { label = "L" .. count, family = family, layerOf = n, enabled = true }
        add(n[slot], n, 0, false)
      end
    elseif what == "registerScriptKeypadHandler" then
      n.keypad = mark
    elseif what == "registerScriptAccelerateHandler" then
      n.accel = mark
    elseif what == "unregisterScriptKeypadHandler" then
      if n.keysListener then remove(n.keysListener, false) end
      n.keypad = nil
    elseif what == "unregisterScriptAccelerateHandler" then
      if n.accListener then remove(n.accListener, false) end
      n.accel = nil
    end
  end
  local LAYER_CALLS = { "setKeyboardEnabled", "setKeyboardEnabled", "setAccelerometerEnabled",
                        "setAccelerometerEnabled", "registerScriptKeypadHandler",
                        "registerScriptAccelerateHandler", "unregisterScriptKeypadHandler",
                        "unregisterScriptAccelerateHandler", "setAccelerometerInterval" }
  local function random_layer_call()
    if #layers == 0 then return function() end end
    local n, what = g.pick(layers), g.pick(LAYER_CALLS)
    local arg = what == "setAccelerometerInterval" and g.int(1, 9) / 8 or g.chance(0.7)
    local mark = g.chance(0.85) and new_mark() or nil
    return function(_, host) layer_call(n, what, arg, mark, host) end
  end

  -- ---- the model's dispatch
  local function commit()
    if model.depth == 0 then
      for _, l in ipairs(model.pending) do model.listeners[#model.listeners + 1] = l end
      model.pending = {}
    end
  end
  local function running(n) return not top_of(n).off end
  local function ordered(family)
    local number = draw_numbers(model.top)
    local list = {}
    for _, l in ipairs(model.listeners) do
      if l.family == family and (not l.node or running(l.node)) then list[#list + 1] = l end
    end
    local function band(l) return l.node and 1 or (l.priority < 0 and 0 or 2) end
    table.sort(list, function(a, b)
      if band(a) ~= band(b) then return band(a) < band(b) end
      if a.node and b.node then
        if a.node.gz ~= b.node.gz then return a.node.gz > b.node.gz end
        if number[a.node] ~= number[b.node] then return number[a.node] > number[b.node] end
      end
      if not a.node and a.priority ~= b.priority then return a.priority < b.priority end
      return a.order < b.order
    end)
    return list
  end
  local function model_heard(mark, l, event, detail)
    model.calls = model.calls + 1
    local k = model.calls
    model.log[#model.log + 1] = mark .. ":" .. (l.layerOf and "" or (l.node and l.node.label or "-")) .. " " .. detail
    if acts[k] then acts[k](not l.layerOf and event or nil, false) end
  end
  -- One event to the listeners of its family; `hear` calls the listener's function, if any.
  local function dispatch(family, event, hear)
    if model.disabled then return end
    local list = ordered(family)
    if #list == 0 then return end
    model.depth = model.depth + 1
    for _, l in ipairs(list) do
      if l.registered and l.enabled and not l.paused then
        hear(l)
        if event.stopped then break end
      end
    end
    model.depth = model.depth - 1
    commit()
  end
  local function dispatch_mouse(e)
    local kind = MOUSE_KIND[e.kind]
    dispatch("mouse", e, function(l)
      local mark = kind and l.installed[kind] and l.marks[kind]
      if mark then model_heard(mark, l, e, "=" .. model_mouse_text(e)) end
    end)
  end
  local function dispatch_key(e)
    local kind = e.pressed and 38 or 39
    dispatch("keys", e, function(l)
      if l.layerOf then
        local mark = not e.pressed and l.layerOf.keypad
        if not mark then return end
        local word = e.code == 7 and "backClicked" or e.code == 18 and "menuClicked" or nil
        model_heard(mark, l, e, string.format("k%d %s", word and 1 or 0, tostring(word)))
      else
        local mark = l.installed[kind] and l.marks[kind]
        if mark then
          model_heard(mark, l, e, string.format("%s%d cc.EventKeyboard", e.pressed and "d" or "u", e.code))
        end
      end
    end)
  end
  local function dispatch_acc(e)
    local values = string.format("%g,%g,%g,%g", e.x, e.y, e.z, e.stamp)
    dispatch("acc", e, function(l)
      if l.layerOf then
        if l.layerOf.accel then model_heard(l.layerOf.accel, l, e, "A" .. values) end
      elseif l.marks[36] then
        model_heard(l.marks[36], l, e, "a" .. values .. " cc.EventAcceleration")
      end
    end)
  end

  -- ---- random changes, made on both sides
  local function pick_listener()
    if #all == 0 then return nil end
    return g.pick(all)
  end
  local nesting = g.chance(0.5)  -- events are dispatched from inside calls
  local function random_change(inside)
    local which = g.int(1, inside and 11 or 15)
    if which == 2 and g.chance(0.5) then which = 1 end  -- as many additions as removals
    -- A nested event sorts again what the outer one walks: no new priorities where events nest.
    if inside and nesting and which == 6 then which = 3 end
    local l = pick_listener()
    if which == 1 and l then
      local node = g.chance(0.6) and g.pick(nodes) or nil
      local priority = g.pick({ -3, -1, 1, 2, 5 })
      return function(_, host) add(l, node, priority, host) end
    elseif which == 2 and l then
      return function(_, host) remove(l, host) end
    elseif which == 3 and l then
      local on = g.chance(0.5)
      return function(_, host) if host then l.host:setEnabled(on) else l.enabled = on end end
    elseif which == 4 and inside then
      return function(event, host)
        if not event then return end  -- a layer's handler has no event to stop
        if host then event:stopPropagation() else event.stopped = true end
      end
    elseif which == 5 and l and not l.layerOf then
      -- A function replaced through the listener (or a kind it does not have), or through the
      -- handler registry, or dropped there.
      local how = g.int(1, 3)
      local own = { mouse = { 48, 49, 50, 51 }, keys = { 38, 39 }, acc = { 36 } }
      local kind = g.pick(how == 1 and l.family ~= "acc" and KIND_CHOICES[l.family] or own[l.family])
      local mark = g.chance(0.85) and new_mark() or nil
      if l.family == "acc" and how == 1 then how = 2 end
      if how == 2 and not mark then how = 3 end  -- the registry takes functions
      return function(_, host)
        if how == 1 then return register(l, kind, mark, host) end
        local whole = math.floor(kind)
        if host then
          if how == 2 then registry:registerScriptHandler(l.host, handler(whole, mark), whole)
          else registry:unregisterScriptHandler(l.host, whole) end
        elseif how == 2 then
          l.marks[whole] = mark
        else
          l.marks[whole] = nil
        end
      end
    elseif which == 6 and l then
      local priority = g.pick({ -2, -1, 1, 2 })
      return function(_, host)
        if host then dispatcher:setPriority(l.host, priority) return end
        if l.registered and not l.node then
          for _, x in ipairs(model.listeners) do if x == l then l.priority = priority end end
        end
      end
    elseif which == 7 then
      local n, paused, recursive = g.pick(nodes), g.chance(0.5), g.chance(0.5)
      return function(_, host)
        if host then
          if paused then dispatcher:pauseEventListenersForTarget(hostNodes[n], recursive)
          else dispatcher:resumeEventListenersForTarget(hostNodes[n], recursive) end
          return
        end
        each_registered(function(x) if x.node and under(x.node, n, recursive) then x.paused = paused end end)
      end
    elseif which == 8 then
      local byNode, n, recursive = g.chance(0.6), g.pick(nodes), g.chance(0.5)
      local family = g.pick({ "mouse", "keys", "acc" })
      return function(_, host)
        if host then
          if byNode then dispatcher:removeEventListenersForTarget(hostNodes[n], recursive)
          else dispatcher:removeEventListenersForType(FAMILY_TYPE[family]) end
          return
        end
        each_registered(function(x)
          if (byNode and x.node and under(x.node, n, recursive)) or (not byNode and x.family == family) then
            remove(x, false)
          end
        end)
      end
    elseif which == 9 or which == 10 then
      return random_layer_call()
    elseif which == 11 then
      local on = g.chance(inside and 0.6 or 0.9)
      return function(_, host) if host then dispatcher:setEnabled(on) else model.disabled = not on end end
    elseif which == 12 and l then
      -- A clone takes the functions the source has now, as its own, through the class's clone or
      -- the base class's (the acceleration listener has only that one).
      local base = g.chance(0.3)
      return function(_, host)
        if host then
          local copy = base and cc.EventListener.clone(l.host) or l.host:clone()
          t.equal(tolua.type(copy), tolua.type(l.host), "seed " .. seed .. ": the clone's type")
          copy:retain()
          l.cloneHost = copy
          return
        end
        count = count + 1
        local c = { label = "l" .. count, family = l.family, installed = {}, marks = {}, enabled = true,
                    host = l.cloneHost }
        -- Every kind the source has a function for, installed on the source or not.
        for kind, mark in pairs(l.marks) do c.installed[kind], c.marks[kind] = true, mark end
        all[#all + 1] = c
      end
    elseif which == 13 then
      local on = g.chance(0.6)
      return function(_, host)
        if host then cc.Device:setAccelerometerEnabled(on) else model.device = on end
      end
    elseif which == 14 then
      local n = g.pick(nodes)
      local z, gz = g.int(-1, 1), g.int(-1, 1)
      return function(_, host)
        if host then
          hostNodes[n]:setLocalZOrder(z)
          hostNodes[n]:setGlobalZOrder(gz)
          return
        end
        n.gz = gz
        if n.z ~= z then
          n.z = z
          model.arrivals = model.arrivals + 1
          n.arrival = model.arrivals
        end
      end
    elseif which == 15 then
      -- A top node leaves the scene or comes back: the listeners below it pause and resume with
      -- it (also those paused on their own).
      local n = top_of(g.pick(nodes))
      return function(_, host)
        if host then
          local h = hostNodes[n]
          if n.held then
            container:addChild(h, n.z)
            h:release()
            n.held = false
          else
            h:retain()
            n.held = true
            h:removeFromParent(false)
          end
          return
        end
        n.off = not n.off
        model.arrivals = model.arrivals + 1
        n.arrival = model.arrivals
        each_registered(function(x) if x.node and under(x.node, n, true) then x.paused = n.off end end)
      end
    end
    return function() end
  end

  -- ---- listeners and layer settings to begin with
  for _ = 1, g.int(4, 10) do
    local l = new_listener(g.pick({ "mouse", "mouse", "keys", "keys", "acc" }))
    if l.family ~= "acc" then
      for _ = 1, g.int(0, 5) do
        local kind = g.pick(KIND_CHOICES[l.family])
        local mark = g.chance(0.9) and new_mark() or nil
        register(l, kind, mark, true)
        register(l, kind, mark, false)
      end
    end
    local node = g.chance(0.6) and g.pick(nodes) or nil
    local priority = g.pick({ -2, -1, 1, 2, 3 })
    add(l, node, priority, true)
    add(l, node, priority, false)
  end
  for _, n in ipairs(layers) do
    local starts = {}
    if g.chance(0.7) then starts[#starts + 1] = { "setKeyboardEnabled", true } end
    if g.chance(0.5) then starts[#starts + 1] = { "setAccelerometerEnabled", true } end
    if g.chance(0.7) then starts[#starts + 1] = { "registerScriptKeypadHandler" } end
    if g.chance(0.7) then starts[#starts + 1] = { "registerScriptAccelerateHandler" } end
    for _, call in ipairs(starts) do
      local mark = new_mark()
      layer_call(n, call[1], call[2], mark, true)
      layer_call(n, call[1], call[2], mark, false)
    end
    for _ = 1, g.int(0, 2) do
      local change = random_layer_call()
      change(nil, true)
      change(nil, false)
    end
  end
  -- An event dispatched from inside a call: the listeners joining meanwhile hear it only once
  -- the outermost dispatch has ended.
  local nested = false
  local function nested_event()
    local family = g.pick({ "mouse", "keys", "acc" })
    local kind, x, y = g.int(0, 4), g.int(0, 400) / 2, g.int(0, 400) / 2
    local code, pressed = g.pick({ 7, 18, 30 }), g.chance(0.5)
    return function(_, host)
      if (host and nested) or (not host and model.depth > 1) then return end
      if family == "mouse" then
        if not host then
          local e = new_mouse(kind)
          set_cursor(e, x, y)
          return dispatch_mouse(e)
        end
        local box = cc.EventMouse:new(kind)
        box:setCursorPosition(x, y)
        box:setMouseButton(0)
        local outer = current
        nested, current = true, box
        dispatcher:dispatchEvent(box)
        nested, current = false, outer
      elseif family == "keys" then
        if not host then return dispatch_key({ code = code, pressed = pressed, stopped = false }) end
        nested = true
        dispatcher:dispatchEvent(cc.EventKeyboard:new(code, pressed))
        nested = false
      else
        if not host then
          if model.device then dispatch_acc({ x = x, y = y, z = 0, stamp = kind, stopped = false }) end
          return
        end
        nested = true
        luarun.accelerate(x, y, 0, kind)
        nested = false
      end
    end
  end
  for k = 1, 80 do
    if g.chance(0.2) then acts[k] = nesting and g.chance(0.3) and nested_event() or random_change(true) end
  end

  -- ---- events
  local reused = {}
  for step = 1, g.int(10, 24) do
    local from = #log + 1
    local family = g.pick({ "mouse", "mouse", "keys", "acc" })
    local what
    if family == "mouse" then
      local e, box
      if reused.mouse and g.chance(0.3) then
        e, box = reused.mouse.model, reused.mouse.host
      else
        local kind = g.pick({ 0, 1, 2, 3, 4, 1, 3, 7 })
        e, box = new_mouse(kind), cc.EventMouse:new(kind)
        if g.chance(0.3) then
          box:retain()
          if reused.mouse then reused.mouse.host:release() end
          reused.mouse = { model = e, host = box }
        end
      end
      for _ = 1, g.int(0, 2) do
        local x, y = g.int(-80, 800) / 4, g.int(-80, 800) / 4
        box:setCursorPosition(x, y)
        set_cursor(e, x, y)
      end
      if g.chance(0.5) then
        local sx, sy = g.int(-8, 8) / 2, g.int(-8, 8) / 2
        box:setScrollData(sx, sy)
        e.sx, e.sy = sx, sy
      end
      e.button = g.int(0, 2)
      box:setMouseButton(e.button)
      what = "mouse " .. e.kind
      current = box
      dispatcher:dispatchEvent(box)
      current = nil
      dispatch_mouse(e)
    elseif family == "keys" then
      local code, pressed = g.pick({ 7, 18, 30, 59 }), g.chance(0.5)
      what = "key " .. code .. (pressed and " down" or " up")
      if g.chance(0.3) then
        luarun.key(code, pressed)
        dispatch_key({ code = code, pressed = pressed, stopped = false })
      else
        local e = reused.keys and g.chance(0.3) and reused.keys.model or nil
        local box = e and reused.keys.host
        if not e then
          e, box = { code = code, pressed = pressed, stopped = false }, cc.EventKeyboard:new(code, pressed)
          if g.chance(0.3) then
            box:retain()
            if reused.keys then reused.keys.host:release() end
            reused.keys = { model = e, host = box }
          end
        end
        what = "key " .. e.code .. (e.pressed and " down" or " up")
        dispatcher:dispatchEvent(box)
        dispatch_key(e)
      end
    else
      local e = { x = g.int(-16, 16) / 8, y = g.int(-16, 16) / 8, z = g.int(-16, 16) / 8,
                  stamp = g.int(0, 4000) / 4, stopped = false }
      what = "acceleration"
      local sent = luarun.accelerate(e.x, e.y, e.z, e.stamp)
      t.equal(sent, model.device, string.format("seed %d: the reading is sent", seed))
      if model.device then dispatch_acc(e) end
    end
    for k = from, math.max(#log, #model.log) do
      if log[k] ~= model.log[k] then
        error(string.format("seed %d, event %d (%s):\n  got:  %s\n  want: %s", seed, step, what,
                            table.concat(log, " | ", from), table.concat(model.log, " | ", from)))
      end
    end
    if g.chance(0.6) then
      local change = random_change(false)
      change(nil, true)
      change(nil, false)
    end
  end

  -- ---- let everything go
  for k in pairs(acts) do acts[k] = nil end
  dispatcher:setEnabled(true)
  for _, l in ipairs(all) do
    if l.host then
      dispatcher:removeEventListener(l.host)
      l.host:release()
    end
  end
  -- The layers keep their listeners and handlers: they go with the layers.
  for _, r in pairs(reused) do r.host:release() end
  container:removeFromParent()
  for _, n in ipairs(nodes) do if n.held then hostNodes[n]:release() end end
  return #log
end

-- ---- the layer's settings and the argument counts of the layer and listener functions

local function pack(...) return { n = select("#", ...), ... } end
local function truthy(v) return v ~= nil and v ~= false end
local function whole(v)
  local n = type(v) == "number" and v or (type(v) == "string" and tonumber(v)) or 0
  return n >= 0 and math.floor(n) or math.ceil(n)
end
local VALUES = { n = 11, nil, true, false, 0, 1, 2.7, -1.5, "1", "x", print, {} }

-- Function name, the counts after self it takes, the count its error names.
local LAYER_FUNCTIONS = {
  { "registerScriptTouchHandler", 1, 4, 1 }, { "unregisterScriptTouchHandler", 0, 0, 0 },
  { "registerScriptKeypadHandler", 1, 1, 1 }, { "unregisterScriptKeypadHandler", 0, 0, 0 },
  { "registerScriptAccelerateHandler", 1, 1, 1 }, { "unregisterScriptAccelerateHandler", 0, 0, 0 },
  { "setTouchEnabled", 1, 1, 1 }, { "isTouchEnabled", 0, 0, 0 }, { "setTouchMode", 1, 1, 1 },
  { "getTouchMode", 0, 0, 0 }, { "setSwallowsTouches", 1, 1, 1 }, { "isSwallowsTouches", 0, 0, 0 },
  { "setKeyboardEnabled", 1, 1, 1 }, { "isKeyboardEnabled", 0, 0, 0 },
  { "setAccelerometerEnabled", 1, 1, 1 }, { "isAccelerometerEnabled", 0, 0, 0 },
  { "setAccelerometerInterval", 1, 1, 1 } }

-- What the model's layer answers for one call, or the error it raises: {n, values} or a text.
local function layer_model_call(m, name, args)
  local a = args
  if name == "registerScriptTouchHandler" then
    m.settings = true
    local mode = (args.n >= 2 and truthy(a[2])) and 0 or 1
    local priority = args.n >= 3 and whole(a[3]) or 0
    local swallow = args.n < 4 or truthy(a[4])
    m.mode, m.priority, m.swallow = mode, priority, swallow
  elseif name == "setTouchEnabled" then
    m.settings, m.touch = true, truthy(a[1])
  elseif name == "setTouchMode" then
    m.settings, m.mode = true, whole(a[1])
  elseif name == "setSwallowsTouches" then
    m.settings, m.swallow = true, truthy(a[1])
  elseif name == "setKeyboardEnabled" then
    m.settings, m.keys = true, truthy(a[1])
  elseif name == "setAccelerometerEnabled" then
    m.settings, m.acc = true, truthy(a[1])
    m.device = m.acc
  elseif name:sub(1, 2) == "is" or name == "getTouchMode" then
    if not m.settings then return { n = 0 } end
    local value = ({ isTouchEnabled = m.touch, getTouchMode = m.mode, isSwallowsTouches = m.swallow,
                     isKeyboardEnabled = m.keys, isAccelerometerEnabled = m.acc })[name]
    return { n = 1, value }
  end
  return { n = 0 }
end

local function results_text(r)
  if type(r) == "string" then return r end
  local parts = {}
  for i = 1, r.n do parts[i] = tostring(r[i]) end
  return r.n .. ":" .. table.concat(parts, ",")
end

local function run_settings_seed(seed)
  local g = seeded.generator(seed * 40503 % 4294967296 + 3)
  cc.Device:setAccelerometerEnabled(false)
  local layer = cc.Layer:create()
  local m = { touch = false, mode = 0, swallow = false, priority = 0, keys = false, acc = false,
              device = false }
  for step = 1, g.int(5, 25) do
    local row = g.pick(LAYER_FUNCTIONS)
    local name, low, high, expected = row[1], row[2], row[3], row[4]
    local count = g.chance(0.8) and g.int(low, high) or g.int(0, 5)
    local args = { n = count }
    for i = 1, count do args[i] = VALUES[g.int(1, VALUES.n)] end
    local want
    if count < low or count > high then
      want = string.format(WRONG, "cc.Layer:" .. name, count, expected)
    else
      want = layer_model_call(m, name, args)
    end
    local r = pack(pcall(layer[name], layer, unpack(args, 1, count)))
    local got = r[1] and { n = r.n - 1, unpack(r, 2, r.n) } or r[2]
    if results_text(got) ~= results_text(want) then
      error(string.format("seed %d, call %d: %s with %d arguments:\n  got:  %s\n  want: %s", seed, step,
                          name, count, results_text(got), results_text(want)))
    end
    t.equal(luarun.accelerate(0, 0, 0, 0), m.device, string.format("seed %d, call %d (%s): the device", seed, step, name))
  end
  layer:setAccelerometerEnabled(false)

  -- The listeners' own functions: counts after the class table or the listener.
  local LISTENERS = { "cc.EventListenerKeyboard", "cc.EventListenerMouse",
                      "cc.EventListenerTouchOneByOne", "cc.EventListenerTouchAllAtOnce" }
  for step = 1, 6 do
    local class = g.pick(LISTENERS)
    local what = g.pick({ "create", "registerScriptHandler", "clone", "acc", "custom" })
    local count = g.int(0, 3)
    local args = {}
    for i = 1, count do args[i] = VALUES[g.int(1, VALUES.n)] end
    local name, expected, call, made
    if what == "acc" then
      name, expected, made = "cc.EventListenerAcceleration:create", 1, "cc.EventListenerAcceleration"
      call = function() return cc.EventListenerAcceleration:create(unpack(args, 1, count)) end
    elseif what == "custom" then
      name, expected, made = "cc.EventListenerCustom:create", 2, "cc.EventListenerCustom"
      call = function() return cc.EventListenerCustom:create(unpack(args, 1, count)) end
    elseif what == "create" then
      name, expected, made = class .. ":create", 0, class
      call = function() return _G.cc[class:sub(4)]:create(unpack(args, 1, count)) end
    else
      local l = _G.cc[class:sub(4)]:create()
      name, expected = class .. ":" .. what, what == "clone" and 0 or 2
      made = what == "clone" and class or nil
      call = function() return l[what](l, unpack(args, 1, count)) end
    end
    local ok, result = pcall(call)
    local want = count == expected and "ok " .. tostring(made) or string.format(WRONG, name, count, expected)
    local got = ok and "ok " .. tostring(result and tolua.type(result)) or result
    if got ~= want then
      error(string.format("seed %d: %s with %d arguments:\n  got:  %s\n  want: %s", seed, name, count, got, want))
    end
  end
end

for seed = 1, SEEDS do run_settings_seed(seed) end
local total = 0
for seed = 1, SEEDS do total = total + run_seed(seed) end
-- Listeners and layers go with the next frames; then nothing holds their functions.
for _ = 1, 3 do
  director:mainLoop()
  collectgarbage("collect")
end
local left = {}
for f, seed in pairs(MADE) do left[#left + 1] = seed end
table.sort(left)
t.equal(#left, 0, "functions still held (seeds " .. table.concat(left, ",", 1, math.min(#left, 10)) .. ")")
for _, first in ipairs({ "=", "d", "u", "a", "k", "A" }) do
  t.check((HEARD[first] or 0) > SEEDS / 5, "the seeds make calls of each kind: " .. t.describe(HEARD))
end
assert(total > SEEDS * 5, "the seeds make calls: " .. total)
