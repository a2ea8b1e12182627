-- The event dispatcher's order against a model of its rules, on seeded random scenes and
-- listener sets: fixed priorities below zero first (rising), then the scene-graph listeners (the
-- node drawn on top first: higher global z, then later in the draw walk), then fixed priorities
-- above zero; the earlier added first among equals; listeners of the notification node after
-- those of the scene; disabled and paused listeners and listeners of nodes off the scene are not
-- heard. Listeners are added, removed (one by one, by node, kind or event name, or all),
-- switched off, re-prioritised, paused and resumed between events and from inside them;
-- handlers stop the event, dispatch nested events and replace or drop listeners' handlers; the
-- dispatcher is switched off and on; nodes are hidden and shown, leave the scene and enter it
-- again. Custom events, keys (the keyboard listeners and the layers' keypad handlers),
-- one-by-one and all-at-once touch listeners (claims and swallowing across began, moved, ended
-- and cancelled), layers' touch handlers (their mode, priority and swallow settings rebuilding
-- the layer's listener) and a touch-enabled node (the node touch system hears, at fixed priority
-- -1, the touches the listeners before it leave) are compared call by call.
local director = cc.Director:getInstance()
local dispatcher = director:getEventDispatcher()
local scene = cc.Scene:create()
director:runWithScene(scene)
director:mainLoop()
assert(scene:isRunning(), "the test scene runs")
local height = director:getWinSize().height

local SEEDS = 300

local function generator(seed)
  return require("seeded").generator(seed * 2654435761 % 4294967296 + 7)
end

