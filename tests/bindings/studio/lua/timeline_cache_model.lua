-- Seeded random timeline documents (every key-frame kind, fields missing or of another kind,
-- numbers past the int range, unknown frame types, items that are no objects, repeated range
-- names, malformed documents) read through ccs.ActionTimelineCache, against a model of what each
-- field gives: the timeline's duration and speed, its tracks and their tags in order, each key
-- frame under its kind's type with its index, tween flag and values (defaults, single precision,
-- integers cut toward zero, bytes keeping their low 8 bits, booleans also written as numbers),
-- and its named ranges (the first of a name kept). The cache hands out the timeline it keeps for
-- a name until the name is removed or the cache purged, and copies of it from createAction. A
-- failure names its seed.
local t = require("harness")
local seeded = require("seeded")
local cjson = require("cjson")
local ffi = require("ffi")

local function single(x) return tonumber(ffi.new("float", x)) end

-- What the readers make of a field: numbers (single precision), whole numbers (cut toward zero;
-- past the int range the fallback), booleans (numbers: not 0) and texts; any other kind, or a
-- missing field, the fallback.
local function number(v, d) return type(v) == "number" and single(v) or d end
local function integer(v, d)
  if type(v) ~= "number" or v <= -2147483649 or v >= 2147483648 then return d end
  return v >= 0 and math.floor(v) or math.ceil(v)
end
local function boolean(v, d)
  if type(v) == "number" then return v ~= 0 end
  if type(v) == "boolean" then return v end
  return d
end
local function text(v) return type(v) == "string" and v or "" end
local function byte(v) return integer(v, 255) % 256 end

-- A random field value: mostly of its kind, sometimes missing or of another kind.
local function field(g, kind)
  local r = g.int(1, 20)
  if r == 1 then return nil end
  if r == 2 then return g.pick({ "7", true, false, { 1 } }) end
  if kind == "number" then
    return g.pick({ g.int(-500, 500) / 4, g.int(-9, 9), 0.1, 1e10, -3.75 })
  elseif kind == "integer" then
    return g.pick({ g.int(-50, 300), g.int(0, 60), 2.9, -2.9, 3e9, -3e9, 300 })
  elseif kind == "boolean" then
    return g.pick({ true, false, 0, 1, 2.5 })
  end
  return g.pick({ "run", "hit", "", "a b", "fixtures/block.png" })
end

