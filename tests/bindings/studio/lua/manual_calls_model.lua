-- Seeded random calls of the hand-written editor-runtime functions (any count, any kinds of
-- argument, another object as self) against a model of their answers and error texts: the bone
-- flag's accessors, the armature and timeline handler setters, the timeline cache's getter, the
-- custom reader's create and the asynchronous load's argument rules; seeded animation ranges of a
-- timeline in tables of every form against a map of ranges. Then, over frames (run with
-- --frames 20), armatures whose movement and frame handlers were set by seeded sequences of
-- functions and other values: each notice reaches only the function set last, with the armature
-- or the bone first, and none comes after a value that is no function. CALLS_SEED=N runs one seed.
local t = require("harness")
local seeded = require("seeded")

local bone = ccs.Bone:create("b")
bone:retain()
local armature = ccs.Armature:create()
armature:retain()
local anim = armature:getAnimation()
local timeline = ccs.ActionTimeline:create()
timeline:retain()
local loads = ccs.ArmatureDataManager:getInstance()
local cache = ccs.ActionTimelineCache:getInstance()

local node = cc.Node:create()
node:retain()
local values = { 0, 1, -1, 2.5, "", "7", "text", true, false, {}, function() end, node, bone, anim }
local function pack(...) return { n = select("#", ...), ... } end
local function describe(v)
  if type(v) == "userdata" then return tolua.type(v) end
  return tostring(v)
end

-- The model's flag of the bone.
local flag = bone:getIgnoreMovementBoneData()
local FLAG_GET = "'getIgnoreMovementBoneData' function of Bone  has wrong number of arguments: %d, was expecting 0\n"
local FLAG_SET = "'setIgnoreMovementBoneData' function of Bone  has wrong number of arguments: %d, was expecting 1\n"

-- Each entry: the call, and the model's answer (an error text, or a function checking the results).
local entries = {
  { name = "getIgnoreMovementBoneData", call = function(a, n) return bone:getIgnoreMovementBoneData(unpack(a, 1, n)) end,
    model = function(a, n)
      if n ~= 0 then return { err = FLAG_GET:format(n) } end
      return { results = { flag } }
    end },
  { name = "setIgnoreMovementBoneData", call = function(a, n) return bone:setIgnoreMovementBoneData(unpack(a, 1, n)) end,
    model = function(a, n)
      if n ~= 1 then return { err = FLAG_SET:format(n) } end
      flag = a[1] ~= nil and a[1] ~= false
      return { results = {} }
    end },
  { name = "getIgnoreMovementBoneData on another object",
    call = function(a, n) return ccs.Bone.getIgnoreMovementBoneData(node, unpack(a, 1, n)) end,
    model = function() return { err = "invalid arguments in function 'lua_cocos2dx_studio_Bone_getIgnoreMovementBoneData'" } end },
  { name = "setMovementEventCallFunc", call = function(a, n) return anim:setMovementEventCallFunc(unpack(a, 1, n)) end,
    model = function(a, n)
      if n ~= 1 then
        return { err = ("'setMovementEventCallFunc' function of ArmatureAnimation has wrong number of arguments: %d, was expecting 1\n"):format(n) }
      end
      return { results = {} }
    end },
  { name = "setFrameEventCallFunc", call = function(a, n) return anim:setFrameEventCallFunc(unpack(a, 1, n)) end,
    model = function(a, n)
      if n ~= 1 then
        return { err = ("'setFrameEventCallFunc' function of ArmatureAnimation has wrong number of arguments: %d, was expecting 1\n"):format(n) }
      end
      return { results = {} }
    end },
  { name = "setMovementEventCallFunc on a bone",
    call = function(a, n) return ccs.ArmatureAnimation.setMovementEventCallFunc(bone, unpack(a, 1, n)) end,
    model = function() return { err = "invalid arguments in function 'lua_cocos2dx_studio_ArmatureAnimation_setMovementEventCallFunc'" } end },
  { name = "timeline setFrameEventCallFunc", call = function(a, n) return timeline:setFrameEventCallFunc(unpack(a, 1, n)) end,
    model = function(a, n)
      if n ~= 1 then
        return { err = ("'setFrameEventCallFunc' function of ActionTimeline has wrong number of arguments: %d, was expecting 1\n"):format(n) }
      end
      return { results = {} }
    end },
  { name = "timeline cache getInstance", call = function(a, n) return ccs.ActionTimelineCache:getInstance(unpack(a, 1, n)) end,
    model = function(a, n)
      if n ~= 0 then
        return { err = ("ccs.ActionTimelineCache:getInstance has wrong number of arguments: %d, was expecting 0\n "):format(n) }
      end
      return { results = { cache } }
    end },
  { name = "CustomGUIReader create", call = function(a, n) return ccs.CustomGUIReader:create(unpack(a, 1, n)) end,
    model = function(a, n)
      local kind = type(a[1])
      if n ~= 3 or not (kind == "string" or kind == "number" or kind == "nil") then
        return { err = ("ccs.CustomGUIReader:create has wrong number of arguments: %d, was expecting 3"):format(n) }
      end
      return { results = { "ccs.CustomGUIReader" } }
    end },
  { name = "addArmatureFileInfoAsync", call = function(a, n) return loads:addArmatureFileInfoAsync(unpack(a, 1, n)) end,
    model = function(a, n)
      if n ~= 2 and n ~= 4 then
        return { err = ("'addArmatureFileInfoAsync' function of ArmatureDataManager has wrong number of arguments: %d, was expecting 2\n"):format(n) }
      end
      -- (only paths that are no text are drawn for these counts: a load of no file is not started)
      return { err = "invalid arguments in function 'lua_cocos2dx_studio_ArmatureDataManager_addArmatureFileInfoAsync'" }
    end,
    args = function(g, a, n)
      if n == 2 or n == 4 then a[g.int(1, n - 1)] = g.pick({ {}, true, false, node }) end
    end },
}