-- ---- the model's scene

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
  for _, n in ipairs(sorted_children(top)) do visit(n) end
  local zs, seen = {}, {}
  for _, n in ipairs(walk) do if not seen[n.gz] then seen[n.gz] = true; zs[#zs + 1] = n.gz end end
  table.sort(zs)
  local number, count = {}, 0
  for _, z in ipairs(zs) do
    for _, n in ipairs(walk) do if n.gz == z then count = count + 1; number[n] = count end end
  end
  return number
end

local function on_scene(n, top)
  while n.parent do n = n.parent end
  for _, t in ipairs(top) do if t == n then return not n.off end end
  return false
end

-- ---- one seed

local function run_seed(seed)
  local g = generator(seed)
  local container = cc.Node:create()
  scene:addChild(container)

  -- Nodes: host objects and model records side by side.
  local hostNodes, model = {}, { top = {}, arrivals = 0, listeners = {}, pending = {}, depth = 0,
                                 order = 0, log = {} }
  local nodes = {}
  local kind = g.pick({ "custom", "touch", "keys" })
  for i = 1, g.int(2, 7) do
    local n = { label = "n" .. i, z = g.pick({ -1, 0, 0, 1 }), gz = g.pick({ 0, 0, 1, -1 }), children = {} }
    model.arrivals = model.arrivals + 1
    n.arrival = model.arrivals
    if kind ~= "custom" and g.chance(0.5) then n.layer = { node = n } end
    local h = n.layer and cc.Layer:create() or cc.Node:create()
    if n.gz ~= 0 then h:setGlobalZOrder(n.gz) end
    if i > 1 and g.chance(0.6) then
      n.parent = nodes[g.int(1, i - 1)]
      hostNodes[n.parent]:addChild(h, n.z)
      table.insert(n.parent.children, n)
    elseif g.chance(0.1) then
      n.off = true  -- made, never added: not running
      table.insert(model.top, n)
    elseif g.chance(0.1) and not director:getNotificationNode() then
      n.notification = true  -- runs outside the running scene
      director:setNotificationNode(h)
    else
      container:addChild(h, n.z)
      table.insert(model.top, n)
    end
    nodes[i], hostNodes[n] = n, h
  end
  local function running(n)
    local root = n
    while root.parent do root = root.parent end
    return root.notification or on_scene(n, model.top)
  end

  local log, calls = {}, 0
  local acts = {}  -- by call number: function(event, host) run on both sides
  local answers = {}
  -- Replies of the handlers; a touch's began counts as claimed for true and for a number (or
  -- numeric text) whose integer part is not 0.
  local REPLIES = { { true, true }, { true, true }, { true, true }, { false, false }, { nil, false },
                    { 1, true }, { 2, true }, { -1, true }, { 0, false }, { 0.5, false },
                    { 1.9, true }, { "1", true }, { "0", false }, { "x", false }, { {}, false } }
  local claims = {}
  for k = 1, 400 do
    local reply = g.pick(REPLIES)
    answers[k], claims[k] = reply[1], reply[2]
  end

  -- Listeners: {label, node or nil, priority, order, enabled, paused, registered, host}.
  local count = 0
  local function heard(l, event, touch, mark)
    calls = calls + 1
    local k = calls
    log[#log + 1] = l.label .. (mark or "") .. (touch or "")
    if acts[k] then acts[k](event, true, l) end
    return answers[k]
  end
  local function model_heard(l, event, touch)
    if l.keypadOf then
      if not l.keypadOf.keypad then return false end
      event = nil
    elseif l.layer then
      if not l.layer.handler then return false end
      event = nil  -- a layer's handler gets no event to stop
    end
    if l.silent then return false end
    model.calls = (model.calls or 0) + 1
    local k = model.calls
    model.log[#model.log + 1] = l.label .. (l.mark or "") .. (touch or "")
    if acts[k] then acts[k](event, false, l) end
    return claims[k]
  end

  local kinds = { "custom", "custom", "one", "one", "all" }
  -- Handlers by kind: 37 custom, 40-43 one by one, 44-47 all at once. Each logs the listener's
  -- label with the mark it was made with.
  local KINDS = { custom = { [37] = "" }, one = { [40] = "b", [41] = "m", [42] = "e", [43] = "c" },
                  all = { [44] = "B", [45] = "M", [46] = "E", [47] = "C" }, keys = { [38] = "d", [39] = "u" } }
  local function handler(l, kind, name, mark)
    if kind == 37 then return function(event) return heard(l, event, nil, mark) end end
    if kind == 38 or kind == 39 then
      return function(code, event) return heard(l, event, " " .. name .. code, mark) end
    end
    if kind <= 43 then
      return function(touch, event) return heard(l, event, " " .. name .. touch:getId(), mark) end
    end
    return function(touches, event)
      local ids = {}
      for i, t in ipairs(touches) do ids[i] = t:getId() end
      return heard(l, event, " " .. name .. table.concat(ids, ","), mark)
    end
  end
  -- Replaces the listener's handlers (heard at once, also within the event under way), or drops
  -- them (nothing is called; a touch's began counts as refused).
  local function rehandle(l, mark, host)
    if not host then
      l.mark, l.silent = mark, mark == nil
      return
    end
    local manager = ScriptHandlerMgr:getInstance()
    for kind, name in pairs(KINDS[l.kind]) do
      if mark then manager:registerScriptHandler(l.host, handler(l, kind, name, mark), kind)
      else manager:unregisterScriptHandler(l.host, kind) end
    end
  end

  local function new_listener(kind)
    count = count + 1
    local l = { label = "l" .. count, kind = kind, enabled = true }
    if kind == "custom" then
      l.name = g.chance(0.9) and "m" or "other"  -- another event: never heard
      l.host = cc.EventListenerCustom:create(l.name, handler(l, 37, "", ""))
    elseif kind == "keys" then
      l.host = cc.EventListenerKeyboard:create()
      for k, name in pairs(KINDS.keys) do l.host:registerScriptHandler(handler(l, k, name, ""), k) end
    elseif kind == "one" then
      l.host = cc.EventListenerTouchOneByOne:create()
      l.swallow = g.chance(0.5)
      l.host:setSwallowTouches(l.swallow)
      l.claims = {}
      for k, name in pairs(KINDS.one) do l.host:registerScriptHandler(handler(l, k, name, ""), k) end
    else
      l.host = cc.EventListenerTouchAllAtOnce:create()
      for k, name in pairs(KINDS.all) do l.host:registerScriptHandler(handler(l, k, name, ""), k) end
    end
    l.host:retain()  -- the test keeps every listener to add it again
    return l
  end
  local all = {}

  -- Layers: the touch handler and settings of each, and the listener built from them.
  local PHASE = { began = "b", moved = "m", ended = "e", cancelled = "c" }
  local function layer_handler(n)
    return function(phase, a, b)
      local said
      if type(a) == "table" then
        local ids = {}
        for i = 3, #a, 3 do ids[#ids + 1] = a[i] end
        said = " " .. PHASE[phase]:upper() .. table.concat(ids, ",")
      else
        said = string.format(" %s(%g,%g)", PHASE[phase], a, b)
      end
      return heard({ label = n.label }, nil, said)
    end
  end
  local add, remove
  local function layer_build(L, on)
    L.enabled = on
    if L.current then remove(L.current, false); L.current = nil end
    if on then
      local e = { label = L.node.label, layer = L, kind = (L.mode or 0) ~= 0 and "one" or "all",
                  swallow = L.swallow or false, claims = {}, enabled = true }
      all[#all + 1] = e
      L.current = e
      local priority = L.priority or 0
      add(e, priority == 0 and L.node or nil, priority, false)
    end
  end
  local function layer_rebuild(L) if L.enabled then layer_build(L, false); layer_build(L, true) end end
  -- One of the layer functions with its arguments, on the host or the model.
  local function layer_call(n, what, args, host)
    if host then
      local h = hostNodes[n]
      if what == "registerScriptTouchHandler" then
        h:registerScriptTouchHandler(layer_handler(n), unpack(args, 1, args.n))
      elseif what == "registerScriptKeypadHandler" then
        h:registerScriptKeypadHandler(function(word) return heard({ label = n.label }, nil, " k" .. (word or "-")) end)
      else
        h[what](h, unpack(args, 1, args.n))
      end
      return
    end
    local L = n.layer
    if what == "setKeyboardEnabled" then
      -- The listener last built stays stored when switched off, out of the dispatcher.
      if L.keys then remove(L.keys, false) end
      if args[1] then
        L.keys = { label = n.label, keypadOf = L, kind = "keys", enabled = true }
        all[#all + 1] = L.keys
        add(L.keys, n, 0, false)
      end
    elseif what == "registerScriptKeypadHandler" then
      L.keypad = true
    elseif what == "unregisterScriptKeypadHandler" then
      if L.keys then remove(L.keys, false) end
      L.keypad = nil
    elseif what == "registerScriptTouchHandler" then
      local multi, priority, swallow = false, 0, true
      if args.n >= 1 then multi = args[1] and true or false end
      if args.n >= 2 then priority = args[2] end
      if args.n >= 3 then swallow = args[3] and true or false end
      local mode = multi and 0 or 1
      local storedMode, storedPriority, storedSwallow = L.mode or 0, L.priority or 0, L.swallow or false
      if mode ~= storedMode then L.mode = mode; layer_rebuild(L) end
      if priority ~= storedPriority then L.priority = priority; layer_rebuild(L) end
      if swallow ~= storedSwallow then L.swallow = swallow; layer_rebuild(L) end
      L.handler = true
    elseif what == "setTouchEnabled" then
      layer_build(L, args[1])
    elseif what == "setTouchMode" then
      if args[1] ~= (L.mode or 0) then L.mode = args[1]; layer_rebuild(L) end
    elseif what == "setSwallowsTouches" then
      if args[1] ~= (L.swallow or false) then L.swallow = args[1]; layer_rebuild(L) end
    elseif what == "unregisterScriptTouchHandler" then
      if L.current then remove(L.current, false) end
      L.handler = nil
    end
  end
  local function random_layer_call(n)
    if kind == "keys" then
      local which = g.int(1, 4)
      if which <= 2 then return "setKeyboardEnabled", { n = 1, g.chance(0.7) } end
      if which == 3 then return "registerScriptKeypadHandler", { n = 0 } end
      return "unregisterScriptKeypadHandler", { n = 0 }
    end
    local which = g.int(1, 6)
    if which <= 2 then
      local args = { n = g.int(0, 3) }
      args[1], args[2], args[3] = g.chance(0.4), g.pick({ 0, 0, -3, 2 }), g.chance(0.5)
      return "registerScriptTouchHandler", args
    elseif which == 3 then
      return "setTouchEnabled", { n = 1, g.chance(0.7) }
    elseif which == 4 then
      return "setTouchMode", { n = 1, g.int(0, 1) }
    elseif which == 5 then
      return "setSwallowsTouches", { n = 1, g.chance(0.5) }
    end
    return "unregisterScriptTouchHandler", { n = 0 }
  end

  -- Adds on both sides: additions made while events are dispatched join after the outermost one.
  function add(l, node, priority, host)
    if host then
      if node then dispatcher:addEventListenerWithSceneGraphPriority(l.host, hostNodes[node])
      else dispatcher:addEventListenerWithFixedPriority(l.host, priority) end
      return
    end
    if l.registered then return end
    l.registered, l.node, l.priority = true, node, node and 0 or priority
    model.order = model.order + 1
    l.order = model.order
    l.paused = false
    if model.depth > 0 then model.pending[#model.pending + 1] = l else model.listeners[#model.listeners + 1] = l end
  end
  function remove(l, host)
    if host then dispatcher:removeEventListener(l.host) return end
    if not l.registered then return end
    l.registered = false
    for _, list in ipairs({ model.listeners, model.pending }) do
      for i, x in ipairs(list) do if x == l then table.remove(list, i) break end end
    end
  end
  local function commit()
    if model.depth == 0 then
      for _, l in ipairs(model.pending) do model.listeners[#model.listeners + 1] = l end
      model.pending = {}
    end
  end

  -- The model's order for one kind of listener.
  local function ordered(kind)
    local number = draw_numbers(model.top)
    local list = {}
    for _, l in ipairs(model.listeners) do
      if l.kind == kind and l.name ~= "other" and (not l.node or running(l.node)) then
        list[#list + 1] = l
      end
    end
    local function band(l) return l.node and 1 or (l.priority < 0 and 0 or 2) end
    table.sort(list, function(a, b)
      if band(a) ~= band(b) then return band(a) < band(b) end
      -- Nodes outside the scene (the notification node) after those of the scene.
      if a.node and b.node and (number[a.node] or 0) ~= (number[b.node] or 0) then
        return (number[a.node] or 0) > (number[b.node] or 0)
      end
      if not a.node and a.priority ~= b.priority then return a.priority < b.priority end
      return a.order < b.order
    end)
    return list
  end
  local function live(l) return l.registered and l.enabled and not l.paused end

  -- The event is looked at after each call: an event object dispatched again after it was
  -- stopped still reaches the first listener.
  local dispatch_custom
  function dispatch_custom(event)
    if model.disabled then return end
    event = event or { stopped = false }
    local list = ordered("custom")
    model.depth = model.depth + 1
    for _, l in ipairs(list) do
      if live(l) then
        model_heard(l, event)
        if event.stopped then break end
      end
    end
    model.depth = model.depth - 1
    commit()
  end

  local manager_heard
  -- The node touch system: one touch-enabled node covering the whole window, its touches from an
  -- all-at-once listener of fixed priority -1 that hears what the listeners before it leave.
  -- Its "EventDispatcher" accepts true and numbers whose integer part is 1.
  local function node_accepts(v)
    if v == true then return true end
    local n = type(v) ~= "table" and tonumber(v) or nil
    return n ~= nil and (n >= 0 and math.floor(n) or math.ceil(n)) == 1
  end
  local touchNode  -- {node, mode, entry, ids, target}
  local NAMES = { [0] = "began", "moved", "ended", "cancelled", "added", "removed" }
  -- One touch: its place; all touches: their ids.
  local function node_heard(kind, phase, touches, one)
    local what
    if one then
      what = string.format("(%g,%g)", touches[1].x, touches[1].y)
    else
      local ids = {}
      for i, t in ipairs(touches) do ids[i] = t.id end
      table.sort(ids)
      what = table.concat(ids, ",")
    end
    model.calls = (model.calls or 0) + 1
    local k = model.calls
    model.log[#model.log + 1] = string.format("T %s %d %s", NAMES[kind], phase, what)
    if acts[k] then acts[k](nil, false, {}) end
    return node_accepts(answers[k])
  end
  local function node_deliver(kind, touches)
    local target = touchNode.target
    if not target then return end
    if not running(touchNode.node) then touchNode.target = nil return end
    if target.mode == 1 then
      local tracked
      for _, t in ipairs(touches) do if t.id == target.tracked then tracked = t end end
      if not tracked or kind == 4 then return end
      local k = kind == 5 and 2 or kind
      node_heard(k, 3, { tracked }, true)
      node_heard(k, 2, { tracked }, true)
      if kind == 5 then touchNode.target = nil end
    else
      node_heard(kind, 3, touches)
      node_heard(kind, 2, touches)
    end
  end
  function manager_heard(phase, touches)
    local m = touchNode
    if phase == "began" then
      -- A touch counted down that the window no longer has down has ended unheard.
      if next(m.ids) then
        for id in pairs(m.ids) do
          local beginning = false
          for _, t in ipairs(touches) do beginning = beginning or t.id == id end
          if not model.down[id] or beginning then m.ids[id] = nil end
        end
        if not next(m.ids) then m.target = nil end
      end
      for _, t in ipairs(touches) do m.ids[t.id] = true end
      if m.target then return node_deliver(4, touches) end
      if not running(m.node) then return end
      local x = m.node
      while x do
        if x.hidden then return end
        x = x.parent
      end
      if m.mode == 1 then
        if node_heard(0, 3, { touches[1] }, true) then
          node_heard(0, 2, { touches[1] }, true)
          m.target = { mode = 1, tracked = touches[1].id }
        end
      else
        node_heard(0, 3, touches)
        node_heard(0, 2, touches)
        m.target = { mode = 0 }
      end
    elseif phase == "moved" then
      node_deliver(1, touches)
    elseif phase == "ended" then
      for _, t in ipairs(touches) do m.ids[t.id] = nil end
      if next(m.ids) then
        node_deliver(5, touches)
      else
        node_deliver(2, touches)
        m.target = nil
      end
    else
      node_deliver(3, touches)
      m.target, m.ids = nil, {}
    end
  end

  -- A one-by-one listener hears the touch's id; a layer's single-touch handler its place.
  local dispatch_touch
  local function said(l, letter, t)
    if l.layer then return string.format(" %s(%g,%g)", letter, t.x, t.y) end
    return " " .. letter .. t.id
  end

  function dispatch_touch(phase, touches)
    if model.disabled then return end
    local one, allAtOnce = ordered("one"), ordered("all")
    local event = { stopped = false }
    model.depth = model.depth + 1
    -- A touch beginning or gone takes every claim on its id with it.
    -- A claim is on one touch: the finger down under an id since its last began, heard or not.
    local function drop_claims(id) for _, l in ipairs(all) do if l.claims then l.claims[id] = nil end end end
    local remaining = {}
    for _, t in ipairs(touches) do
      local swallowed = false
      for _, l in ipairs(one) do
        if event.stopped or swallowed then break end
        if live(l) then
          local claimed = false
          if phase == "began" then
            if model_heard(l, event, said(l, "b", t)) and l.registered then l.claims[t.id] = model.serial[t.id]; claimed = true end
          elseif l.claims[t.id] == model.serial[t.id] then
            claimed = true
            if phase == "moved" then
              model_heard(l, event, said(l, "m", t))
            else
              model_heard(l, event, said(l, phase == "ended" and "e" or "c", t))
              l.claims[t.id] = nil
            end
          end
          if claimed and l.registered and l.swallow then swallowed = true end
        end
      end
      if not swallowed then remaining[#remaining + 1] = t end
      if phase == "ended" or phase == "cancelled" then drop_claims(t.id) end
    end
    if #remaining > 0 then
      local ids = {}
      for i, t in ipairs(remaining) do ids[i] = t.id end
      local letter = ({ began = "B", moved = "M", ended = "E", cancelled = "C" })[phase]
      for _, l in ipairs(allAtOnce) do
        if event.stopped then break end
        if live(l) then
          if l.manager then manager_heard(phase, remaining) else model_heard(l, event, " " .. letter .. table.concat(ids, ",")) end
        end
      end
    end
    model.depth = model.depth - 1
    commit()
  end

  -- A key: the keyboard listeners hear it pressed and released; a layer's keypad handler hears
  -- it released, with a word for the back and menu keys.
  local function dispatch_keys(code, pressed)
    if model.disabled then return end
    local event = { stopped = false }
    local list = ordered("keys")
    model.depth = model.depth + 1
    for _, l in ipairs(list) do
      if live(l) then
        if l.keypadOf then
          if not pressed then
            model_heard(l, event, " k" .. (code == 7 and "backClicked" or code == 18 and "menuClicked" or "-"))
          end
        else
          model_heard(l, event, " " .. (pressed and "d" or "u") .. code)
        end
        if event.stopped then break end
      end
    end
    model.depth = model.depth - 1
    commit()
  end

  -- Random changes, made on both sides.
  local function random_change(inside)
    local which = inside and g.int(1, 11) or g.int(1, 13)
    if inside and which >= 6 then which = which + 5 end
    if which == 13 or which == 16 then
      -- Listeners removed by node (and what lies below it), by kind, by event name, or all of
      -- them (also the layers' and the node touch system's); those joining go too.
      local how, n, recursive = g.int(1, 12), g.pick(nodes), g.chance(0.5)
      local kindOf = g.pick({ "one", "all", "keys", "custom" })
      return function(_, host)
        if host then
          if how <= 5 then dispatcher:removeEventListenersForTarget(hostNodes[n], recursive)
          elseif how <= 9 then
            dispatcher:removeEventListenersForType(({ one = 1, all = 2, keys = 3, custom = 8 })[kindOf])
          elseif how <= 11 then dispatcher:removeCustomEventListeners("m")
          else dispatcher:removeAllEventListeners() end
          return
        end
        local function under(x) while x do if x == n then return true end x = recursive and x.parent end end
        local gone = {}
        for _, list in ipairs({ model.listeners, model.pending }) do
          for _, l in ipairs(list) do
            local hit
            if how <= 5 then hit = l.node and under(l.node)
            elseif how <= 9 then hit = kindOf ~= "custom" and l.kind == kindOf  -- custom ones go by name
            elseif how <= 11 then hit = l.kind == "custom" and l.name == "m"
            else hit = true end
            if hit then gone[#gone + 1] = l end
          end
        end
        for _, l in ipairs(gone) do remove(l, false) end
      end
    end
    if (which == 12 and not inside) or which == 15 then
      -- The dispatcher switched off (an event under way goes on) or on again.
      local on = g.chance(inside and 0.3 or 0.6)
      return function(_, host)
        if host then dispatcher:setEnabled(on) else model.disabled = not on end
      end
    end
    if which == 11 or which == 13 then
      local layers = {}
      for _, n in ipairs(nodes) do if n.layer then layers[#layers + 1] = n end end
      if #layers == 0 then return function() end end
      local n = g.pick(layers)
      local what, args = random_layer_call(n)
      return function(_, host) layer_call(n, what, args, host) end
    end
    local l = #all > 0 and g.pick(all) or nil
    if l and not l.host then l = nil end  -- a layer's listener is the layer's own business
    if which >= 12 then
      -- The listener being called removes itself, or adds a listener of its kind.
      local node = g.chance(0.5) and g.pick(nodes) or nil
      local priority = g.pick({ -2, -1, 1, 2 })
      local made  -- made by the host side's call, added by both
      return function(_, host, caller)
        if not caller.host then return end  -- a layer's handler: the layer's own
        if which == 12 then return remove(caller, host) end
        if host then
          made = new_listener(caller.kind)
          all[#all + 1] = made
        end
        add(made, node, priority, host)
      end
    elseif which == 1 and l and g.chance(0.3) then
      local mark = g.pick({ "*", "**", "", false })
      return function(_, host) rehandle(l, mark or nil, host) end
    elseif which == 1 and l then
      return function(_, host) remove(l, host) end
    elseif which == 2 and l and not l.removedForGood then
      local node = g.chance(0.6) and g.pick(nodes) or nil
      local priority = g.pick({ -2, -1, 1, 2 })
      return function(_, host) add(l, node, priority, host) end
    elseif which == 3 and l then
      local on = g.chance(0.5)
      return function(_, host) if host then l.host:setEnabled(on) else l.enabled = on end end
    elseif which == 4 then
      return function(event, host)
        if not event then return end  -- between events: nothing to stop
        if host then event:stopPropagation() else event.stopped = true end
      end
    elseif which == 5 and l then
      local priority = g.pick({ -2, -1, 1, 2 })
      return function(_, host)
        if host then dispatcher:setPriority(l.host, priority)
        elseif l.registered and not l.node then
          -- Only a listener that has joined: one added during an event is not found yet.
          for _, x in ipairs(model.listeners) do if x == l then l.priority = priority end end
        end
      end
    elseif which == 6 and not inside then
      local n = g.pick(nodes)
      local paused = g.chance(0.5)
      return function(_, host)
        if host then
          if paused then dispatcher:pauseEventListenersForTarget(hostNodes[n])
          else dispatcher:resumeEventListenersForTarget(hostNodes[n]) end
        else
          for _, x in ipairs(model.listeners) do if x.node == n then x.paused = paused end end
        end
      end
    elseif which == 7 and g.chance(0.3) then
      -- Hidden or shown: listeners hear as before; the node touch system skips hidden nodes.
      local n, visible = g.pick(nodes), g.chance(0.5)
      return function(_, host) if host then hostNodes[n]:setVisible(visible) else n.hidden = not visible end end
    elseif which == 7 then
      local n, gz = g.pick(nodes), g.int(-1, 1)
      return function(_, host) if host then hostNodes[n]:setGlobalZOrder(gz) else n.gz = gz end end
    elseif which == 8 then
      local n, z = g.pick(nodes), g.int(-1, 1)
      return function(_, host)
        if host then hostNodes[n]:setLocalZOrder(z)
        elseif n.z ~= z then
          n.z = z
          model.arrivals = model.arrivals + 1
          n.arrival = model.arrivals
        end
      end
    elseif which == 9 then
      -- A top node leaves the scene or enters it: its listeners and those below it pause with it
      -- and resume with it (also those paused on their own).
      local n = g.pick(nodes)
      while n.parent do n = n.parent end
      if n.notification then return function() end end
      return function(_, host)
        if host then
          local h = hostNodes[n]
          if n.off then
            container:addChild(h, n.z)
            if n.held then h:release(); n.held = false end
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
        local function under(x) while x do if x == n then return true end x = x.parent end end
        for _, l in ipairs(model.listeners) do if l.node and under(l.node) then l.paused = n.off end end
      end
    elseif which == 10 then
      -- Listeners paused or resumed for a node and every node below it.
      local n, paused = g.pick(nodes), g.chance(0.5)
      return function(_, host)
        if host then
          if paused then dispatcher:pauseEventListenersForTarget(hostNodes[n], true)
          else dispatcher:resumeEventListenersForTarget(hostNodes[n], true) end
          return
        end
        local function under(x) while x do if x == n then return true end x = x.parent end end
        for _, l in ipairs(model.listeners) do if l.node and under(l.node) then l.paused = paused end end
      end
    end
    return function() end
  end

  local touchNodeAt = kind == "touch" and g.chance(0.8) and g.int(1, 4) or nil
  for i = 1, g.int(3, 9) do
    local plain = {}  -- a layer's touch functions are its own
    for _, n in ipairs(nodes) do if not n.layer then plain[#plain + 1] = n end end
    if i == touchNodeAt and #plain > 0 then
      -- Enabled now: its manager's listener joins the dispatcher among these.
      local n = g.pick(plain)
      touchNode = { node = n, mode = g.int(0, 1), ids = {} }
      local h = hostNodes[n]
      h:setContentSize({ width = 400, height = 400 })
      h:setTouchMode(touchNode.mode)
      h:setTouchEnabled(true)
      touchNode.entry = { label = "manager", kind = "all", manager = true, enabled = true }
      add(touchNode.entry, nil, -1, false)
      cc.Node.EventDispatcher = function(_, phase, ev)
        local what
        if ev.mode == 1 then
          what = string.format("(%g,%g)", ev.x, ev.y)
        else
          local ids = {}
          for id in pairs(ev.points) do ids[#ids + 1] = tonumber(id) end
          table.sort(ids)
          what = table.concat(ids, ",")
        end
        return heard({ label = "T" }, nil, string.format(" %s %d %s", ev.name, phase, what))
      end
    end
    local l = new_listener(kind == "touch" and g.pick(kinds) or kind)
    all[#all + 1] = l
    local node = g.chance(0.6) and g.pick(nodes) or nil
    local priority = g.pick({ -2, -1, 1, 2, 3 })
    add(l, node, priority, true)
    add(l, node, priority, false)
    if g.chance(0.15) then l.host:setEnabled(false); l.enabled = false end
  end
  -- Layers begin with a few settings and maybe a handler.
  for _, n in ipairs(nodes) do
    if n.layer then
      for _ = 1, g.int(1, 3) do
        local what, args = random_layer_call(n)
        if g.chance(0.5) then
          what, args = kind == "keys" and "setKeyboardEnabled" or "setTouchEnabled", { n = 1, true }
        end
        layer_call(n, what, args, true)
        layer_call(n, what, args, false)
      end
    end
  end
  -- Changes from inside the calls; nested custom events only where nothing is re-prioritised
  -- inside (a nested event sorts again what the outer one walks).
  local nested = kind == "custom" and g.chance(0.5)
  local hostNested = false
  for k = 1, 400 do
    if g.chance(0.08) then
      if nested and g.chance(0.3) then
        acts[k] = function(_, host)
          if (host and hostNested) or (not host and model.depth > 1) then return end
          if host then
            hostNested = true
            dispatcher:dispatchCustomEvent("m")
            hostNested = false
          else
            dispatch_custom()
          end
        end
      else
        local act = random_change(true)
        if nested and g.chance(0.5) then act = function() end end
        acts[k] = act
      end
    end
  end

  -- Events.
  local down, reused = {}, nil
  model.down, model.serial = down, {}
  for step = 1, g.int(4, 12) do
    local from = #log + 1
    local what
    if kind == "keys" then
      local code, pressed = g.pick({ 7, 18, 30 }), g.chance(0.5)
      what = "key " .. code
      luarun.key(code, pressed)
      dispatch_keys(code, pressed)
    elseif kind == "custom" then
      what = "custom"
      if g.chance(0.3) then
        -- One event object dispatched again and again: once stopped, it stays stopped.
        if not reused then
          reused = { host = cc.EventCustom:new("m"), stopped = false }
          reused.host:retain()
        end
        dispatcher:dispatchEvent(reused.host)
        dispatch_custom(reused)
      else
        dispatcher:dispatchCustomEvent("m")
        dispatch_custom()
      end
    else
      local ids = {}
      for id = 0, 1 do if down[id] then ids[#ids + 1] = id end end
      local phase
      if #ids == 0 then phase = "began" else phase = g.pick({ "began", "moved", "moved", "ended", "ended", "cancelled" }) end
      local touches = {}
      if phase == "began" then
        for id = 0, 1 do
          if not down[id] and (#touches == 0 or g.chance(0.3)) then
            down[id] = true
            model.serial[id] = (model.serial[id] or 0) + 1
            touches[#touches + 1] = { id = id, x = g.int(0, 100), y = g.int(0, 100) }
          end
        end
        if #touches == 0 then phase = "moved" end
      end
      if phase ~= "began" then
        for _, id in ipairs(ids) do
          if phase == "cancelled" or g.chance(0.6) or #touches == 0 and id == ids[#ids] then
            touches[#touches + 1] = { id = id, x = g.int(0, 100), y = g.int(0, 100) }
            if phase == "ended" or phase == "cancelled" then down[id] = nil end
          end
        end
      end
      what = phase
      local inject = {}
      for i, t in ipairs(touches) do inject[i] = { id = t.id, x = t.x, y = height - t.y } end
      luarun.touch(phase, inject)
      dispatch_touch(phase, touches)
    end
    for k = from, math.max(#log, #model.log) do
      if log[k] ~= model.log[k] then
        error(string.format("seed %d, event %d (%s):\n  got:  %s\n  want: %s", seed, step, what,
                            table.concat(log, " ", from), table.concat(model.log, " ", from)))
      end
    end
    if g.chance(0.5) then
      local change = random_change(false)
      change(nil, true)
      change(nil, false)
    end
  end
  for k in pairs(acts) do acts[k] = nil end  -- what follows changes nothing
  dispatcher:setEnabled(true)
  -- Lift the fingers left down, then let everything go.
  local rest = {}
  for id = 0, 1 do if down[id] then rest[#rest + 1] = { id = id, x = 0, y = height } end end
  if #rest > 0 then luarun.touch("ended", rest) end
  for _, l in ipairs(all) do
    if l.host then
      dispatcher:removeEventListener(l.host)
      l.host:release()
    end
  end
  for _, n in ipairs(nodes) do
    if n.layer then
      hostNodes[n]:setTouchEnabled(false)
      hostNodes[n]:unregisterScriptTouchHandler()
      hostNodes[n]:setKeyboardEnabled(false)
      hostNodes[n]:unregisterScriptKeypadHandler()
    end
  end
  if touchNode then
    hostNodes[touchNode.node]:removeTouchEvent()
    cc.Node.EventDispatcher = nil
  end
  container:removeFromParent()
  director:setNotificationNode(nil)
  if reused then reused.host:release() end
  for _, n in ipairs(nodes) do if n.held then hostNodes[n]:release() end end
  return #log
end

local total = 0
for seed = 1, SEEDS do total = total + run_seed(seed) end
assert(total > SEEDS * 10, "the seeds make calls: " .. total)
