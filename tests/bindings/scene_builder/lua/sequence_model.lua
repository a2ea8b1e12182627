-- Seeded random scene-builder documents against a plain model of the animation manager (run with
-- --frames 150): every document plays one of its sequences from frame 0; each frame, every
-- node's position, scale, rotation, opacity, colour and visibility is compared with the model's
-- value of the running sequence (its first key frames set at once, a delay up to the first key
-- frame's time, each span eased by the easing of the key frame it leaves, what the sequence does
-- not animate back at the document's value), and the key-frame callbacks, sequence ends and
-- chained sequences are compared by frame and order; the outlets and callbacks the document names
-- on its owner and on its controller are compared as the reader and the manager list them. A
-- failure names its seed, frame and node.
local t = require("harness")
local seeded = require("seeded")
local ffi = require("ffi")

local function single(x) return tonumber(ffi.new("float", x)) end
local DT = single(1 / 60)
local FRAMES = 140

local function byte(x) return math.max(0, math.min(255, x < 0 and math.ceil(x) or math.floor(x))) end

-- The easing curves by number, with their option.
local function bounce(x)
  if x < 1 / 2.75 then return 7.5625 * x * x end
  if x < 2 / 2.75 then x = x - 1.5 / 2.75 return 7.5625 * x * x + 0.75 end
  if x < 2.5 / 2.75 then x = x - 2.25 / 2.75 return 7.5625 * x * x + 0.9375 end
  x = x - 2.625 / 2.75
  return 7.5625 * x * x + 0.984375
end
local function elastic_in(x, period)
  if x == 0 or x == 1 then return x end
  x = x - 1
  return -(2 ^ (10 * x)) * math.sin((x - period / 4) * math.pi * 2 / period)
end
local function elastic_out(x, period)
  if x == 0 or x == 1 then return x end
  return 2 ^ (-10 * x) * math.sin((x - period / 4) * math.pi * 2 / period) + 1
end
local BACK = 1.70158
local ease = {
  [1] = function(x) return x end,
  [2] = function(x, rate) return x ^ rate end,
  [3] = function(x, rate) return x ^ (1 / rate) end,
  [4] = function(x, rate)
    x = x * 2
    if x < 1 then return 0.5 * x ^ rate end
    return 1 - 0.5 * (2 - x) ^ rate
  end,
  [5] = elastic_in,
  [6] = elastic_out,
  [7] = function(x, period)
    if x == 0 or x == 1 then return x end
    x = x * 2 - 1
    local s = period / 4
    if x < 0 then return -0.5 * 2 ^ (10 * x) * math.sin((x - s) * math.pi * 2 / period) end
    return 2 ^ (-10 * x) * math.sin((x - s) * math.pi * 2 / period) * 0.5 + 1
  end,
  [8] = function(x) return 1 - bounce(1 - x) end,
  [9] = bounce,
  [10] = function(x)
    if x < 0.5 then return (1 - bounce(1 - x * 2)) * 0.5 end
    return bounce(x * 2 - 1) * 0.5 + 0.5
  end,
  [11] = function(x) return x * x * ((BACK + 1) * x - BACK) end,
  [12] = function(x) x = x - 1 return x * x * ((BACK + 1) * x + BACK) + 1 end,
  [13] = function(x)
    local o = BACK * 1.525
    x = x * 2
    if x < 1 then return x * x * ((o + 1) * x - o) / 2 end
    x = x - 2
    return x * x * ((o + 1) * x + o) / 2 + 1
  end,
}
local function eased(kf, x)
  local opt = kf.opt or 0
  if kf.easing >= 2 and kf.easing <= 4 then return ease[kf.easing](x, opt ~= 0 and opt or 3) end
  if kf.easing >= 5 and kf.easing <= 7 then return ease[kf.easing](x, opt ~= 0 and opt or 0.3) end
  return ease[kf.easing](x)
end

-- Each property: a random value, its document form, the node's value read back, whether it is a
-- byte value, and how it goes between key frames ("lerp" or "step": set at the later key frame).
local props = {
  { name = "position", make = function(g) return { g.int(-200, 200), g.int(-200, 200) } end,
    read = function(n) return { n:getPositionX(), n:getPositionY() } end },
  { name = "scale", make = function(g)
      local x = g.int(-20, 20) / 10
      return { x, g.chance(0.3) and x or g.int(-20, 20) / 10 }
    end,
    read = function(n) return { n:getScaleX(), n:getScaleY() } end },
  { name = "rotation", make = function(g) return { g.int(-360, 360) } end,
    read = function(n) return { n:getRotation() } end },
  { name = "skew", make = function(g) return { g.int(-60, 60), g.int(-60, 60) } end,
    read = function(n) return { n:getSkewX(), n:getSkewY() } end },
  { name = "opacity", bytes = true, make = function(g) return { g.int(0, 255) } end,
    read = function(n) return { n:getOpacity() } end },
  { name = "color", bytes = true,
    make = function(g) return { g.int(0, 255), g.int(0, 255), g.int(0, 255) } end,
    read = function(n) local c = n:getColor() return { c.r, c.g, c.b } end },
  { name = "visible", step = true, make = function(g) return { g.int(0, 1) } end,
    form = function(v) return v[1] == 1 end,
    read = function(n) return { n:isVisible() and 1 or 0 } end },
}

local json = require("json_text").encode

local function form(prop, v)
  if prop.form then return prop.form(v) end
  -- (a scale the same both ways may be written as one number)
  if prop.name == "scale" and v[1] == v[2] then return v[1] end
  return #v == 1 and v[1] or v
end

-- Times half-way between frames, so that no event is a matter of rounding.
local function half_frame(g, lo, hi) return (g.int(lo, hi) + 0.5) / 60 end

local function make_document(seed, g)
  local doc = { nodes = {}, sequences = {} }
  local count = g.int(1, 3)
  for s = 1, count do
    doc.sequences[s] = { name = "seq" .. s, id = s - 1, duration = half_frame(g, 5, 40),
                         chained = g.chance(0.6) and g.int(0, count - 1) or -1, callbacks = {} }
    local seq = doc.sequences[s]
    for c = 1, g.int(0, 3) do
      -- before the end's frame, so that a chained sequence never cuts it
      seq.callbacks[c] = { time = half_frame(g, 0, math.floor(seq.duration * 60) - 1),
                           name = string.format("cb%d_%d", s, c), target = g.int(1, 2) }
    end
    -- in time order, as the editor writes them
    table.sort(seq.callbacks, function(a, b) return a.time < b.time end)
  end
  local children = {}
  for n = 1, g.int(1, 3) do
    local node = { name = "n" .. n, base = {}, anim = {} }
    local json_node = { class = "Node", name = node.name, animatedProperties = {} }
    -- Outlets and callbacks named on the owner (1) or on the document (2), or none.
    local outlet, selector = g.int(0, 2), g.int(0, 2)
    if outlet > 0 then
      node.outlet = { name = "out_" .. node.name, target = outlet }
      json_node.outlet, json_node.outletTarget = node.outlet.name, outlet
    end
    if selector > 0 then
      node.selector = { name = "on_" .. node.name, target = selector, events = g.int(0, 511) }
      json_node.selector, json_node.selectorTarget = node.selector.name, selector
      json_node.controlEvents = node.selector.events
    end
    for _, prop in ipairs(props) do
      if g.chance(0.5) then
        node.base[prop.name] = prop.make(g)
        json_node[prop.name] = form(prop, node.base[prop.name])
      end
    end
    for _, seq in ipairs(doc.sequences) do
      local by_prop = {}
      for _, prop in ipairs(props) do
        if g.chance(0.4) then
          local keys, time = {}, half_frame(g, 0, 10)
          for k = 1, g.int(1, 4) do
            keys[k] = { time = single(time), value = prop.make(g),
                        easing = g.int(0, 13), opt = g.pick({ 0, 0, 2, 0.5 }) }
            time = time + g.int(1, 20) / 60
          end
          by_prop[prop.name] = keys
        end
      end
      node.anim[seq.id] = by_prop
      local props_json = {}
      for name, keys in pairs(by_prop) do
        local list = {}
        for k, key in ipairs(keys) do
          local prop
          for _, p in ipairs(props) do if p.name == name then prop = p end end
          list[k] = { time = key.time, value = form(prop, key.value), easing = key.easing,
                      easingOpt = key.opt }
        end
        props_json[name] = list
      end
      if next(props_json) then json_node.animatedProperties[tostring(seq.id)] = props_json end
    end
    if not next(json_node.animatedProperties) then json_node.animatedProperties = nil end
    doc.nodes[n] = node
    children[n] = json_node
  end
  local seqs = {}
  for s, seq in ipairs(doc.sequences) do
    seqs[s] = { name = seq.name, id = seq.id, duration = seq.duration, chainedId = seq.chained,
                callbacks = seq.callbacks }
  end
  doc.file = string.format("%s/sequences_%d.json", os.getenv("TMPDIR") or "/tmp", seed)
  local out = assert(io.open(doc.file, "w"))
  -- Some documents play a sequence as they are read.
  doc.auto = g.chance(0.3) and g.int(0, count - 1) or -1
  out:write(json({ sequences = seqs, autoPlaySequenceId = doc.auto, documentControllerName = "Doc",
                   root = { class = "Layer", name = "root", contentSize = { 480, 320 },
                            children = children } }))
  out:close()
  return doc
end

-- The node's defaults, where the document gives no value.
local defaults = { position = { 0, 0 }, scale = { 1, 1 }, rotation = { 0 }, skew = { 0, 0 }, opacity = { 255 },
                   color = { 255, 255, 255 }, visible = { 1 } }

-- A property's value e seconds into a sequence (nil: not said at this moment).
local function value_at(prop, keys, e)
  if e < keys[1].time then return keys[1].value end
  for k = 1, #keys - 1 do
    local a, b = keys[k], keys[k + 1]
    if e < b.time then
      if prop.step or a.easing == 0 then return a.value end
      local p = eased(a, (e - a.time) / (b.time - a.time))
      local v = {}
      for i = 1, #a.value do
        local x = a.value[i] + (b.value[i] - a.value[i]) * p
        v[i] = x
        if prop.name == "color" and (x < 0 or x >= 256) then return nil end
      end
      return v
    end
  end
  return keys[#keys].value
end

local function show(v) return "{" .. table.concat(v, ", ") .. "}" end
-- Opacity and colour drop the fraction of the value between key frames (held to 0..255); a value
-- a hair from a whole number may fall either side of it.
local function differs(got, want, bytes)
  for i = 1, #want do
    if bytes then
      local x = want[i]
      local near = math.abs(x - math.floor(x + 0.5)) < 1e-3
      local whole = math.floor(x + 0.5)
      if got[i] ~= byte(x) and not (near and (got[i] == byte(whole) or got[i] == byte(whole - 1))) then
        return true
      end
    elseif math.abs(got[i] - want[i]) > 0.02 + 1e-3 * math.abs(want[i]) then
      return true
    end
  end
  return false
end

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local plays = {}
local only = tonumber(os.getenv("SEQ_SEED"))
for seed = only or 1, only or 40 do
  local g = seeded.generator(seed)
  local doc = make_document(seed, g)
  local reader = cc.CCBReader:new()
  local root = reader:load(doc.file)
  if only and os.getenv("SEQ_DUMP") then os.execute("cat " .. doc.file .. " >&2") end
  os.remove(doc.file)
  scene:addChild(root)
  local manager = reader:getActionManager()
  local play = { seed = seed, doc = doc, root = root, manager = manager, calls = {}, expected = {} }
  -- The owner's outlets and callbacks on the reader, the document's on its manager, in the
  -- document's order.
  local lists = { [1] = { reader, "Owner" }, [2] = { manager, "Document" } }
  for target, list in pairs(lists) do
    local from, side = list[1], list[2]
    local outlets, outlet_nodes, callbacks, callback_nodes, events = {}, {}, {}, {}, {}
    for _, node in ipairs(doc.nodes) do
      if node.outlet and node.outlet.target == target then
        outlets[#outlets + 1] = node.outlet.name
        outlet_nodes[#outlet_nodes + 1] = root:getChildByName(node.name)
      end
      if node.selector and node.selector.target == target then
        callbacks[#callbacks + 1] = node.selector.name
        callback_nodes[#callback_nodes + 1] = root:getChildByName(node.name)
        events[#events + 1] = node.selector.events
      end
    end
    local what = string.format("seed %d: %s ", seed, side)
    local function list(got, want, name)
      t.equal(#got, #want, what .. name .. " count")
      t.close(got, want, what .. name)
    end
    list(from["get" .. side .. "OutletNames"](from), outlets, "outlet names")
    list(from["get" .. side .. "CallbackNames"](from), callbacks, "callback names")
    list(from["get" .. side .. "CallbackControlEvents"](from), events, "callback control events")
    local got_outlets = from["get" .. side .. "OutletNodes"](from)
    local got_callbacks = from["get" .. side .. "CallbackNodes"](from)
    t.equal(#got_outlets, #outlet_nodes, what .. "outlet nodes")
    t.equal(#got_callbacks, #callback_nodes, what .. "callback nodes")
    for i, node in ipairs(outlet_nodes) do t.check(rawequal(got_outlets[i], node), what .. "outlet node " .. i) end
    for i, node in ipairs(callback_nodes) do t.check(rawequal(got_callbacks[i], node), what .. "callback node " .. i) end
  end
  -- The manager lists every callback key frame as "<target>:<name>"; each gets a function under
  -- that, or under its bare name, or none.
  local listed, want = manager:getKeyframeCallbacks(), {}
  for _, seq in ipairs(doc.sequences) do
    for _, cb in ipairs(seq.callbacks) do want[#want + 1] = cb.target .. ":" .. cb.name end
  end
  t.equal(#listed, #want, "key-frame callbacks listed")
  t.close(listed, want, "key-frame callbacks listed")
  play.bound = {}
  for _, name in ipairs(listed) do
    local how = g.pick({ "full", "full", "bare", "none" })
    if how ~= "none" then
      play.bound[name] = true
      manager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(function()
        play.calls[#play.calls + 1] = string.format("%s at %d", name, t.frame() - 1)
      end), how == "full" and name or name:match(":(.*)"))
    end
  end
  local first = g.pick(doc.sequences)
  play.seq, play.started, play.root_started, play.node_start = first, 0, 0, {}
  -- Some first runs reach their first key frames over a tween.
  play.tween = g.pick({ 0, 0, g.int(2, 20) / 60 })
  if doc.auto >= 0 then
    play.seq, play.tween = doc.sequences[doc.auto + 1], 0
    t.equal(manager:getRunningSequenceName(), play.seq.name, "the sequence played as read")
  elseif play.tween > 0 then
    manager:runAnimationsForSequenceNamedTweenDuration(first.name, play.tween)
  else
    manager:runAnimationsForSequenceNamed(first.name)
  end
  -- Some are run again from a script's function, with another sequence, maybe over a tween.
  if g.chance(0.5) then
    play.rerun = { at = g.int(5, 100), seq = g.pick(doc.sequences), tween = g.pick({ 0, g.int(2, 20) / 60 }) }
  end
  plays[#plays + 1] = play
end

local function rerun(play, f)
  local again = play.rerun
  play.from = {}
  for _, node in ipairs(play.doc.nodes) do
    local widget = play.root:getChildByName(node.name)
    play.from[node.name] = {}
    for _, prop in ipairs(props) do play.from[node.name][prop.name] = prop.read(widget) end
  end
  play.manager:runAnimationsForSequenceNamedTweenDuration(again.seq.name, again.tween)
  play.seq, play.tween = again.seq, again.tween
  play.started, play.root_started, play.node_start = f, f, {}
end

-- The model's events of a play up to frame f: callbacks of the running sequence whose frame has
-- come, and its end (which starts the chained sequence on that frame).
local function advance(play, f)
  while play.seq do
    local seq, start = play.seq, play.root_started
    local ends = start + 2 + math.floor((seq.duration + play.tween) / DT)
    for _, cb in ipairs(seq.callbacks) do
      local at = start + 2 + math.floor(cb.time / DT)
      if at == f and play.bound[cb.target .. ":" .. cb.name] then
        play.expected[#play.expected + 1] = string.format("%d:%s at %d", cb.target, cb.name, f)
      end
    end
    if ends ~= f then return end
    play.completed = seq.name
    play.seq = seq.chained >= 0 and play.doc.sequences[seq.chained + 1] or nil
    -- A chained sequence starts within the root's step that ended the last one: the root's new
    -- actions (its end, its callbacks) take their first step, of no time, on this frame; the
    -- other nodes, stepped before the root, start on the next.
    play.started, play.root_started, play.node_start, play.tween, play.from = f, f - 1, {}, 0, nil
    return
  end
end

-- The first difference between a node and the model when its sequence started on frame
-- `started` (nil when none).
local function node_difference(play, node, f, started)
  local seq, e = play.seq, (f - started - 1) * DT
  local widget = play.root:getChildByName(node.name)
  local anim = node.anim[seq.id]
  for _, prop in ipairs(props) do
    local keys = anim[prop.name]
    local want
    local base = node.base[prop.name] or defaults[prop.name]
    if play.tween > 0 and e < play.tween then
      -- From the value the node had when the run began to the first key frame's (or, for what
      -- the sequence does not animate, the document's), linearly over the tween.
      local from = play.from and play.from[node.name][prop.name] or base
      local to = keys and keys[1].value or base
      if prop.step then
        want = math.abs(e - play.tween) > 1e-4 and from or nil
      else
        want = {}
        for i = 1, #from do
          local x = from[i] + (to[i] - from[i]) * math.max(0, e) / play.tween
          want[i] = x
        end
      end
    elseif keys then
      want = value_at(prop, keys, math.max(0, e - play.tween))
      -- (beside a key frame's time a frame may land either side of it)
      for _, k in ipairs(keys) do
        if math.abs(k.time + play.tween - e) < 1e-4 then want = nil end
      end
      if prop.step and math.abs(e - play.tween) < 1e-4 then want = nil end
    else
      want = base
      if prop.step and math.abs(e - play.tween) < 1e-4 then want = nil end
    end
    if want then
      local got = prop.read(widget)
      if differs(got, want, prop.bytes) then
        return string.format("seed %d frame %d: %s %s is %s, model %s (%s %.4f s in)", play.seed,
                             f, node.name, prop.name, show(got), show(want), seq.name, e)
      end
    end
  end
end

-- A chained sequence's node starts on the frame of the chain when the action manager steps it
-- after the root, else on the next: which one is found by the values, then held.
local function check_nodes(play, f)
  if not play.seq then return end
  for _, node in ipairs(play.doc.nodes) do
    local fixed = play.node_start[node.name]
    if fixed then
      local wrong = node_difference(play, node, f, fixed)
      if wrong then error(wrong, 0) end
    else
      local later = node_difference(play, node, f, play.started)
      local sooner = later
      if play.started > 0 then sooner = node_difference(play, node, f, play.started - 1) end
      if later and sooner then error(later, 0) end
      if not later and sooner then play.node_start[node.name] = play.started end
      if later and not sooner then play.node_start[node.name] = play.started - 1 end
    end
  end
end

t.every_frame(function()
  local f = t.frame() - 1
  for _, play in ipairs(plays) do
    advance(play, f)
    if play.rerun and play.rerun.at == f then rerun(play, f) end
    local ok, wrong = pcall(check_nodes, play, f)
    t.later(ok, wrong)
    t.later(#play.calls == #play.expected,
            string.format("seed %d frame %d: calls %s, model %s", play.seed, f,
                          table.concat(play.calls, "; "), table.concat(play.expected, "; ")))
    for i = 1, #play.expected do
      t.later(play.calls[i] == play.expected[i],
              string.format("seed %d: call %d is %s, model %s", play.seed, i, tostring(play.calls[i]),
                            play.expected[i]))
    end
    if play.completed then
      t.later(play.manager:getLastCompletedSequenceName() == play.completed,
              string.format("seed %d frame %d: last completed %s, model %s", play.seed, f,
                            play.manager:getLastCompletedSequenceName(), play.completed))
    end
    t.later(play.manager:getRunningSequenceName() == (play.seq and play.seq.name or nil),
            string.format("seed %d frame %d: running %s, model %s", play.seed, f,
                          tostring(play.manager:getRunningSequenceName()),
                          tostring(play.seq and play.seq.name)))
  end
  if f == FRAMES then t.done() end
end)
