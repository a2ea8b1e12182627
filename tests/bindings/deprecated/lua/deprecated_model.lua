-- The deprecated value classes against a model, on seeded inputs: the point, rect and size
-- constructors (numbers narrowed to floats, numeric strings, the fallback and its error), random
-- runs of CCArray operations against a plain list of the same nodes, and CCString's conversions
-- against C's own reading of the same texts.

local t = require("harness")
local seeded = require("seeded")

-- A number as a float holds it (24-bit mantissa): relative error within 2^-24.
local function float_near(got, want)
  return type(got) == "number" and math.abs(got - want) <= math.abs(want) * 2 ^ -23 + 1e-30
end

-- The float nearest a number of ordinary size (ties to even).
local function to_float(v)
  if v == 0 then return 0 end
  local m, e = math.frexp(v)
  local s = m * 2 ^ 24
  local r = math.floor(s + 0.5)
  if r - s == 0.5 and r % 2 == 1 then r = r - 1 end
  return r * 2 ^ (e - 24)
end

local function number_arg(g)
  local v = g.int(-200000, 200000) / g.pick({ 1, 4, 1000, 7 })
  if g.chance(0.2) then return tostring(v), v end -- a numeric string passes as its number
  return v, v
end

local function values(g, seed)
  local shapes = {
    { CCPoint, { "x", "y" } },
    { CCRect, { "x", "y", "width", "height" } },
    { CCSize, { "width", "height" } },
  }
  local shape = g.pick(shapes)
  local class, keys = shape[1], shape[2]
  local args, want = {}, {}
  for i, k in ipairs(keys) do
    args[i], want[k] = number_arg(g)
  end
  local how = g.int(1, 3)
  local call = ({
    function(...) return class(...) end,
    function(...) return class:new(...) end,
    function(...) return class:new_local(...) end,
  })[how]
  local case = string.format("seed %d, %s form %d", seed, table.concat(keys, ","), how)
  local got = t.one(call, unpack(args))
  t.check(type(got) == "table", case .. ": not a table")
  local count = 0
  for _ in pairs(got) do count = count + 1 end
  t.equal(count, #keys, case .. ": key count")
  for _, k in ipairs(keys) do
    t.check(got[k] == to_float(want[k]), string.format("%s: %s = %.17g, expected %.17g", case, k,
                                                      got[k], to_float(want[k])))
  end
  -- No argument: the zero value; a short, long or non-numeric list: the error of "new".
  local zero = t.one(call)
  for _, k in ipairs(keys) do t.equal(zero[k], 0, case .. ": zero " .. k) end
  local bad = { unpack(args) }
  local fault = g.int(1, 3)
  if fault == 1 then
    bad[#bad] = nil
  elseif fault == 2 then
    bad[#bad + 1] = 1
  else
    bad[g.int(1, #bad)] = g.pick({ "a1", {}, true })
  end
  t.fails("error in function 'new'.\n     argument #2 is", call, unpack(bad, 1, #keys + 1))
end

-- The array: every operation mirrored on a list of the same node boxes. Its capacity starts at 7
-- (or the one asked for, 0 asking the default), doubles whenever an addition needs room, never
-- shrinks on removal, and comes down to the count (at least 1) when asked to.
local function array_run(g, seed)
  local pool = {}
  for i = 1, 6 do
    pool[i] = cc.Node:create()
    pool[i]:setTag(i)
  end
  local a, m, cap = CCArray:create(), {}, 7
  if g.chance(0.5) then
    cap = g.int(0, 5)
    a = CCArray:createWithCapacity(cap)
    if cap == 0 then cap = 7 end
  end
  local log = {}
  local function fit()
    while cap < #m do cap = cap * 2 end
  end
  -- An index as a script may compute it: a number whose fraction is cut off toward zero.
  local function at(i)
    if g.chance(0.6) then return i end
    return i == 0 and -g.int(1, 9) / 10 or i + g.int(0, 9) / 10
  end
  local function find(x)
    for i, y in ipairs(m) do if rawequal(x, y) then return i end end
  end
  local function compare(step)
    local what = string.format("seed %d, after %s", seed, table.concat(log, " "))
    t.equal(a:count(), #m, what .. ": count")
    t.equal(a:capacity(), cap, what .. ": capacity")
    for i = 1, #m do
      t.check(rawequal(a:objectAtIndex(at(i - 1)), m[i]), what .. ": element " .. (i - 1))
    end
    t.check(rawequal(a:lastObject(), m[#m]), what .. ": last object")
    local x = g.pick(pool)
    local want = find(x)
    t.equal(a:indexOfObject(x), want and want - 1 or 4294967295, what .. ": index of " .. x:getTag())
    t.equal(a:containsObject(x), want ~= nil, what .. ": contains " .. x:getTag())
    local r = a:randomObject()
    t.check((#m == 0 and r == nil) or (r ~= nil and find(r)), what .. ": random object")
    t.check(step ~= nil)
  end
  local ops = {
    { "add", function()
        local x = g.pick(pool)
        a:addObject(x); m[#m + 1] = x; fit()
      end },
    { "insert", function()
        local x, i = g.pick(pool), g.int(0, #m)
        a:insertObject(x, at(i)); table.insert(m, i + 1, x); fit()
      end },
    { "removeLast", function()
        if g.chance(0.5) then a:removeLastObject() else a:removeLastObject(false) end
        m[#m] = nil
      end },
    { "remove", function()
        local x = g.pick(pool)
        a:removeObject(x)
        local i = find(x)
        if i then table.remove(m, i) end
      end },
    { "removeAt", function()
        if #m == 0 then return end
        local i = g.int(0, #m - 1)
        a:removeObjectAtIndex(at(i), true); table.remove(m, i + 1)
      end },
    { "fastRemove", function()
        local x = g.pick(pool)
        a:fastRemoveObject(x)
        local i = find(x)
        if i then m[i] = m[#m]; m[#m] = nil end
      end },
    { "fastRemoveAt", function()
        if #m == 0 then return end
        local i = g.int(1, #m)
        a:fastRemoveObjectAtIndex(at(i - 1)); m[i] = m[#m]; m[#m] = nil
      end },
    { "exchange", function()
        local x, y = g.pick(pool), g.pick(pool)
        a:exchangeObject(x, y)
        local i, j = find(x), find(y)
        if i and j then m[i], m[j] = m[j], m[i] end
      end },
    { "exchangeAt", function()
        if #m == 0 then return end
        local i, j = g.int(1, #m), g.int(1, #m)
        a:exchangeObjectAtIndex(at(i - 1), at(j - 1)); m[i], m[j] = m[j], m[i]
      end },
    { "reverse", function()
        a:reverseObjects()
        local n = #m
        for i = 1, math.floor(n / 2) do m[i], m[n + 1 - i] = m[n + 1 - i], m[i] end
      end },
    { "replaceAt", function()
        if #m == 0 then return end
        local i, x = g.int(1, #m), g.pick(pool)
        a:replaceObjectAtIndex(at(i - 1), x); m[i] = x
      end },
    { "addArray", function()
        local other = CCArray:create()
        for _ = 1, g.int(0, 3) do
          local x = g.pick(pool)
          other:addObject(x); m[#m + 1] = x
        end
        a:addObjectsFromArray(other); fit()
      end },
    { "removeArray", function()
        local other = CCArray:create()
        for _ = 1, g.int(0, 3) do
          local x = g.pick(pool)
          other:addObject(x)
          local i = find(x)
          if i then table.remove(m, i) end
        end
        a:removeObjectsInArray(other)
      end },
    { "equalCopy", function()
        local copy = CCArray:createWithArray(a)
        t.check(a:isEqualToArray(copy), "a copy is equal")
        copy:addObject(pool[1])
        t.check(not a:isEqualToArray(copy), "a longer copy is not equal")
      end },
    { "shrink", function()
        a:reduceMemoryFootprint()
        cap = math.max(#m, 1)
      end },
    { "clear", function()
        if g.chance(0.3) then a:removeAllObjects(); m = {} end
      end },
  }
  for step = 1, 40 do
    local op = g.pick(ops)
    log[#log + 1] = op[1]
    if #log > 6 then table.remove(log, 1) end
    op[2]()
    compare(step)
  end
end

-- What C's atoi and atof read from the texts made below: optional blanks, a sign, digits, an
-- optional fraction and, for atof, an exponent with at least one digit; anything after that ends
-- the number.
local function c_reading(s)
  local blanks, sign, int, frac = s:match("^(%s*)([-+]?)(%d*)(%.?%d*)")
  local i = tonumber(int) or 0
  local mantissa = int .. frac
  local f = 0
  if mantissa:find("%d") then
    local exp = s:sub(#blanks + #sign + #mantissa + 1):match("^[eE][-+]?%d+") or ""
    f = tonumber(mantissa .. exp)
  end
  if sign == "-" then i, f = -i, -f end
  return i, f
end

local function text(g)
  local parts = {}
  if g.chance(0.3) then parts[#parts + 1] = g.pick({ " ", "  ", "\t" }) end
  if g.chance(0.4) then parts[#parts + 1] = g.pick({ "-", "+" }) end
  if g.chance(0.8) then parts[#parts + 1] = tostring(g.int(0, 99999)) end
  if g.chance(0.4) then parts[#parts + 1] = "." .. tostring(g.int(0, 999)) end
  if g.chance(0.2) then parts[#parts + 1] = g.pick({ "e", "E", "e+", "e-" }) .. tostring(g.int(0, 30)) end
  if g.chance(0.05) then parts[#parts + 1] = g.pick({ "e", "e-", "E+x" }) end
  if g.chance(0.3) then parts[#parts + 1] = g.pick({ "abc", " 7", "x1", "false", "" }) end
  if g.chance(0.1) then return g.pick({ "", "0", "false", "true", "1" }) end
  return table.concat(parts)
end

local function strings(g, seed)
  local s = text(g)
  local what = string.format("seed %d, text %q", seed, s)
  local str = CCString:create(s)
  t.equal(tolua.type(str), "CCString", what)
  local i, f = c_reading(s)
  t.equal(str:getCString(), s, what .. ": text")
  t.equal(str:length(), #s, what .. ": length")
  t.equal(str:intValue(), i, what .. ": intValue")
  t.equal(str:uintValue(), i % 4294967296, what .. ": uintValue")
  t.check(math.abs(str:doubleValue() - f) <= math.abs(f) * 1e-12, what .. ": doubleValue")
  t.check(float_near(str:floatValue(), f), what .. ": floatValue " .. str:floatValue())
  t.equal(str:boolValue(), not (s == "" or s == "0" or s == "false"), what .. ": boolValue")
  local other = text(g)
  local c = str:compare(other)
  local want = s == other and 0 or (s < other and -1 or 1)
  t.check(c == want or (want ~= 0 and c * want > 0), what .. ": compare with " .. other)
  -- A length within the data keeps that many bytes, up to the first zero byte.
  local data = s .. "\0" .. other
  local n = g.int(0, #data)
  local cut = data:sub(1, n):match("^[^%z]*")
  local made = CCString:createWithData(data, n)
  t.equal(made:getCString(), cut, what .. ": data of length " .. n)
  t.equal(made:length(), #cut, what .. ": length of data of length " .. n)
end

t.run({
  { "value constructors", function()
      local g = seeded.generator(140)
      for seed = 1, 300 do values(g, seed) end
    end },
  { "array operations", function()
      for seed = 1, 60 do array_run(seeded.generator(seed * 7919), seed) end
    end },
  { "string conversions", function()
      local g = seeded.generator(5140)
      for seed = 1, 400 do strings(g, seed) end
    end },
})
