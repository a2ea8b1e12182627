-- Seeded model of the "sp" functions' argument handling: random argument lists (every count from 0
-- to 4, every kind of value) go to each function of both node classes; the model predicts the
-- wrong-count text, the invalid-arguments text, a silent refusal or the answer, and the state a
-- setter leaves.
local SKELETON, ATLAS = "../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas"

local t = require("harness")
local seeded = require("seeded")

local renderer = sp.SkeletonRenderer:createWithFile(SKELETON, ATLAS)
local animation = sp.SkeletonAnimation:create(SKELETON, ATLAS)
t.check(renderer and animation, "the fixture nodes are made")

-- What each reader accepts.
local function numeric(v) return type(v) == "number" or (type(v) == "string" and tonumber(v) ~= nil) end
local readers = {
  number = numeric,
  integer = numeric,
  boolean = function(v) return v == nil or type(v) == "boolean" end,
  string = function(v) return v == nil or type(v) == "string" or type(v) == "number" end,
  blend = function(v) return type(v) == "table" and v.src ~= nil end,
  any = function() return true end,
  none = function() return false end,  -- no reader converts the type: every call is refused
}

-- name = { counts, parameter readers, answer kind, generated (the common form) or hand-written }
local renderer_functions = {
  setTimeScale = { { 1 }, { "number" }, "self" },
  isOpacityModifyRGB = { { 0 }, {}, "boolean" },
  setDebugSlotsEnabled = { { 1 }, { "boolean" }, "self" },
  getDebugSlotsEnabled = { { 0 }, {}, "boolean" },
  setBonesToSetupPose = { { 0 }, {}, "self" },
  setSlotsToSetupPose = { { 0 }, {}, "self" },
  getBlendFunc = { { 0 }, {}, "table" },
  setSkin = { { 1 }, { "string" }, "boolean" },
  setToSetupPose = { { 0 }, {}, "self" },
  setOpacityModifyRGB = { { 1 }, { "boolean" }, "self" },
  setDebugBonesEnabled = { { 1 }, { "boolean" }, "self" },
  getSkeleton = { { 0 }, {}, "self" },
  getDebugBonesEnabled = { { 0 }, {}, "boolean" },
  setBlendFunc = { { 1 }, { "blend" }, "self" },
  getTimeScale = { { 0 }, {}, "number" },
}
local animation_functions = {
  setStartListener = { { 1 }, { "any" }, "self" },
  setTrackEventListener = { { 2 }, { "none", "any" }, "self" },
  setTrackCompleteListener = { { 2 }, { "none", "any" }, "self" },
  setTrackStartListener = { { 2 }, { "none", "any" }, "self" },
  setCompleteListener = { { 1 }, { "any" }, "self" },
  setTrackEndListener = { { 2 }, { "none", "any" }, "self" },
  setEventListener = { { 1 }, { "any" }, "self" },
  setMix = { { 3 }, { "string", "string", "number" }, "self" },
  setEndListener = { { 1 }, { "any" }, "self" },
  clearTracks = { { 0 }, {}, "self" },
  clearTrack = { { 0, 1 }, { "integer" }, "self" },
  getCurrentAniName = { { 1 }, { "integer" }, "string", hand = "getCurrentAniName" },
  setAnimation = { { 3 }, { "integer", "string", "boolean" }, "self", hand = "play" },
  addAnimation = { { 3, 4 }, { "integer", "string", "boolean", "number" }, "self", hand = "play" },
}

local pool = { 0, 1, 2.5, "1", "walk", "jump", "default", "x", true, false, nil, {}, { src = 770, dst = 1 },
               print, 1e9, -3 }
local POOL_SIZE = 16

local function accepts(counts, argc)
  for _, c in ipairs(counts) do if c == argc then return true end end
  return false
end

-- The outcome the model expects: "count", "invalid", "silent" or an answer kind, and the text.
local function expected(type_name, name, spec, argc, args)
  local counts, params, answer = spec[1], spec[2], spec[3]
  if not accepts(counts, argc) then
    local label = type_name .. ":" .. name
    if spec.hand == "play" then label = name end
    return "count", string.format("%s has wrong number of arguments: %d, was expecting %d \n", label, argc, counts[1])
  end
  for i = 1, argc do
    if not readers[params[i]](args[i]) then
      if spec.hand == "play" then return "silent" end
      local class = type_name == "sp.SkeletonRenderer" and "SkeletonRenderer" or "SkeletonAnimation"
      return "invalid", "invalid arguments in function 'lua_cocos2dx_spine_" .. class .. "_" .. name .. "'"
    end
  end
  return answer
end

