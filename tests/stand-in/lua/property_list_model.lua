-- Property lists against a plain model, over seeded random trees:
-- 1. Lua tables saved by FileUtils:writeToFile read back by getValueMapFromFile and, from the
--    file's text, by getValueMapFromData as the model of the table conversion says: a table with
--    t[1] is an array of its #t convertible elements, any other table a dictionary whose number
--    keys become their Lua text, numbers are reals (every size, -0, infinities, NaN), texts end
--    at their first zero byte (XML holds none) and keep every other byte, markup included.
-- 2. Documents written here, as other tools write them (indented, with comments, CDATA, character
--    references, empty elements, element kinds the engine does not read), read by
--    getValueMapFromData, getValueMapFromFile and getValueVectorFromFile as the model of the
--    reader says.
local t = require("harness")
local files = cc.FileUtils:getInstance()
local path = os.tmpname()

local function pick(list) return list[math.random(#list)] end

-- Deep comparison: NaN equals NaN, and -0 is told from 0.
local function same(a, b)
  if type(a) ~= type(b) then return false end
  if type(a) == "number" then
    if a ~= a then return b ~= b end
    return a == b and (a ~= 0 or 1 / a == 1 / b)
  end
  if type(a) ~= "table" then return a == b end
  for k, v in pairs(a) do
    if not same(v, b[k]) then return false end
  end
  for k in pairs(b) do
    if a[k] == nil then return false end
  end
  return true
end

local function describe(v)
  if type(v) == "string" then return string.format("%q", v) end
  if type(v) ~= "table" then return tostring(v) end
  local keys = {}
  for k in pairs(v) do keys[#keys + 1] = k end
  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
  local parts = {}
  for _, k in ipairs(keys) do parts[#parts + 1] = string.format("[%s]=%s", describe(k), describe(v[k])) end
  return "{" .. table.concat(parts, ", ") .. "}"
end

-- Part 1: the table conversion and the writer.

local numbers = {0, -0.0, 1, -1, 7, 2147483647, -2147483648, 2147483648, -2147483649, 4294967295,
                 4294967296, 2 ^ 53, -(2 ^ 53), 2 ^ 53 + 2, 2 ^ 63, -(2 ^ 63), 2 ^ 64, 1e300, -1e-300,
                 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 1 / 3, -2.5, 1e21,
                 123456789.123, 1 / 0, -1 / 0, 0 / 0}
local text_parts = {"a", "Z", "0", "12", "12.5", " ", "  ", "\t", "\n", "\r", "\r\n", "<", ">", "&",
                    "&amp;", "&#65;", "\"", "'", "]]>", "<!--", "-->", "<![CDATA[", "<key>", "</string>",
                    "%", "\1", "\31", "\127", "é", "\226\130\172", "\255", "\0", "true", "nil"}

local function random_text(max)
  local parts = {}
  for i = 1, math.random(0, max) do parts[i] = pick(text_parts) end
  return table.concat(parts)
end

local function random_number()
  if math.random(3) == 1 then return math.random(-100000, 100000) * 10 ^ math.random(-12, 12) end
  return pick(numbers)
end

local random_tree
local function random_leaf()
  local kind = math.random(12)
  if kind <= 4 then return random_number() end
  if kind <= 8 then return random_text(5) end
  if kind <= 10 then return math.random(2) == 1 end
  if kind == 11 then return print end -- no value: skipped
  return {print, print} -- an array of no values: an empty table
end

-- A key text unique among the keys of one table: strings and numbers, with markup and blanks.
local function random_key(used)
  for _ = 1, 20 do
    local key
    local kind = math.random(6)
    if kind == 1 then
      key = pick(numbers)
      if key ~= key then key = 0.5 end -- NaN is no key
    elseif kind == 2 then
      key = math.random(-3, 40)
    else
      key = random_text(4):gsub("%z.*", "") -- a key cut at a zero byte might meet another
    end
    local text = type(key) == "number" and tostring(key) or key
    if not used[text] then
      used[text] = true
      return key
    end
  end
end

function random_tree(depth)
  local tree = {}
  if depth > 0 and math.random(2) == 1 then
    -- An array: t[1] set; a few keys of other kinds are ignored.
    for i = 1, math.random(1, 6) do
      tree[i] = (math.random(3) == 1) and random_tree(depth - 1) or random_leaf()
    end
    if math.random(3) == 1 then tree.ignored = "x" end
    return tree
  end
  local used = {}
  if math.random(8) == 1 then tree[math.random(2) == 1] = "a key of no text: skipped" end
  if math.random(8) == 1 then tree[{}] = "a key of no text: skipped" end
  for _ = 1, math.random(0, 6) do
    local key = random_key(used)
    if key ~= nil then
      tree[key] = (depth > 0 and math.random(3) == 1) and random_tree(depth - 1) or random_leaf()
    end
  end
  return tree
end

-- What the conversion and the saved list make of a Lua value; nil: no value.
local expected
local function expected_map(tree)
  local map = {}
  for k, v in pairs(tree) do
    local key = type(k) == "number" and tostring(k) or type(k) == "string" and k:gsub("%z.*", "") or nil
    local value = expected(v)
    if key and value ~= nil then map[key] = value end
  end
  return map
end
function expected(v)
  if type(v) == "string" then return (v:gsub("%z.*", "")) end
  if type(v) == "number" or type(v) == "boolean" then return v end
  if type(v) ~= "table" then return nil end
  if v[1] == nil then return expected_map(v) end
  local list = {}
  for i = 1, #v do
    local value = expected(v[i])
    if value ~= nil then list[#list + 1] = value end
  end
  return list
end

local trees = 0
for seed = 1, 200 do
  math.randomseed(seed)
  local tree = random_tree(math.random(0, 5))
  if math.random(4) == 1 then tree[1] = random_leaf() end -- a root with t[1] is still a dictionary
  local want = expected_map(tree)
  os.remove(path)
  t.check(files:writeToFile(tree, path), string.format("seed %d: writeToFile answered false", seed))
  local back = files:getValueMapFromFile(path)
  if not same(back, want) then
    error(string.format("seed %d: saved %s\nread back %s\nthe model %s", seed, describe(tree), describe(back),
      describe(want)))
  end
  local text = files:getStringFromFile(path)
  t.check(same(files:getValueMapFromData(text, #text), want), string.format("seed %d: the saved text read from data", seed))
  trees = trees + 1
end

-- Part 2: documents from other tools, and the reader.

-- Texts in documents: character references and CDATA stand for the characters they name.
local function escape(text)
  return (text:gsub("[&<>\r]", {["&"] = "&amp;", ["<"] = "&lt;", [">"] = "&gt;", ["\r"] = "&#13;"}))
end
local function spelled(text)
  local choice = math.random(4)
  if choice == 1 and not text:find("]]>", 1, true) and not text:find("\r", 1, true) and text ~= "" then
    return "<![CDATA[" .. text .. "]]>"
  end
  if choice == 2 then
    return (text:gsub("[%w&<>\r]", function(c) return string.format(pick({"&#%d;", "&#x%X;"}), c:byte()) end))
  end
  return escape(text)
end

-- Integer and real texts with what the reader makes of them: leading blanks and a sign are read,
-- the number ends at the first character that cannot go on, no digits read as 0; an integer
-- beyond the int range is kept as a real.
local integer_texts = {{"42", 42}, {" 42 ", 42}, {"+7", 7}, {"-0", 0}, {"007", 7}, {"12abc", 12}, {"abc", 0},
                       {"", 0}, {"2147483647", 2147483647}, {"-2147483648", -2147483648},
                       {"2147483648", 2147483648}, {"-4294967296", -4294967296}, {"9007199254740993", 2 ^ 53},
                       {"99999999999999999999", 1e20}, {"1.9", 1}, {"1e3", 1}, {"0x10", 0}, {"- 5", 0}}
local real_texts = {{"2.5", 2.5}, {" 2.5", 2.5}, {"1e3", 1000}, {"-1E-3", -0.001}, {"1,5", 1}, {".5", 0.5},
                    {"5.", 5}, {"", 0}, {"x", 0}, {"0x10", 16}, {"inf", 1 / 0}, {"-Infinity", -1 / 0},
                    {"1e400", 1 / 0}, {"4.9e-324", 5e-324}, {"0.1", 0.1}, {"-0", -0.0}, {"123456789012345678", 123456789012345678}}

local function indent(depth) return math.random(2) == 1 and "" or "\n" .. string.rep(pick({"\t", "  "}), depth) end

-- One random value element: its text and what the reader gives (nil: no value).
local document_value
local function document_text_value(depth)
  local kind = math.random(14)
  if kind <= 4 then
    local text = random_text(5):gsub("%z", "")
    -- A text of blanks alone is no text to the reader; its character references are.
    if text:find("^[ \t\n]*$") then
      if math.random(2) == 1 then
        return "<string>" .. text .. "</string>", ""
      end
      return "<string>" .. text:gsub(".", function(c) return "&#" .. c:byte() .. ";" end) .. "</string>", text
    end
    return "<string>" .. spelled(text) .. "</string>", text
  end
  if kind == 5 then return pick({"<string/>", "<string></string>"}), "" end
  if kind <= 7 then
    local case = pick(integer_texts)
    return "<integer>" .. case[1] .. "</integer>", case[2]
  end
  if kind <= 9 then
    local case = pick(real_texts)
    return "<real>" .. case[1] .. "</real>", case[2]
  end
  if kind == 10 then return pick({"<true/>", "<true></true>"}), true end
  if kind == 11 then return pick({"<false/>", "<false></false>"}), false end
  if kind == 12 then return pick({"<date>2020-01-01T00:00:00Z</date>", "<data>AAEC</data>", "<other/>"}), nil end
  return document_value(depth + 1)
end

function document_value(depth)
  local kind = math.random(depth > 4 and 1 or 4)
  if kind == 1 then
    local text, value = document_text_value(depth)
    return text, value
  end
  if kind == 2 then
    local parts, list = {"<array>"}, {}
    for _ = 1, math.random(0, 5) do
      local text, value = document_value(depth + 1)
      parts[#parts + 1] = indent(depth + 1) .. text
      if math.random(6) == 1 then parts[#parts + 1] = "<!-- between -->" end
      if value ~= nil then list[#list + 1] = value end
    end
    if #parts == 1 and math.random(2) == 1 then return "<array/>", list end
    parts[#parts + 1] = indent(depth) .. "</array>"
    return table.concat(parts), list
  end
  local parts, map = {"<dict>"}, {}
  for _ = 1, math.random(0, 5) do
    local key = random_text(3):gsub("%z", "")
    local text, value = document_value(depth + 1)
    -- A key whose text is blanks alone reads as the empty key.
    local function key_element(text)
      local read = text:find("^[ \t\n]*$") and "" or text
      return indent(depth + 1) .. "<key>" .. (read == "" and text or spelled(text)) .. "</key>", read
    end
    if math.random(8) == 1 then
      -- A key with no value before the next key: it has no value, and only the next key's counts.
      local element, read = key_element((random_text(2):gsub("%z", "")))
      parts[#parts + 1] = element
      map[read] = nil
    end
    local element, key_text = key_element(key)
    parts[#parts + 1] = element
    if math.random(6) == 1 then parts[#parts + 1] = "<!-- between -->" end
    parts[#parts + 1] = indent(depth + 1) .. text
    map[key_text] = value -- a later key of the same text replaces the value; no value removes it
  end
  if #parts == 1 and math.random(2) == 1 then return "<dict/>", map end
  parts[#parts + 1] = indent(depth) .. "</dict>"
  return table.concat(parts), map
end

local heads = {"", '<?xml version="1.0" encoding="UTF-8"?>\n',
               '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                 .. '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'}

local function document(root_text)
  return pick(heads) .. '<plist version="1.0">' .. indent(0) .. root_text .. indent(0) .. "</plist>\n"
end

local function write_file(text)
  local f = assert(io.open(path, "wb"))
  f:write(text)
  f:close()
end

local documents = 0
for seed = 1, 400 do
  math.randomseed(1000 + seed)
  local text, want
  repeat text, want = document_value(1) until text:sub(1, 5) == "<dict" or text:sub(1, 6) == "<array"
  local doc = document(text)
  local is_map = text:sub(1, 5) == "<dict"
  write_file(doc)
  local from_data = files:getValueMapFromData(doc, #doc)
  local from_file = files:getValueMapFromFile(path)
  local vector = files:getValueVectorFromFile(path)
  local want_map, want_vector = is_map and want or {}, is_map and {} or want
  for _, case in ipairs({{"getValueMapFromData", from_data, want_map}, {"getValueMapFromFile", from_file, want_map},
                         {"getValueVectorFromFile", vector, want_vector}}) do
    if not same(case[2], case[3]) then
      error(string.format("seed %d: %s gave %s\nthe model %s\ndocument %s", 1000 + seed, case[1], describe(case[2]),
        describe(case[3]), doc))
    end
  end
  -- The size given is the script's: a document cut short is no document.
  t.check(next(files:getValueMapFromData(doc, #doc - #"</plist>\n")) == nil or not is_map,
    string.format("seed %d: a document cut short was read", 1000 + seed))
  documents = documents + 1
end

-- A table that holds itself is refused, and nothing is written.
do
  local loop = {}
  loop.self = loop
  local list = {1}
  list[2] = list
  for _, tree in ipairs({loop, {inner = {list = list}}}) do
    os.remove(path)
    t.check(not pcall(files.writeToFile, files, tree, path), "a table holding itself was taken")
    t.check(not io.open(path, "rb"), "a table holding itself left a file")
  end
end

-- Texts split by comments or CDATA sections read whole, as the engine's reader gathers them.
for _, case in ipairs({{"<string>a<!-- c -->b</string>", "ab"}, {"<string>x<![CDATA[<y>]]>z</string>", "x<y>z"},
                       {"<integer>1<!-- c -->2</integer>", 12}, {"<real>2.<![CDATA[5]]></real>", 2.5}}) do
  local doc = document("<dict><key>k<!-- c -->ey</key>" .. case[1] .. "</dict>")
  local got = files:getValueMapFromData(doc, #doc)
  t.check(same(got, {key = case[2]}), string.format("%s read as %s", case[1], describe(got)))
end

os.remove(path)
io.stdout:write(string.format("property list model: %d saved trees and %d documents agree\n", trees, documents))