local function run_calls(seed)
  local g = seeded.generator(seed)
  for step = 1, 80 do
    local entry = g.pick(entries)
    local n = g.pick({ 0, 1, 1, 2, 3, 3, 4, 5 })
    local a = {}
    for i = 1, n do
      if not g.chance(0.15) then a[i] = g.pick(values) end
    end
    if entry.args then entry.args(g, a, n) end
    local want = entry.model(a, n)
    local got = pack(pcall(entry.call, a, n))
    local shown = {}
    for i = 1, n do shown[i] = describe(a[i]) end
    local where = string.format("seed %d step %d: %s(%s)", seed, step, entry.name, table.concat(shown, ", "))
    if want.err then
      t.check(not got[1], where .. ": no error, model " .. string.format("%q", want.err))
      t.equal((tostring(got[2]):gsub("^[^\n]-:%d+: ", "", 1)), want.err, where)
    else
      t.check(got[1], where .. ": " .. tostring(got[2]))
      t.equal(got.n - 1, #want.results, where .. ": results")
      for i, r in ipairs(want.results) do
        local v = got[i + 1]
        if type(r) == "string" then
          t.equal(describe(v), r, where .. ": result " .. i)
        else
          t.check(rawequal(v, r), where .. ": result " .. i .. " is " .. describe(v) .. ", model " .. describe(r))
        end
      end
    end
  end
end

t.run {
  { "answers and errors of seeded calls", function()
      local only = tonumber(os.getenv("CALLS_SEED"))
      for seed = only or 1, only or 80 do run_calls(seed) end
    end },
}

-- ---- animation ranges

-- Seeded adds, removals and reads of a timeline's animation ranges, the range tables in every
-- form (fields of other kinds, numeric texts, fractions, numbers past the int range, fields
-- found through a metatable), against a map of ranges by name: a name that is no text or number
-- reads as "", an index that is no number or numeric text as 0, numbers truncated toward zero
-- (0 past the int range); a second range of a name is not added; an unknown name reads as the
-- empty range.
local function range_model(seed)
  local g = seeded.generator(5000 + seed)
  local tl = ccs.ActionTimeline:create()
  local ranges = {}
  local names = { "run", "walk", "", 5, 2.5, true, {} }
  local indices = { 0, 7, -3, 3.9, -3.9, "12", " 8 ", "x", 2 ^ 31, -2 ^ 31 - 1, 2147483647.5, true, {} }
  local function name_of(v)
    if type(v) == "number" then return tostring(v) end
    return type(v) == "string" and v or ""
  end
  local function index_of(v)
    local d = (type(v) == "number" or type(v) == "string") and tonumber(v) or nil
    if not d then return 0 end
    d = d < 0 and math.ceil(d) or math.floor(d)
    return (d >= -2 ^ 31 and d < 2 ^ 31) and d or 0
  end
  for step = 1, 40 do
    local where = string.format("seed %d step %d", seed, step)
    local op = g.int(1, 10)
    if op <= 5 then
      local fields = {}
      if g.chance(0.8) then fields.name = g.pick(names) end
      if g.chance(0.8) then fields.startIndex = g.pick(indices) end
      if g.chance(0.8) then fields.endIndex = g.pick(indices) end
      local value = g.chance(0.3) and setmetatable({}, { __index = fields }) or fields
      if g.chance(0.1) then value = g.pick({ 5, "run", false }) end
      local ok, err = pcall(tl.addAnimationInfo, tl, value)
      if type(value) ~= "table" then
        t.check(not ok and tostring(err):find(
          "invalid arguments in function 'lua_cocos2dx_studio_ActionTimeline_addAnimationInfo'", 1, true),
          where .. ": a range of no table: " .. tostring(err))
      else
        t.check(ok, where .. ": " .. tostring(err))
        local name = name_of(fields.name)
        if not ranges[name] then
          ranges[name] = { name = name, startIndex = index_of(fields.startIndex), endIndex = index_of(fields.endIndex) }
        end
      end
    elseif op <= 6 then
      local name = g.pick(names)
      if type(name) == "string" or type(name) == "number" then
        tl:removeAnimationInfo(name)
        ranges[name_of(name)] = nil
      end
    else
      local name = g.pick({ "run", "walk", "", 5, 2.5, "none" })
      local want = ranges[name_of(name)]
      t.equal(tl:IsAnimationInfoExists(name), want ~= nil, where .. ": exists " .. name_of(name))
      local got = tl:getAnimationInfo(name)
      t.close(got, want or { name = "", startIndex = 0, endIndex = 0 }, where .. ": range " .. name_of(name))
      local fields = 0
      for _ in pairs(got) do fields = fields + 1 end
      t.equal(fields, 3, where .. ": three fields")
    end
  end
end

t.run {
  { "animation ranges", function()
      local only = tonumber(os.getenv("CALLS_SEED"))
      for seed = only or 1, only or 40 do range_model(seed) end
    end },
}

-- ---- handlers over frames

local data = ccs.ArmatureDataManager:getInstance()
data:addArmatureFileInfo("fixtures/hero.json")
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local plays = {}
local only = tonumber(os.getenv("CALLS_SEED"))
for seed = only or 1, only or 16 do
  local g = seeded.generator(1000 + seed)
  local hero = ccs.Armature:create("hero")
  scene:addChild(hero)
  local play = { seed = seed, armature = hero, got = {}, last = {} }
  local made = 0
  -- A seeded run of registrations of both kinds: a new function, the one set before, or a value
  -- that is no function.
  for _ = 1, g.int(1, 6) do
    local kind = g.pick({ "movement", "frame" })
    local setter = kind == "movement" and "setMovementEventCallFunc" or "setFrameEventCallFunc"
    local how = g.int(1, 10)
    local f
    if how <= 6 or (how <= 8 and not play.last[kind]) then
      made = made + 1
      local id = made
      f = function(first, ...)
        play.got[#play.got + 1] = { kind = kind, id = id, first = first, args = pack(...) }
      end
      play.last[kind] = { id = id, f = f }
    elseif how <= 8 then
      f = play.last[kind].f  -- the same function again
    else
      f = g.pick({ 5, "f", {}, false })
      play.last[kind] = nil
    end
    hero:getAnimation()[setter](hero:getAnimation(), f)
  end
  collectgarbage()
  hero:getAnimation():play(g.pick({ "walk", "jump" }))
  plays[#plays + 1] = play
end

t.at_frames({
  [18] = function()
    for _, play in ipairs(plays) do
      local where = string.format("seed %d: ", play.seed)
      local seen = { movement = 0, frame = 0 }
      for _, call in ipairs(play.got) do
        local last = play.last[call.kind]
        t.later(last ~= nil and call.id == last.id,
                string.format("%s%s notice reached function %d, model %s", where, call.kind, call.id,
                              last and tostring(last.id) or "none"))
        if call.kind == "movement" then
          t.later(rawequal(call.first, play.armature) and type(call.args[1]) == "number" and
                  type(call.args[2]) == "string" and call.args.n == 2,
                  where .. "movement notice arguments (armature, type, movement id)")
        else
          t.later(tolua.type(call.first) == "ccs.Bone" and type(call.args[1]) == "string" and
                  type(call.args[2]) == "number" and type(call.args[3]) == "number" and call.args.n == 3,
                  where .. "frame notice arguments (bone, event, origin frame, current frame)")
        end
        seen[call.kind] = seen[call.kind] + 1
      end
      for kind, n in pairs(seen) do
        t.later((n > 0) == (play.last[kind] ~= nil),
                string.format("%s%d %s notice(s), model %s", where, n, kind,
                              play.last[kind] and "some" or "none"))
      end
    end
    for _, v in ipairs({ bone, armature, timeline, node }) do v:release() end
    t.done()
  end,
})