local function answers_like(kind, node, results)
  if kind == "silent" then return results.n == 0 end
  if results.n ~= 1 then return false end
  local v = results[1]
  if kind == "self" then return v == node end
  if kind == "table" then return type(v) == "table" and type(v.src) == "number" and type(v.dst) == "number" end
  return type(v) == kind
end

local function show(args, argc)
  local parts = {}
  for i = 1, argc do
    local v = args[i]
    parts[i] = type(v) == "string" and string.format("%q", v) or tostring(v)
  end
  return "(" .. table.concat(parts, ", ") .. ")"
end

-- The state a setter leaves behind, checked through its getter.
local function check_state(node, name, argc, args, where)
  local v = args[1]
  if name == "setDebugBonesEnabled" then
    t.check(node:getDebugBonesEnabled() == (v == true), where .. ": debug bones")
  elseif name == "setDebugSlotsEnabled" then
    t.check(node:getDebugSlotsEnabled() == (v == true), where .. ": debug slots")
  elseif name == "setOpacityModifyRGB" then
    t.check(node:isOpacityModifyRGB() == (v == true), where .. ": opacity modifies colour")
  elseif name == "setBlendFunc" and argc == 1 then
    local b = node:getBlendFunc()
    t.check(b.src == v.src and b.dst == v.dst, where .. ": blend function")
  elseif name == "setTimeScale" and tonumber(v) >= 0 then
    t.check(math.abs(node:getTimeScale() - tonumber(v)) < 1e-6, where .. ": time scale")
  elseif (name == "setAnimation" or name == "addAnimation") and argc >= 3 then
    local track = math.floor(tonumber(args[1]))
    local known = args[2] == "walk" or args[2] == "jump"
    if track >= 0 and track < 1000 and known and name == "setAnimation" then
      t.check(node:getCurrentAniName(track) == args[2], where .. ": the track plays it")
    end
  end
end

local g = seeded.generator(259)
local cases = 0
for round = 1, 120 do
  -- Inherited functions name the class that declares them.
  for _, class in ipairs({ { "sp.SkeletonRenderer", renderer, renderer_functions },
                           { "sp.SkeletonRenderer", animation, renderer_functions },
                           { "sp.SkeletonAnimation", animation, animation_functions } }) do
    local type_name, node, functions = class[1], class[2], class[3]
    local names = {}
    for name in pairs(functions) do names[#names + 1] = name end
    table.sort(names)
    local name = names[g.int(1, #names)]
    local spec = functions[name]
    local argc = g.chance(0.6) and spec[1][g.int(1, #spec[1])] or g.int(0, 4)
    local args = {}
    for i = 1, argc do args[i] = pool[g.int(1, POOL_SIZE)] end
    -- "sp.SkeletonAnimation" takes setBlendFunc(src, dst) too: two integers, no answer, and no
    -- change when one does not read.
    local two_numbers = node == animation and name == "setBlendFunc" and argc == 2
    local skip = false
    -- A table without fields reads as a blend function of whatever the reader makes of nil.
    for i = 1, argc do if type(args[i]) == "table" and next(args[i]) == nil and spec[2][i] == "blend" then skip = true end end
    if not skip then
      cases = cases + 1
      local where = string.format("round %d: %s:%s%s", round, type_name, name, show(args, argc))
      local kind, text = expected(type_name, name, spec, argc, args)
      local before = node:getBlendFunc()
      if two_numbers then kind = "silent" end
      local results = { pcall(node[name], node, unpack(args, 1, argc)) }
      local ok = table.remove(results, 1)
      results.n = #results
      if kind == "count" or kind == "invalid" then
        t.check(not ok, where .. ": raises")
        local err = tostring(results[1])
        t.check(err:sub(-#text) == text, string.format("%s: error text\n  got      %q\n  expected %q", where, err, text))
      else
        t.check(ok, where .. ": raises nothing, got " .. tostring(results[1]))
        -- pcall drops trailing nils: count what the call gave by its kinds.
        t.check(answers_like(kind, node, results), where .. ": answers " .. kind .. ", got " .. results.n .. " value(s): " .. tostring(results[1]))
        if two_numbers then
          local b, src, dst = node:getBlendFunc(), tonumber(args[1]), tonumber(args[2])
          local want = before
          if numeric(args[1]) and numeric(args[2]) then want = { src = src - src % 1, dst = dst - dst % 1 } end
          if (src or 0) >= 0 and (dst or 0) >= 0 then
            t.check(b.src == want.src and b.dst == want.dst, string.format("%s: blend function %d %d", where, b.src, b.dst))
          end
        elseif kind ~= "silent" then
          check_state(node, name, argc, args, where)
        end
      end
    end
  end
end
t.check(cases > 300, "enough cases ran: " .. cases)