-- Each kind: its fields with their kinds, and what its getters answer for them.
local KINDS = {
  VisibleFrame = { { value = "boolean" },
    function(f, j) return { f:isVisible() }, { boolean(j.value, true) } end },
  PositionFrame = { { x = "number", y = "number" },
    function(f, j) return { f:getX(), f:getY() }, { number(j.x, 0), number(j.y, 0) } end },
  ScaleFrame = { { x = "number", y = "number" },
    function(f, j)
      return { f:getScaleX(), f:getScaleY() }, { number(j.x, 1), number(j.y, 1) }
    end },
  SkewFrame = { { x = "number", y = "number" },
    function(f, j) return { f:getSkewX(), f:getSkewY() }, { number(j.x, 0), number(j.y, 0) } end },
  RotationSkewFrame = { { x = "number", y = "number" },
    function(f, j) return { f:getSkewX(), f:getSkewY() }, { number(j.x, 0), number(j.y, 0) } end },
  AnchorPointFrame = { { x = "number", y = "number" },
    function(f, j)
      local a = f:getAnchorPoint()
      return { a.x, a.y }, { number(j.x, 0), number(j.y, 0) }
    end },
  RotationFrame = { { rotation = "number" },
    function(f, j) return { f:getRotation() }, { number(j.rotation, 0) } end },
  InnerActionFrame = { { innerActionType = "integer", startFrame = "integer", endFrame = "integer",
                         singleFrameIndex = "integer", animationName = "text" },
    function(f, j)
      return { f:getInnerActionType(), f:getStartFrameIndex(), f:getEndFrameIndex(),
               f:getSingleFrameIndex() },
             { integer(j.innerActionType, 0), integer(j.startFrame, 0), integer(j.endFrame, 0),
               integer(j.singleFrameIndex, 0) }
    end },
  ColorFrame = { { red = "integer", green = "integer", blue = "integer" },
    function(f, j)
      local c = f:getColor()
      return { c.r, c.g, c.b }, { byte(j.red), byte(j.green), byte(j.blue) }
    end },
  AlphaFrame = { { value = "integer" },
    function(f, j) return { f:getAlpha() }, { byte(j.value) } end },
  TextureFrame = { { value = "text" },
    function(f, j) return { f:getTextureName() }, { text(j.value) } end },
  EventFrame = { { value = "text" },
    function(f, j) return { f:getEvent() }, { text(j.value) } end },
  ZOrderFrame = { { value = "integer" },
    function(f, j) return { f:getZOrder() }, { integer(j.value, 0) } end },
}
local KIND_NAMES = {}
for name in pairs(KINDS) do KIND_NAMES[#KIND_NAMES + 1] = name end
table.sort(KIND_NAMES)

local function document(g)
  local timelines = {}
  for i = 1, g.int(0, 6) do
    if g.chance(0.08) then
      timelines[i] = g.pick({ 5, "track" })
    else
      local kind = g.chance(0.9) and g.pick(KIND_NAMES) or "BlendFuncFrame"
      local frames = {}
      for k = 1, g.int(1, 5) do
        if g.chance(0.06) then
          frames[k] = 3
        else
          local j = { frameIndex = field(g, "integer"), tween = field(g, "boolean") }
          for name, fkind in pairs((KINDS[kind] or { {} })[1]) do j[name] = field(g, fkind) end
          frames[k] = j
        end
      end
      timelines[i] = { frameType = kind, actionTag = field(g, "integer"), frames = frames }
    end
  end
  local infos = {}
  for i = 1, g.int(0, 4) do
    infos[i] = g.chance(0.1) and "range"
               or { name = g.pick({ "walk", "run", "walk", 7 }), startIndex = field(g, "integer"),
                    endIndex = field(g, "integer") }
  end
  return { action = { duration = field(g, "integer"), speed = field(g, "number"),
                      timelines = timelines }, animationList = infos }
end

local function check_timeline(where, action, doc)
  t.equal(tolua.type(action), "ccs.ActionTimeline", where .. ": a timeline")
  t.equal(action:getDuration(), integer(doc.action.duration, 0), where .. ": duration")
  t.equal(action:getTimeSpeed(), number(doc.action.speed, 1), where .. ": speed")
  local want = {}
  for _, item in ipairs(doc.action.timelines) do
    if type(item) == "table" then want[#want + 1] = item end
  end
  local tracks = action:getTimelines()
  t.equal(#tracks, #want, where .. ": tracks")
  for i, item in ipairs(want) do
    local track, kind = tracks[i], KINDS[item.frameType]
    local at = string.format("%s, track %d (%s)", where, i, item.frameType)
    t.equal(track:getActionTag(), integer(item.actionTag, 0), at .. ": tag")
    local frames, wanted = track:getFrames(), {}
    for _, j in ipairs(kind and item.frames or {}) do
      if type(j) == "table" then wanted[#wanted + 1] = j end
    end
    t.equal(#frames, #wanted, at .. ": frames")
    for k, j in ipairs(wanted) do
      local f, fat = frames[k], string.format("%s, frame %d", at, k)
      t.equal(tolua.type(f), "ccs." .. item.frameType, fat .. ": type")
      t.equal(f:getFrameIndex(), integer(j.frameIndex, 0) % 4294967296, fat .. ": index")
      t.equal(f:isTween(), boolean(j.tween, true), fat .. ": tween")
      local got, expected = kind[2](f, j)
      for n = 1, #expected do
        t.equal(got[n], expected[n], fat .. ": value " .. n .. " of " .. cjson.encode(j))
      end
    end
  end
  local first = {}
  for _, info in ipairs(doc.animationList) do
    if type(info) == "table" then
      local name = text(info.name)
      if not first[name] then
        first[name] = { integer(info.startIndex, 0), integer(info.endIndex, 0) }
      end
    end
  end
  for name, range in pairs(first) do
    t.check(action:IsAnimationInfoExists(name), where .. ": range " .. name)
    local got = action:getAnimationInfo(name)
    t.check(got.startIndex == range[1] and got.endIndex == range[2],
            string.format("%s: range %s is %d to %d, not %d to %d", where, name, got.startIndex,
                          got.endIndex, range[1], range[2]))
  end
  t.check(not action:IsAnimationInfoExists("7"), where .. ": a name that is a number is no text")
end

local function run(seed)
  local g = seeded.generator(seed)
  local cache = ccs.ActionTimelineCache:getInstance()
  local doc = document(g)
  local content = cjson.encode(doc)
  local name = "model" .. seed .. ".json"
  local where = "seed " .. seed
  local action = cache:loadAnimationActionWithContent(name, content)
  check_timeline(where, action, doc)
  -- The cache keeps the timeline of the name: other content under it gives the same one.
  t.check(rawequal(cache:loadAnimationActionWithContent(name, "{}"), action), where .. ": kept")
  -- From a file: the kept timeline, and copies of it.
  local path = os.tmpname()
  local file = assert(io.open(path, "w"))
  file:write(content)
  file:close()
  local kept = cache:loadAnimationActionWithFile(path)
  check_timeline(where .. " (file)", kept, doc)
  t.check(rawequal(cache:loadAnimationActionWithFile(path), kept), where .. ": the file's kept")
  local a, b = ccs.ActionTimelineCache:createAction(path), cache:createActionFromJson(path)
  t.check(a ~= kept and b ~= kept and a ~= b, where .. ": copies")
  check_timeline(where .. " (copy)", a, doc)
  check_timeline(where .. " (copy from JSON)", b, doc)
  cache:removeAction(path)
  local again = cache:loadAnimationActionWithFile(path)
  t.check(again ~= kept, where .. ": read again once removed")
  os.remove(path)
  t.check(rawequal(cache:loadAnimationActionWithFile(path), again), where .. ": kept, file gone")
  cache:purge()
  t.equal(cache:loadAnimationActionWithFile(path), nil, where .. ": purged, and the file gone")
  -- Documents that hold no timeline.
  local bad = { "", "[1]", "{\"action\": 3}", "{\"animationList\": []}", content:sub(1, -2),
                "{\"action\": {\"timelines\": 5}}" }
  for i, text_ in ipairs(bad) do
    local got = cache:loadAnimationActionWithContent(name .. i, text_)
    if i < 6 then
      t.equal(got, nil, where .. ": malformed document " .. i)
    else
      t.check(got ~= nil and #got:getTimelines() == 0, where .. ": tracks that are no list")
    end
  end
end

local cases = {}
for seed = 1, 40 do cases[#cases + 1] = { "seed " .. seed, function() run(seed) end } end
-- Every kind with its fields missing, and with each of them of another kind: the defaults.
cases[#cases + 1] = { "defaults", function()
  local timelines = {}
  for _, kind in ipairs(KIND_NAMES) do
    local odd = {}
    for name in pairs(KINDS[kind][1]) do odd[name] = { 1 } end
    timelines[#timelines + 1] = { frameType = kind, frames = { { frameIndex = 0 }, odd } }
  end
  local doc = { action = { duration = 5, timelines = timelines }, animationList = {} }
  local cache = ccs.ActionTimelineCache:getInstance()
  check_timeline("defaults", cache:loadAnimationActionWithContent("defaults.json",
                                                                  cjson.encode(doc)), doc)
  cache:purge()
end }
t.run(cases)
ccs.ActionTimelineCache:destroyInstance()
