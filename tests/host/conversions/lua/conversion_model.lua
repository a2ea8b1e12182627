-- A model of how the bindings read Lua values into engine values and write them back, driven
-- through real setter and getter pairs with the same inputs: tables of edge cases and seeded
-- random values (numbers at and beyond the integer and float ranges, NaN, numeric and other
-- strings, booleans, nil, nested tables with holes, cycles and number keys). What the model
-- expects is what the value rules give; a getter then shows what the engine received.

local t = require("harness")
local ffi = require("ffi")

local SEED = tonumber(os.getenv("CONVERSION_MODEL_SEED")) or 20261217
local ROUNDS = 300
math.randomseed(SEED)

-- ---- the model's number rules

local NAN = 0 / 0

-- The number a Lua value stands for: numbers and numeric strings; nil otherwise.
local function tonum(v)
  if type(v) == "number" then return v end
  if type(v) == "string" then return tonumber(v) end
  return nil
end

local function trunc(d) return d >= 0 and math.floor(d) or math.ceil(d) end

-- Truncation toward zero; outside the signed range, or NaN, the smallest value of the range.
local function trunc32(d)
  if not (d > -2147483649 and d < 2147483648) then return -2147483648 end
  return trunc(d)
end
local function trunc64(d)
  if not (d >= -2 ^ 63 and d < 2 ^ 63) then return -2 ^ 63 end
  return trunc(d)
end

-- The low bits of an integer read as unsigned (exact: the modulus is a power of two).
local function low(n, bits) return n % 2 ^ bits end

local function f32(d) return tonumber(ffi.new("float", d)) end

-- A table field as a float: nil and non-numbers read 0.
local function float_field(v) return f32(tonum(v) or 0) end
local function byte_field(v) return low(trunc32(tonum(v) or 0), 8) end
local function enum_field(v) return low(trunc64(tonum(v) or 0), 32) end

-- ---- comparing

local function same(a, b)
  if type(a) == "number" and type(b) == "number" then
    return a == b or (a ~= a and b ~= b)
  end
  if type(a) ~= "table" or type(b) ~= "table" then return a == b end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end

