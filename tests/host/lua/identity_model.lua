-- Seeded sequences of engine objects reaching the scripts again and again, checked against a plain
-- model: one box per object whatever road brings it back (child lookups, the children array, the
-- parent, casts to a base type), typed by the object's own class; fields and peers set on it are
-- found on every later push; an object that dies leaves a box that answers true to isnull, has no
-- peer and no fields, and that no lookup hands out again.
-- Run with luarun --frames 12: objects made in one frame die when removed in a later one, and at
-- the end of their own frame when removed in it.
local t = require("harness")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)

local SEEDS, FRAMES, STEPS = 24, 8, 12
local CLASSES = { "cc.Node", "cc.Sprite", "cc.Layer" }
local BASES = { ["cc.Node"] = { "cc.Ref" }, ["cc.Sprite"] = { "cc.Node", "cc.Ref" },
                ["cc.Layer"] = { "cc.Node", "cc.Ref" } }

local worlds = {}
for seed = 1, SEEDS do
  local parent = cc.Node:create()
  scene:addChild(parent)
  worlds[seed] = { g = require("seeded").generator(seed * 104729 + 3), parent = parent,
                   objects = {}, nextTag = 1 }
end

local function where(seed, frame, step, what)
  return string.format("seed %d frame %d step %d: %s", seed, frame, step, what)
end

-- Dead: removed in an earlier frame, or removed in a later frame than the one that made it.
local function dead(o, frame)
  return o.removed ~= nil and (o.removed < frame or o.made < o.removed)
end

local function compare(w, o, frame, label)
  local box = o.box
  if dead(o, frame) then
    t.equal(tolua.isnull(box), true, label .. " isnull")
    t.equal(tolua.getpeer(box), nil, label .. " peer")
    if o.fieldName then t.equal(box[o.fieldName], nil, label .. " field") end
    t.equal(w.parent:getChildByTag(o.tag), nil, label .. " lookup")
    return
  end
  t.equal(tolua.isnull(box), false, label .. " isnull")
  t.equal(tolua.type(box), o.class, label .. " type")
  t.check(rawequal(tolua.getpeer(box), o.peer), label .. " peer")
  if o.fieldName then t.equal(box[o.fieldName], o.fieldValue, label .. " field") end
  if not o.removed then
    t.check(rawequal(w.parent:getChildByTag(o.tag), box), label .. " same box by tag")
    t.check(rawequal(box:getParent(), w.parent), label .. " parent")
  end
end

local function step(w, seed, frame, s)
  local g = w.g
  local live = {}
  for _, o in ipairs(w.objects) do
    if not o.removed then live[#live + 1] = o end
  end
  local op = g.int(1, 6)
  if op == 1 or #live == 0 then -- a new child; its box reaches the script as the create answer
    local class = g.pick(CLASSES)
    local box = (class == "cc.Node" and cc.Node or class == "cc.Sprite" and cc.Sprite or cc.Layer):create()
    local o = { box = box, class = class, tag = w.nextTag, made = frame }
    w.nextTag = w.nextTag + 1
    w.parent:addChild(box, 0, o.tag)
    w.objects[#w.objects + 1] = o
    return
  end
  local o = g.pick(live)
  if op == 2 then -- back through the children array
    local children = w.parent:getChildren()
    for i = 1, #live do
      t.check(rawequal(children[i], live[i].box), where(seed, frame, s, "child " .. i))
    end
  elseif op == 3 then -- a cast to a base keeps the box and its type
    local cast = tolua.cast(o.box, g.pick(BASES[o.class]))
    t.check(rawequal(cast, o.box), where(seed, frame, s, "cast"))
  elseif op == 4 then -- a field no setter takes goes to the peer
    o.fieldName, o.fieldValue = "f" .. g.int(1, 3), g.int(1, 1000)
    o.box[o.fieldName] = o.fieldValue
    o.peer = tolua.getpeer(o.box)
    t.check(type(o.peer) == "table", where(seed, frame, s, "field made a peer"))
  elseif op == 5 then -- a peer set or dropped by the script
    if g.chance(0.5) then
      o.peer = { f1 = -1 }
      tolua.setpeer(o.box, o.peer)
      o.fieldName, o.fieldValue = "f1", -1
    else
      tolua.setpeer(o.box, nil)
      o.peer, o.fieldName, o.fieldValue = nil, nil, nil
    end
  else -- the child leaves its parent
    w.parent:removeChildByTag(o.tag, true)
    o.removed = frame
  end
end

t.every_frame(function(frame)
  for seed, w in ipairs(worlds) do
    for s = 1, STEPS do
      step(w, seed, frame, s)
      for i, o in ipairs(w.objects) do compare(w, o, frame, where(seed, frame, s, "object " .. i)) end
    end
  end
  if frame == FRAMES + 1 then t.done() end -- FRAMES frames of steps from frame 2, the first call
end)
