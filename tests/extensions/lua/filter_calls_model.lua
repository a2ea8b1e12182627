-- A model of the filter classes' script functions: seeded calls with seeded argument lists, each
-- compared with what the function's accepted forms say: how many values it returns, the class of
-- what a creator makes, and whether the filter holds a program state afterwards. A call whose
-- count fits no form, or whose arguments do not read, returns nothing and changes nothing.

local t = require("harness")
local seeded = require("seeded")

local N, C = "number", "colour"
-- Each function: its forms, in order, as {argument words, effect}. Effects: "prepares" (the
-- filter holds a program state afterwards), "keeps" (as it was); for creators "prepared" or
-- "unprepared" (the filter made).
local function oneNumber(setEffect, made)
  return {
    setParameter = { { { N }, setEffect } },
    create = { { { N }, made }, { {}, "unprepared" } },
  }
end
local numbers = function(n)
  local words = {}
  for i = 1, n do words[i] = N end
  return words
end
local function manyNumbers(n, setEffect, made)
  return {
    setParameter = { { numbers(n), setEffect } },
    create = { { numbers(n), made }, { {}, "unprepared" } },
  }
end

local classes = {
  SaturationFilter = oneNumber("prepares", "prepared"),
  ExposureFilter = oneNumber("prepares", "prepared"),
  GammaFilter = oneNumber("prepares", "prepared"),
  ContrastFilter = oneNumber("prepares", "prepared"),
  BrightnessFilter = oneNumber("prepares", "prepared"),
  HueFilter = oneNumber("prepares", "prepared"),
  HBlurFilter = oneNumber("prepares", "prepared"),
  VBlurFilter = oneNumber("prepares", "prepared"),
  GaussianHBlurFilter = oneNumber("prepares", "prepared"),
  GaussianVBlurFilter = oneNumber("prepares", "prepared"),
  SepiaFilter = { setParameter = { { {}, "prepares" } }, create = { { { N }, "prepared" }, { {}, "unprepared" } } },
  DropShadowFilter = oneNumber("keeps", "unprepared"),
  TestFilter = oneNumber("keeps", "unprepared"),
  BlurBaseFilter = { setParameter = { { { N }, "keeps" } } },  -- no program of its own
  SingleFloatParamFilter = { setParameter = { { { N }, "keeps" } } },
  RGBFilter = manyNumbers(3, "prepares", "prepared"),
  HazeFilter = manyNumbers(2, "prepares", "prepared"),
  ZoomBlurFilter = manyNumbers(3, "prepares", "prepared"),
  MotionBlurFilter = manyNumbers(2, "keeps", "unprepared"),
  SharpenFilter = {
    setParameter = { { { N, N }, "keeps" }, { numbers(3), "keeps" } },
    create = { { numbers(3), "unprepared" }, { {}, "unprepared" }, { { N, N }, "unprepared" } },
  },
  GrayFilter = {
    setParameter = { { numbers(3), "prepares" }, { numbers(4), "prepares" }, { { C }, "prepares" } },
    create = { { { C }, "prepared" }, { {}, "prepared" }, { numbers(3), "prepared" }, { numbers(4), "prepared" } },
  },
}
local names = {}
for name in pairs(classes) do names[#names + 1] = name end
table.sort(names)

-- Argument values, and whether each word reads them: numbers and numeric strings are numbers;
-- any table is a colour (its missing keys read as 0).
local values = { 0.5, -3, 1e6, "0.25", " 2 ", "x", "", true, false, {}, { r = 1, g = 0.5, b = 0, a = 1 } }
local NIL = {}
values[#values + 1] = NIL
local function reads(word, v)
  if word == N then return type(v) == "number" or (type(v) == "string" and tonumber(v) ~= nil) end
  return type(v) == "table"
end

local unpack = table.unpack or unpack
local function pack(...) return { n = select("#", ...), ... } end
local function prepared(filter) return filter:getGLProgramState() ~= nil end

local calls = 0
for seed = 1, 40 do
  local g = seeded.generator(seed)
  local kept = {}  -- one filter of each class, kept over the calls of a seed
  for _ = 1, 40 do
    local name = g.pick(names)
    local cls = cc[name]
    local filter = kept[name] or cls:new()
    kept[name] = filter
    local fname = g.pick({ "setParameter", "create", "new" })
    local forms = classes[name][fname]
    if fname == "new" then forms = { { {}, "unprepared" } } end
    if forms then
      -- An argument list of a count some form takes, or of another count.
      local count = g.chance(0.7) and #g.pick(forms)[1] or g.int(0, 5)
      local args = {}
      for i = 1, count do
        local v = g.pick(values)
        if v == NIL then v = nil end
        if g.chance(0.6) then v = g.chance(0.5) and g.int(-4, 4) / 2 or v end
        args[i] = v
      end
      local matched
      for _, form in ipairs(forms) do
        if #form[1] == count then
          matched = form
          for i, word in ipairs(form[1]) do
            if not reads(word, args[i]) then matched = false end
          end
          break
        end
      end
      local what = string.format("seed %d: %s:%s with %d argument(s): %s", seed, name, fname, count,
        table.concat((function()
          local s = {}
          for i = 1, count do s[i] = type(args[i]) == "string" and string.format("%q", args[i]) or tostring(args[i]) end
          return s
        end)(), ", "))
      local before = prepared(filter)
      local results
      if fname == "setParameter" then
        results = pack(filter:setParameter(unpack(args, 1, count)))
        t.equal(results.n, 0, what .. ": results")
        local want = before or (matched and matched[2] == "prepares") or false
        t.equal(prepared(filter), want, what .. ": prepared afterwards")
      else
        results = pack(cls[fname](cls, unpack(args, 1, count)))
        if matched then
          t.equal(results.n, 1, what .. ": results")
          t.equal(tolua.type(results[1]), "cc." .. name, what .. ": the class made")
          t.equal(prepared(results[1]), matched[2] == "prepared", what .. ": prepared")
        else
          t.equal(results.n, 0, what .. ": results")
        end
      end
      calls = calls + 1
    end
  end
end
t.check(calls > 1000, "calls made: " .. calls)

-- The filtered sprites' list functions, seeded, against a model of each sprite's list: a
-- one-filter sprite holds the one filter it was given (none after nil or clearing) and takes no
-- list; a multi-filter sprite holds the filter boxes of the table it was given (other elements
-- skipped) and takes no single filter. "getFilter" answers the first filter on a one-filter
-- sprite whatever the index, the filter at the index (from 0) on a multi-filter one.
local target = cc.RenderTexture:create(4, 4)
local texture = target:getSprite():getTexture()
local pool = { cc.RGBFilter:create(1, 1, 1), cc.GrayFilter:create(), cc.HueFilter:create(30), cc.SepiaFilter:create() }
local others = { 2, "x", true, {}, NIL, cc.Node:create() }
local sprites = 0
for seed = 1, 30 do
  local g = seeded.generator(1000 + seed)
  local multi = g.chance(0.5)
  local sprite = multi and cc.FilteredSpriteWithMulti:createWithTexture(texture)
    or cc.FilteredSpriteWithOne:createWithTexture(texture)
  local kind = multi and "multi" or "one"
  local list = {}  -- the model's list
  for step = 1, 12 do
    local fname = g.pick({ "setFilter", "setFilters", "clearFilter", "getFilter" })
    local what = string.format("seed %d, %s sprite, step %d: %s", seed, kind, step, fname)
    local results
    if fname == "setFilter" then
      local v = g.chance(0.7) and g.pick(pool) or g.pick(others)
      if v == NIL then v = nil end
      results = pack(sprite:setFilter(v))
      local isFilter = v == nil or (type(v) == "userdata" and tolua.type(v):find("Filter$") ~= nil)
      if not multi and isFilter then list = { v } end
    elseif fname == "setFilters" then
      local arg
      if g.chance(0.8) then
        arg = {}
        for i = 1, g.int(0, 4) do arg[i] = g.chance(0.8) and g.pick(pool) or g.pick({ 2, "x", true, {} }) end
      else
        arg = g.pick({ 2, "x", true })
      end
      results = pack(sprite:setFilters(arg))
      if multi and type(arg) == "table" then
        list = {}
        for i = 1, #arg do
          if type(arg[i]) == "userdata" then list[#list + 1] = arg[i] end
        end
      end
    elseif fname == "clearFilter" then
      results = pack(sprite:clearFilter())
      list = {}
    else
      local index = g.int(-1, 4)
      local got = pack(sprite:getFilter(index))
      t.equal(got.n, 1, what .. ": one result")
      local want = list[1]
      if multi then want = index >= 0 and list[index + 1] or nil end
      t.check(got[1] == want, what .. "(" .. index .. "): the model's filter")
      results = { n = 0 }
    end
    t.equal(results.n, 0, what .. ": no results")
    local held = sprite:getFilters()
    t.equal(#held, #list, what .. ": filters held")
    for i = 1, #list do t.check(held[i] == list[i], what .. ": filter " .. i) end
    t.check(sprite:getFilter() == list[1], what .. ": the first filter")
  end
  sprites = sprites + 1
end
t.check(sprites == 30, "sprites driven")