local function show(v, depth)
  depth = depth or 0
  if type(v) == "string" then return string.format("%q", v) end
  if type(v) ~= "table" then return tostring(v) end
  if depth > 3 then return "{...}" end
  local keys = {}
  for k in pairs(v) do keys[#keys + 1] = k end
  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
  local parts = {}
  for _, k in ipairs(keys) do
    parts[#parts + 1] = "[" .. show(k) .. "]=" .. show(v[k], depth + 1)
  end
  return "{" .. table.concat(parts, ", ") .. "}"
end

local mismatches, per_rule = {}, {}
local compared = 0
local function expect(what, input, got, want)
  compared = compared + 1
  if same(got, want) then return end
  per_rule[what] = (per_rule[what] or 0) + 1
  if per_rule[what] <= 3 then
    mismatches[#mismatches + 1] = string.format("%s of %s: got %s, expected %s", what, show(input),
      show(got), show(want))
  end
end

-- ---- random inputs

local number_pool = {
  0, -0.0, 1, -1, 3.9, -3.9, 0.5, 255, 256, 300, -129, 65535, 65536, 70000, 2147483647,
  2147483648, -2147483648, -2147483649, 4294967295, 4294967296, 1e10, -1e10, 1e100, -1e100,
  2 ^ 63, -2 ^ 63, 1 / 0, -1 / 0, NAN, 3.4e38, 1e-45, 123.456,
}
local string_pool = { "12", "-3.5", " 7 ", "0x10", "1e3", "abc", "", "12abc", "nan" }

local function random_scalar()
  local r = math.random(10)
  if r <= 5 then
    if math.random(3) == 1 then return (math.random() - 0.5) * 10 ^ math.random(0, 12) end
    return number_pool[math.random(#number_pool)]
  elseif r <= 7 then
    return string_pool[math.random(#string_pool)]
  elseif r == 8 then
    return math.random(2) == 1
  elseif r == 9 then
    return {}
  end
  return nil
end

-- A table with each key absent or a random value, and an extra key now and then.
local function random_shape(keys)
  local v = {}
  for _, k in ipairs(keys) do
    if math.random(6) > 1 then v[k] = random_scalar() end
  end
  if math.random(4) == 1 then v.extra = random_scalar() end
  return v
end

-- ---- scalar arguments: a setter, its getter and the rule from argument to stored value

local node = cc.Node:create()
node:retain()
local animation = cc.Animation:create()
animation:retain()

local scalars = {
  { "int32 (setTag)", function(v) node:setTag(v) return node:getTag() end, trunc32 },
  { "byte (setOpacity)", function(v) node:setOpacity(v) return node:getOpacity() end,
    function(d) return low(trunc32(d), 8) end },
  { "ushort (setCameraMask)", function(v) node:setCameraMask(v, false) return node:getCameraMask() end,
    function(d) return low(trunc64(d), 16) end },
  { "unsigned (setLoops)", function(v) animation:setLoops(v) return animation:getLoops() end,
    function(d) return low(trunc64(d), 32) end },
  { "float (setGlobalZOrder)", function(v) node:setGlobalZOrder(v) return node:getGlobalZOrder() end, f32 },
}

local function check_scalar(row, v)
  local name, call, rule = row[1], row[2], row[3]
  local ok, got = pcall(call, v)
  local d = tonum(v)
  if d == nil then
    expect(name .. " refusal", v, ok, false)
  else
    expect(name, v, ok and got or ("error: " .. tostring(got)), rule(d))
  end
end

for _, row in ipairs(scalars) do
  for _, v in ipairs(number_pool) do check_scalar(row, v) end
  for _, v in ipairs(string_pool) do check_scalar(row, v) end
  for _, v in ipairs({ true, false, {}, print }) do check_scalar(row, v) end
  for _ = 1, ROUNDS do check_scalar(row, random_scalar()) end
end

-- Booleans: nil reads as false; numbers, strings and tables are refused.
for _, v in ipairs({ true, false, 0, 1, "true", "", {}, print }) do
  local ok, got = pcall(function() node:setVisible(v) return node:isVisible() end)
  if type(v) == "boolean" then
    expect("boolean (setVisible)", v, ok and tostring(got) or "error", tostring(v))
  else
    expect("boolean refusal", v, ok, false)
  end
end
node:setVisible(true)
node:setVisible(nil)
expect("boolean (setVisible)", nil, node:isVisible(), false)

-- Texts: strings with all their bytes (a zero byte does not end a data string), numbers as Lua
-- writes them, nil as "".
do
  local function text_rule(v)
    if v == nil then return "" end
    if type(v) == "number" then return tostring(v) end
    if type(v) == "string" then return v end
    return nil
  end
  local inputs = { "plain", "", "a\0b", "\0", 12, 0.5, -0.0, 1e100, NAN, 1 / 0 }
  for _, v in ipairs(inputs) do
    node:setName(v)
    expect("text (setName)", v, node:getName(), text_rule(v))
  end
  node:setName(nil)
  expect("text (setName)", nil, node:getName(), "")
  for _, v in ipairs({ true, {}, print }) do
    expect("text refusal", v, pcall(node.setName, node, v), false)
  end
end

-- ---- value shapes: keys, the rule per field, and a setter and getter pair

local sprite = cc.Sprite:create()
sprite:retain()
local particles = cc.ParticleSystemQuad:createWithTotalParticles(4)
particles:retain()
local label = cc.Label:create()
label:retain()
local draw = cc.DrawNode:create()
draw:retain()

local function fields(keys, rule)
  return function(v)
    local out = {}
    for _, k in ipairs(keys) do out[k] = rule(v[k]) end
    return out
  end
end

local shapes = {
  { "Vec2 (setPosVar)", { "x", "y" }, float_field,
    function(v) particles:setPosVar(v) return particles:getPosVar() end },
  { "Vec3 (setPosition3D)", { "x", "y", "z" }, float_field,
    function(v) node:setPosition3D(v) return node:getPosition3D() end },
  { "Rect (setTextureRect)", { "x", "y", "width", "height" }, float_field,
    function(v) sprite:setTextureRect(v) return sprite:getTextureRect() end },
  { "Size (setTextureRect)", { "width", "height" }, float_field,
    function(v) sprite:setTextureRect({ x = 0, y = 0, width = 1, height = 1 }, false, v)
      return sprite:getContentSize() end },
  { "Color3B (setColor)", { "r", "g", "b" }, byte_field,
    function(v) node:setColor(v) return node:getColor() end },
  { "Color4B (setTextColor)", { "r", "g", "b", "a" }, byte_field,
    function(v) label:setTextColor(v) return label:getTextColor() end },
  { "Color4F (setStartColor)", { "r", "g", "b", "a" }, float_field,
    function(v) particles:setStartColor(v) return particles:getStartColor() end },
  { "BlendFunc (setBlendFunc)", { "src", "dst" }, enum_field,
    function(v) draw:setBlendFunc(v) return draw:getBlendFunc() end },
}

local function check_shape(row, v)
  local name, keys, rule, call = row[1], row[2], row[3], row[4]
  local ok, got = pcall(call, v)
  if type(v) ~= "table" then
    expect(name .. " refusal", v, ok, false)
  else
    expect(name, v, ok and got or ("error: " .. tostring(got)), fields(keys, rule)(v))
  end
end

for _, row in ipairs(shapes) do
  local keys = row[2]
  check_shape(row, {})
  for _, bad in ipairs({ 5, "x", true }) do check_shape(row, bad) end
  for _, v in ipairs(number_pool) do
    local tbl = {}
    for _, k in ipairs(keys) do tbl[k] = v end
    check_shape(row, tbl)
  end
  for _ = 1, ROUNDS do check_shape(row, random_shape(keys)) end
end

-- Matrices: exactly 16 elements, non-numbers read 0, each a float.
do
  local function mat_rule(v)
    local out = {}
    for i = 1, 16 do out[i] = f32(tonum(v[i]) or 0) end
    return out
  end
  local function check_mat(v)
    local ok, got = pcall(function() node:setNodeToParentTransform(v) return node:getNodeToParentTransform() end)
    if type(v) ~= "table" or #v ~= 16 then
      expect("Mat4 refusal", v, ok, false)
    else
      expect("Mat4", v, ok and got or ("error: " .. tostring(got)), mat_rule(v))
      local finite = true
      for i = 1, 16 do
        local d = mat_rule(v)[i]
        finite = finite and d == d and d ~= 1 / 0 and d ~= -1 / 0
      end
      if finite then expect("mat4_multiply by identity", v, mat4_multiply(v, mat_rule({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 })), mat_rule(v)) end
    end
  end
  check_mat("0123456789abcdef")
  for n = 14, 18 do
    local v = {}
    for i = 1, n do v[i] = i end
    check_mat(v)
  end
  for _ = 1, ROUNDS do
    local v = {}
    for i = 1, 16 do
      local s = random_scalar()
      v[i] = type(s) == "number" and s or (math.random(2) == 1 and s or i)
    end
    if v[16] == nil then v[16] = 1 end
    check_mat(v)
  end
end

-- ---- variant data: value maps, int-key maps and value vectors, nested

-- What a Lua value becomes as a Value, written back: nil when it yields none.
local model_value
local function model_map(tbl, seen, intkeys)
  local out = {}
  for k, v in pairs(tbl) do
    if type(k) == "string" or type(k) == "number" then
      local key = type(k) == "number" and tostring(k) or k
      if intkeys then key = tostring(tonumber(key:match("^%s*([-+]?%d+)")) or 0) end
      local value = model_value(v, seen)
      if value == false and type(v) ~= "boolean" then return false end
      if value ~= nil then out[key] = value end
    end
  end
  return out
end
local function model_vector(tbl, seen)
  local out = {}
  for i = 1, #tbl do
    local value = model_value(tbl[i], seen)
    if value == false and type(tbl[i]) ~= "boolean" then return false end
    if value ~= nil then out[#out + 1] = value end
  end
  return out
end
-- A cycle gives false (the read fails); a table is a vector when t[1] is set.
function model_value(v, seen)
  if type(v) == "table" then
    if seen[v] then return false end
    seen[v] = true
    local out
    if v[1] ~= nil then out = model_vector(v, seen) else out = model_map(v, seen) end
    seen[v] = nil
    return out
  end
  if type(v) == "string" or type(v) == "boolean" or type(v) == "number" then return v end
  return nil
end

local function random_value(depth)
  local r = math.random(8)
  if depth < 4 and r <= 2 then
    local tbl = {}
    local n = math.random(0, 5)
    for i = 1, n do
      if math.random(5) > 1 then tbl[i] = random_value(depth + 1) end
    end
    if math.random(2) == 1 then tbl["k" .. math.random(3)] = random_value(depth + 1) end
    if math.random(4) == 1 then tbl[math.random(-3, 9)] = random_value(depth + 1) end
    if math.random(6) == 1 then tbl[2.5] = random_value(depth + 1) end
    return tbl
  end
  local s = random_scalar()
  if type(s) == "table" and math.random(3) == 1 then return print end
  return s
end

local frame = cc.AnimationFrame:create(cc.SpriteFrame:create("", { x = 0, y = 0, width = 1, height = 1 }), 1, {})
frame:retain()
local mapinfo = cc.TMXMapInfo:new()
local group = cc.TMXObjectGroup:new()
group:retain()

local variant_rows = {
  { "ValueMap (setUserInfo)", function(v) frame:setUserInfo(v) return frame:getUserInfo() end,
    function(v) return model_map(v, { [v] = true }) end },
  { "ValueMap (setProperties)", function(v) group:setProperties(v) return group:getProperties() end,
    function(v) return model_map(v, { [v] = true }) end },
  { "ValueVector (setObjects)", function(v) group:setObjects(v) return group:getObjects() end,
    function(v) return model_vector(v, { [v] = true }) end },
  { "int-key map (setTileProperties)",
    function(v) mapinfo:setTileProperties(v) return mapinfo:getTileProperties() end,
    function(v) return model_map(v, { [v] = true }, true) end },
}

local function check_variant(row, v)
  local name, call, rule = row[1], row[2], row[3]
  local ok, got = pcall(call, v)
  local want = type(v) == "table" and rule(v)
  if want == false then
    expect(name .. " refusal", v, ok, false)
  else
    expect(name, v, ok and got or ("error: " .. tostring(got)), want)
  end
end

local fixed_values = {
  {}, { 1, 2, x = 3 }, { x = 3 }, { [5] = "a", b = true }, { [3] = 1, ["4"] = 2, x = 5 },
  { 1, nil, 3 }, { { 1, { 2, { 3 } } }, { a = { b = { c = "d" } } } }, { "12", 12, true, false },
  { [1.5] = 1, [-2] = "neg", ["-2"] = "text" }, { f = print, [true] = 1, n = NAN },
}
do
  local cyclic = { 1 }
  cyclic[2] = cyclic
  fixed_values[#fixed_values + 1] = cyclic
  local deep = {}
  local at = deep
  for _ = 1, 500 do
    at[1] = {}
    at = at[1]
  end
  fixed_values[#fixed_values + 1] = { deep, deep = true }
end

for _, row in ipairs(variant_rows) do
  for _, v in ipairs(fixed_values) do
    if not v.deep then check_variant(row, v) end
  end
  for _, bad in ipairs({ 5, "x", true }) do
    expect(row[1] .. " refusal", bad, pcall(row[2], bad), false)
  end
  for _ = 1, ROUNDS do
    local v = random_value(0)
    if type(v) ~= "table" then v = { v } end
    check_variant(row, v)
  end
end

-- Nesting far beyond any data file is refused, not followed without end.
for _, row in ipairs(variant_rows) do
  expect(row[1] .. " refusal of deep nesting", "500 levels", pcall(row[2], fixed_values[#fixed_values]), false)
end

-- ---- records with defaults: font definitions, TTF configurations, physics materials, affine
-- transforms

local function text_or(v, default)
  if type(v) == "string" then return v end
  if type(v) == "number" then return tostring(v) end
  return default
end
local function color3b(v) return { r = byte_field(v.r), g = byte_field(v.g), b = byte_field(v.b) } end
local function size_of(v) return { width = float_field(v.width), height = float_field(v.height) } end

-- A label keeps its font size as a float and answers it as a whole number.
local function label_size(n)
  local f = f32(n)
  if f >= 2147483647 then return 2147483647 end
  return trunc(f)
end

-- A definition read over the engine's default record, then written back by a new label (which
-- keeps no shadow or stroke values while they are off).
local function font_definition_rule(v)
  local out = {
    fontName = v.fontName == nil and "Arial" or text_or(v.fontName, ""),
    fontSize = label_size(v.fontSize == nil and 32 or trunc32(tonum(v.fontSize) or 0)),
    fontAlignmentH = trunc32(tonum(v.fontAlignmentH) or 0),
    fontAlignmentV = trunc32(tonum(v.fontAlignmentV) or 0),
    fontFillColor = type(v.fontFillColor) == "table" and color3b(v.fontFillColor) or { r = 255, g = 255, b = 255 },
    fontDimensions = type(v.fontDimensions) == "table" and size_of(v.fontDimensions) or { width = 0, height = 0 },
    shadowEnabled = false, shadowOffset = { width = 0, height = 0 }, shadowBlur = 0, shadowOpacity = 0,
    strokeEnabled = false, strokeColor = { r = 0, g = 0, b = 0 }, strokeSize = 0,
  }
  if v.shadowEnabled ~= nil then
    out.shadowEnabled = v.shadowEnabled == true
    if out.shadowEnabled then
      out.shadowOffset, out.shadowBlur, out.shadowOpacity = { width = 5, height = 5 }, 1, 1
    end
    if type(v.shadowOffset) == "table" then out.shadowOffset = size_of(v.shadowOffset) end
    if v.shadowBlur ~= nil then out.shadowBlur = float_field(v.shadowBlur) end
    if v.shadowOpacity ~= nil then out.shadowOpacity = float_field(v.shadowOpacity) end
  end
  if not out.shadowEnabled then
    out.shadowOffset, out.shadowBlur, out.shadowOpacity = { width = 0, height = 0 }, 0, 0
  end
  if v.strokeEnabled == true then
    out.strokeEnabled, out.strokeSize, out.strokeColor = true, 1, { r = 0, g = 0, b = 255 }
    if type(v.strokeColor) == "table" then out.strokeColor = color3b(v.strokeColor) end
    if v.strokeSize ~= nil then out.strokeSize = float_field(v.strokeSize) end
  end
  return out
end

local font_keys = { "fontName", "fontSize", "fontAlignmentH", "fontAlignmentV", "fontFillColor",
  "fontDimensions", "shadowEnabled", "shadowOffset", "shadowBlur", "shadowOpacity", "strokeEnabled",
  "strokeColor", "strokeSize" }
local function random_font_definition()
  local v = random_shape(font_keys)
  for _, k in ipairs({ "fontFillColor", "strokeColor" }) do
    if math.random(2) == 1 then v[k] = random_shape({ "r", "g", "b" }) end
  end
  for _, k in ipairs({ "fontDimensions", "shadowOffset" }) do
    if math.random(2) == 1 then v[k] = random_shape({ "width", "height" }) end
  end
  for _, k in ipairs({ "shadowEnabled", "strokeEnabled" }) do
    if math.random(2) == 1 then v[k] = math.random(2) == 1 end
  end
  if math.random(4) > 1 then v.fontName = nil end
  return v
end
local font_cases = { {}, { shadowEnabled = true }, { strokeEnabled = true },
  { strokeEnabled = false, strokeSize = 3 }, { shadowEnabled = false, shadowBlur = 2 },
  { fontName = 12, fontSize = "9.9", fontFillColor = 5, strokeEnabled = true, strokeColor = "x" } }
for _ = 1, ROUNDS / 3 do font_cases[#font_cases + 1] = random_font_definition() end
for _, v in ipairs(font_cases) do
  local ttf_label = cc.LabelTTF:create()
  local ok, got = pcall(function() ttf_label:setTextDefinition(v) return ttf_label:getTextDefinition() end)
  expect("FontDefinition (setTextDefinition)", v, ok and got or ("error: " .. tostring(got)),
    font_definition_rule(v))
end

-- TTF configurations on a font file that loads.
do
  local font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  local function int_or(v, default) return tonum(v) and trunc32(tonum(v)) or default end
  local function ttf_rule(v)
    return { fontFilePath = text_or(v.fontFilePath, ""), fontSize = int_or(v.fontSize, 0),
      glyphs = int_or(v.glyphs, 1), customGlyphs = text_or(v.customGlyphs, ""),
      distanceFieldEnabled = v.distanceFieldEnabled == true, outlineSize = int_or(v.outlineSize, 0) }
  end
  local ttf = cc.Label:create()
  ttf:retain()
  local cases = {
    { fontFilePath = font, fontSize = 12 },
    { fontFilePath = font, fontSize = "20.7", glyphs = 0, outlineSize = 2.9 },
    { fontFilePath = font, fontSize = 16, glyphs = 3, customGlyphs = "abc" },
    { fontFilePath = font, fontSize = 16, glyphs = 3, customGlyphs = 123, distanceFieldEnabled = 1 },
    { fontFilePath = font, fontSize = 10, glyphs = "x", outlineSize = "1" },
  }
  for _, v in ipairs(cases) do
    local ok, got = pcall(function() ttf:setTTFConfig(v) return ttf:getTTFConfig() end)
    expect("TTFConfig (setTTFConfig)", v, ok and got or ("error: " .. tostring(got)), ttf_rule(v))
  end
end

-- Physics materials (values the engine takes: not negative, not NaN).
do
  local shape = cc.PhysicsShapeCircle:create(10)
  shape:retain()
  local keys = { "density", "restitution", "friction" }
  local cases = { {}, { density = "2", restitution = 0.5, friction = true }, { extra = 1 } }
  for _ = 1, ROUNDS do
    local v = random_shape(keys)
    for _, k in ipairs(keys) do
      if not ((tonum(v[k]) or 0) >= 0) then v[k] = nil end
    end
    -- A density whose mass overflows the float range is the engine's affair.
    if (tonum(v.density) or 0) > 1e30 then v.density = nil end
    cases[#cases + 1] = v
  end
  for _, v in ipairs(cases) do
    local ok, got = pcall(function() shape:setMaterial(v) return shape:getMaterial() end)
    local want = fields(keys, float_field)(v)
    -- The shape answers its density back from its mass, within float rounding.
    if ok and type(got) == "table" and type(got.density) == "number"
        and math.abs(got.density - want.density) <= 1e-6 * math.abs(want.density) then
      want.density = got.density
    end
    expect("PhysicsMaterial (setMaterial)", v, ok and got or ("error: " .. tostring(got)), want)
  end
  expect("PhysicsMaterial refusal", 5, pcall(shape.setMaterial, shape, 5), false)
end

-- Affine transforms: all six keys required (a table without one falls to the matrix form).
do
  local keys = { "a", "b", "c", "d", "tx", "ty" }
  local affine_node = cc.Node:create()
  affine_node:retain()
  local function check(v)
    local ok, got = pcall(function()
      affine_node:setAdditionalTransform(v)
      return affine_node:getNodeToParentAffineTransform()
    end)
    local complete = type(v) == "table"
    for _, k in ipairs(keys) do complete = complete and v[k] ~= nil end
    if complete then
      expect("AffineTransform (setAdditionalTransform)", v, ok and got or ("error: " .. tostring(got)),
        fields(keys, float_field)(v))
    else
      expect("AffineTransform refusal", v, ok, false)
    end
  end
  check({ a = 1, b = 0, c = 0, d = 1, tx = 0 })
  check({ a = 2, b = "0", c = 0, d = 3, tx = "5", ty = true })
  for _ = 1, ROUNDS do
    local v = {}
    for _, k in ipairs(keys) do
      if math.random(12) > 1 then v[k] = ({ 0, 1, -1, 0.5, 2, "3", "x", true, 10 })[math.random(9)] end
    end
    check(v)
  end
end

-- ---- arrays: texts and engine objects

do
  local files = cc.FileUtils:getInstance()
  local saved = files:getSearchResolutionsOrder()
  -- The engine ends each folder with "/" and adds the default folder "" when it is missing.
  local function texts_rule(v)
    local out, default = {}, false
    for i = 1, #v do
      local s = text_or(v[i], nil)
      if s == "" then default = true end
      if s then out[#out + 1] = (s == "" or s:sub(-1) == "/") and s or s .. "/" end
    end
    if not default then out[#out + 1] = "" end
    return out
  end
  local cases = { {}, { "a", 1, true, "b" }, { "x/", {}, print, 0.5, "" } }
  for _ = 1, ROUNDS do
    local v = {}
    for i = 1, math.random(0, 6) do
      if math.random(5) > 1 then v[i] = random_scalar() end
    end
    cases[#cases + 1] = v
  end
  for _, v in ipairs(cases) do
    local ok, got = pcall(function()
      files:setSearchResolutionsOrder(v)
      return files:getSearchResolutionsOrder()
    end)
    expect("array of string (setSearchResolutionsOrder)", v, ok and got or ("error: " .. tostring(got)),
      texts_rule(v))
  end
  expect("array of string refusal", "a", pcall(files.setSearchResolutionsOrder, files, "a"), false)
  files:setSearchResolutionsOrder(saved)
end

do
  local sf = cc.SpriteFrame:create("", { x = 0, y = 0, width = 1, height = 1 })
  local frames = {}
  for i = 1, 4 do
    frames[i] = cc.AnimationFrame:create(sf, i, {})
    frames[i]:retain()
  end
  local holder = cc.Animation:create()
  holder:retain()
  local function check(v, wrong_class)
    local ok, got = pcall(function() holder:setFrames(v) return holder:getFrames() end)
    if wrong_class or type(v) ~= "table" then
      expect("array of objects refusal", v, ok, false)
      return
    end
    local want = {}
    for i = 1, #v do
      if type(v[i]) == "userdata" then want[#want + 1] = v[i] end
    end
    expect("array of objects (setFrames)", v, ok and got or ("error: " .. tostring(got)), want)
  end
  check({})
  check({ frames[1], 5, "x", frames[2], {}, frames[1] })
  check({ frames[1], node }, true)
  check({ frames[1], sf }, true)
  check(frames[1])
  for _ = 1, ROUNDS do
    local v = {}
    for i = 1, math.random(0, 6) do
      local r = math.random(4)
      if r <= 2 then v[i] = frames[math.random(4)] elseif r == 3 then v[i] = random_scalar() end
    end
    check(v)
  end
end

-- Objects: nil passes where the object may be missing; a box of a derived class passes; the array
-- of children holds the same boxes, each under its own class.
do
  local parent = cc.Node:create()
  local sprite, child = cc.Sprite:create(), cc.Node:create()
  parent:addChild(sprite)
  parent:addChild(child, 1, "child")
  expect("removeChild of nil", nil, pcall(parent.removeChild, parent, nil), true)
  local children = parent:getChildren()
  expect("children", "", { #children, children[1] == sprite, tolua.type(children[1]), children[2] == child,
    tolua.type(children[2]) }, { 2, true, "cc.Sprite", true, "cc.Node" })
end

-- ---- argument counts and refusals of the generated forms

t.errors({
  { "member count", function() node:setTag() end,
    "cc.Node:setTag has wrong number of arguments: 0, was expecting 1 \n" },
  { "member count, too many", function() node:setColor({}, {}) end,
    "cc.Node:setColor has wrong number of arguments: 2, was expecting 1 \n" },
  { "static count", function() cc.Sprite:createWithSpriteFrameName() end,
    "cc.Sprite:createWithSpriteFrameName has wrong number of arguments: 0, was expecting 1\n " },
  { "member refusal of a number", function() node:setTag("x") end,
    "invalid arguments in function 'lua_cocos2dx_Node_setTag'" },
  { "shape refusal", function() node:setColor(5) end,
    "invalid arguments in function 'lua_cocos2dx_Node_setColor'" },
  { "matrix refusal", function() node:setNodeToParentTransform({ 1, 2, 3 }) end,
    "invalid arguments in function 'lua_cocos2dx_Node_setNodeToParentTransform'" },
  { "text refusal", function() node:setName(true) end,
    "invalid arguments in function 'lua_cocos2dx_Node_setName'" },
  { "object of another class", function() node:removeChild(cc.DelayTime:create(1)) end,
    "invalid arguments in function 'lua_cocos2dx_Node_removeChild'" },
  { "number for an object", function() node:setParent(5) end,
    "invalid arguments in function 'lua_cocos2dx_Node_setParent'" },
  { "overloads, none reads", function() node:addChild(cc.DelayTime:create(1)) end,
    "cc.Node:addChild has wrong number of arguments: 1, was expecting 3 \n" },
  { "overloads, a required object is nil", function() node:addChild(nil) end,
    "cc.Node:addChild has wrong number of arguments: 1, was expecting 3 \n" },
  { "static overloads, wrong class in the array", function() cc.Animation:create({ node }, 1) end,
    "cc.Animation:create has wrong number of arguments: 2, was expecting 0" },
  { "affine refusal", function() node:setAdditionalTransform({ a = 1 }) end,
    "cc.Node:setAdditionalTransform has wrong number of arguments: 1, was expecting 1 \n" },
}, t.fails_ending)

-- ---- matrix globals: products and transforms computed by the model in doubles, compared within
-- float rounding; unreadable arguments give no value

do
  local function near(a, b)
    if type(a) == "table" and type(b) == "table" then
      for k, v in pairs(b) do if not near(a[k], v) then return false end end
      for k in pairs(a) do if b[k] == nil then return false end end
      return true
    end
    return type(a) == "number" and type(b) == "number" and math.abs(a - b) <= 1e-4 * (1 + math.abs(b))
  end
  local function expect_near(what, input, got, want)
    compared = compared + 1
    if not near(got, want) then expect(what, input, got, want) end
  end
  local function random_matrix()
    local m = {}
    for i = 1, 16 do m[i] = f32((math.random() - 0.5) * 8) end
    return m
  end
  -- Column-major storage: element (row, col) at index col * 4 + row + 1.
  local function product(a, b)
    local out = {}
    for col = 0, 3 do
      for row = 0, 3 do
        local sum = 0
        for k = 0, 3 do sum = sum + a[k * 4 + row + 1] * b[col * 4 + k + 1] end
        out[col * 4 + row + 1] = sum
      end
    end
    return out
  end
  local function transform(m, x, y, z, w)
    local v = { x, y, z, w }
    local out = {}
    for row = 0, 3 do
      local sum = 0
      for k = 0, 3 do sum = sum + m[k * 4 + row + 1] * v[k + 1] end
      out[row + 1] = sum
    end
    return out
  end
  local function count(...) return select("#", ...) end
  for _ = 1, ROUNDS do
    local a, b = random_matrix(), random_matrix()
    expect_near("mat4_multiply", { a, b }, mat4_multiply(a, b), product(a, b))
    local x, y, z, w = f32(math.random() * 4), f32(math.random() * 4), f32(math.random() * 4), f32(math.random() * 4)
    local r = transform(a, x, y, z, w)
    expect_near("mat4_transformVector (vec4)", { a, x, y, z, w },
      mat4_transformVector(a, { x = x, y = y, z = z, w = w }, {}), { x = r[1], y = r[2], z = r[3], w = r[4] })
    expect_near("mat4_transformVector (x, y, z, w)", { a, x, y, z, w },
      mat4_transformVector(a, x, y, z, w, {}), { x = r[1], y = r[2], z = r[3] })
    -- Inverses of well-conditioned matrices (a strong diagonal) only: float rounding stays small.
    local well = {}
    for i = 1, 16 do well[i] = a[i] + ((i - 1) % 5 == 0 and 16 or 0) end
    local inverse = mat4_getInversed(well)
    if inverse then
      expect_near("mat4_getInversed", well, mat4_multiply(well, inverse),
        { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 })
    end
    local u = { x = x, y = y, z = z }
    local v = { x = w, y = x, z = y }
    local cross = { x = y * y - z * x, y = z * w - x * y, z = x * x - y * w }
    expect_near("vec3_cross", { u, v }, vec3_cross(u, v), cross)
    expect_near("vec3_cross into a destination", { u, v }, vec3_cross(u, v, {}), cross)
  end
  local identity = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }
  local moved = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1 }
  expect("mat4_decompose translation only", moved, mat4_decompose(moved, nil, nil, {}),
    { translation = { x = 10, y = 20, z = 30 } })
  expect("mat4_decompose scale and translation", moved, mat4_decompose(moved, {}, nil, {}),
    { scale = { x = 1, y = 1, z = 1 }, translation = { x = 10, y = 20, z = 30 } })
  local turned = { 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }  -- a quarter turn about z
  expect_near("mat4_decompose rotation", turned, mat4_decompose(turned, nil, {}, nil),
    { rotation = { x = 0, y = 0, z = math.sqrt(0.5), w = math.sqrt(0.5) } })
  do
    local root = cc.Node:create()
    local a, b = cc.Sprite:create(), cc.Node:create()
    a:setName("x")
    b:setName("x")
    root:addChild(a)
    root:addChild(b)
    local found = cc.utils:findChildren(root, "x")
    expect("cc.utils:findChildren", "x", { #found, found[1] == a, tolua.type(found[1]), found[2] == b },
      { 2, true, "cc.Sprite", true })
    expect("cc.utils:findChildren without a match", "y", cc.utils:findChildren(root, "y"), {})
  end
  expect("mat4_transformVector of a point", moved, mat4_transformVector(moved, 1, 2, 3, 1, {}),
    { x = 11, y = 22, z = 33 })
  expect("vec3_cross of the axes", "x, y", vec3_cross({ x = 1 }, { y = 1 }), { x = 0, y = 0, z = 1 })
  local fifteen = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }
  for _, case in ipairs({
    { "mat4_getInversed of 15 numbers", function() return mat4_getInversed(fifteen) end },
    { "mat4_getInversed of a string", function() return mat4_getInversed("0123456789abcdef") end },
    { "mat4_multiply of 15 numbers", function() return mat4_multiply(identity, fifteen) end },
    { "mat4_decompose with absent parts", function() return mat4_decompose(moved, {}) end },
    { "mat4_decompose with no part", function() return mat4_decompose(moved, nil, nil, nil) end },
    { "mat4_decompose with a number part", function() return mat4_decompose(moved, 5, nil, nil) end },
    { "mat4_transformVector with 4 values", function() return mat4_transformVector(identity, {}, {}, {}) end },
    { "mat4_transformVector with a number vector", function() return mat4_transformVector(identity, 5, {}) end },
    { "vec3_cross with one value", function() return vec3_cross({}) end },
    { "vec3_cross with a number", function() return vec3_cross({}, 5) end },
  }) do
    expect(case[1] .. " gives no value", "", count(case[2]()), 0)
  end
end

-- ---- deprecated value classes: tables, not boxes; every argument checked before any is read

do
  local function fields_f32(keys, values)
    local out = {}
    for i, k in ipairs(keys) do out[k] = f32(tonum(values[i])) end
    return out
  end
  local classes = {
    { "CCPoint", CCPoint, { "x", "y" } },
    { "CCRect", CCRect, { "x", "y", "width", "height" } },
    { "CCSize", CCSize, { "width", "height" } },
  }
  for _, row in ipairs(classes) do
    local name, class, keys = row[1], row[2], row[3]
    local zero = fields_f32(keys, { 0, 0, 0, 0 })
    expect(name .. "()", "", class(), zero)
    expect(name .. ".new()", "", class.new(class), zero)
    for _ = 1, ROUNDS / 3 do
      local args = {}
      local numeric = true
      for i = 1, #keys do
        args[i] = random_scalar()
        if tonum(args[i]) == nil then numeric = false end
      end
      local ok, got = pcall(class, unpack(args, 1, #keys))
      if numeric then
        expect(name .. " of numbers", args, ok and got or ("error: " .. tostring(got)), fields_f32(keys, args))
        expect(name .. ".new_local of numbers", args, class.new_local(class, unpack(args, 1, #keys)), got)
      else
        expect(name .. " refusal", args, ok, false)
      end
    end
    local extra = {}
    for i = 1, #keys + 1 do extra[i] = i end
    expect(name .. " with one argument too many", extra, pcall(class, unpack(extra, 1, #keys + 1)), false)
  end
  t.errors({
    { "CCPoint with one number", function() return CCPoint(1) end, "error in function 'new'.\n     argument #2 is 'number'" },
    { "CCSize.new with a boolean", function() return CCSize.new(CCSize, true, 1) end, "error in function 'new'." },
  })

  local a = CCArray:create()
  local n1, n2 = cc.Node:create(), cc.Node:create()
  a:addObject(n1)
  a:addObject(n2)
  local values = {
    { "count", function() return a:count() end, 2 },
    { "objectAtIndex", function() return a:objectAtIndex(1) == n2 end, true },
    { "objectAtIndex of a numeric string", function() return a:objectAtIndex("0") == n1 end, true },
    { "objectAtIndex past the end", function() return a:objectAtIndex(2) end, nil },
    { "objectAtIndex before the start", function() return a:objectAtIndex(-1) end, nil },
    { "objectAtIndex of a huge index", function() return a:objectAtIndex(1e300) end, nil },
    { "indexOfObject of a stranger", function() return a:indexOfObject(cc.Node:create()) end, 4294967295 },
    { "containsObject", function() return a:containsObject(n2) end, true },
    { "lastObject", function() return a:lastObject() == n2 end, true },
    { "CCString value", function() return CCString:create("42abc"):intValue() end, 42 },
    { "CCString length", function() return CCString:create("abc"):length() end, 3 },
    { "CCString of data", function() return CCString:createWithData("abcdef", 3):getCString() end, "abc" },
    { "CCString of data past its end", function() return CCString:createWithData("ab", 1000):getCString() end, "ab" },
    { "CCString of data, negative length", function() return CCString:createWithData("ab", -1):getCString() end, "" },
  }
  for _, case in ipairs(values) do
    local ok, got = pcall(case[2])
    if not ok then got = "error: " .. tostring(got) end
    expect("CCArray and CCString: " .. case[1], "", got, case[3])
  end
  a:removeLastObject()
  expect("CCArray removeLastObject", "", a:count(), 1)
  t.errors({
    { "CCArray addObject of a number", function() a:addObject(5) end, "error in function 'addObject'." },
    { "CCArray method on a CCString", function() a.count(CCString:create("x")) end, "error in function 'count'." },
    { "CCArray insertObject without index", function() a:insertObject(n1) end, "error in function 'insertObject'." },
    { "CCArray method on nil", function() a.count(nil) end, "invalid 'self' in function 'count'" },
  })
end

-- ---- a script's failing __index met while reading: its own error reaches the caller

do
  local function raising(tbl) return setmetatable(tbl or {}, { __index = function() error("index failed") end }) end
  -- Sixteen elements with the second missing, so the reader asks __index for it (built by a
  -- constructor, whose array part makes #t 16).
  local function holed(element)
    local list = {}
    for i = 1, 16 do list[i] = element or i end
    local tbl = { unpack(list) }
    tbl[2] = nil
    t.equal(#tbl, 16, "length of the table with a hole")
    return raising(tbl)
  end
  local ttf = cc.LabelTTF:create()
  local group = cc.TMXObjectGroup:new()
  local mapinfo = cc.TMXMapInfo:new()
  local animation_frames = cc.Animation:create()
  animation_frames:retain()
  t.errors({
    { "value map, nested table", function() frame:setUserInfo({ a = raising() }) end, "index failed" },
    { "value vector", function() group:setObjects(holed()) end, "index failed" },
    { "int-key map, nested table", function() mapinfo:setTileProperties({ raising() }) end, "index failed" },
    { "array of string", function() cc.FileUtils:getInstance():setSearchResolutionsOrder(holed("a")) end,
      "index failed" },
    { "array of objects", function() animation_frames:setFrames(holed(frame)) end, "index failed" },
    { "point list", function() cc.CatmullRomTo:create(1, holed({ x = 1, y = 2 })) end, "index failed" },
    { "point list of a shape", function() cc.PhysicsShapePolygon:create(holed({ x = 1, y = 2 })) end,
      "index failed" },
    { "point of a point list", function() cc.BezierTo:create(1, { { x = 1 }, raising(), { y = 2 } }) end,
      "index failed" },
    { "matrix", function() node:setNodeToParentTransform(holed()) end, "index failed" },
    { "TTF configuration", function() label:setTTFConfig(raising()) end, "index failed" },
    { "font definition", function() ttf:setTextDefinition(raising()) end, "index failed" },
    { "font definition, nested size", function()
      ttf:setTextDefinition({ shadowEnabled = true, shadowOffset = raising() }) end, "index failed" },
    { "point", function() particles:setPosVar(raising()) end, "index failed" },
    { "menu counts", function() cc.Menu:create():alignItemsInColumns(holed()) end, "index failed" },
  })
end

-- ---- verdict

io.stdout:write(string.format("conversion model (seed %d): %d comparisons, %d mismatches\n", SEED,
  compared, #mismatches))
if os.getenv("CONVERSION_MODEL_VERBOSE") then
  for k, n in pairs(per_rule) do io.stdout:write(k, ": ", n, "\n") end
end
t.check(#mismatches == 0, table.concat(mismatches, "\n"))
