-- Property lists written by FileUtils:writeToFile read back equal: integers whole, reals to the
-- last digit, and a table nested past the shared limit is refused at write time.
local files = cc.FileUtils:getInstance()
local path = os.tmpname()

local function round_trip(map)
  os.remove(path)
  local ok = files:writeToFile(map, path)
  return ok, files:getValueMapFromFile(path)
end

local values = {
  int_max = 2147483647, int_min = -2147483648, beyond_int = 4294967296, pow53 = 9007199254740992,
  fraction = 0.123456789, third = 1 / 3, tiny = 5e-324, huge = 1.7976931348623157e308, negative = -2.5e-7,
  zero = 0, text = "12.50", yes = true, no = false, crlf = "a\r\nb\r", blank = " \t\n ", markup = "<&amp;>",
}
local ok, back = round_trip({ values = values, list = { 2147483647, 0.123456789, "x" } })
assert(ok, "writeToFile answered false")
for key, value in pairs(values) do
  assert(back.values[key] == value, string.format("%s: wrote %.17g, read %s", key, tonumber(value) or 0, tostring(back.values[key])))
end
assert(back.list[1] == 2147483647 and back.list[2] == 0.123456789 and back.list[3] == "x", "array values changed")

-- Nesting: the root dictionary counts as level 1; 64 levels are written and read, 65 are refused.
local function nested(levels)
  local root = { leaf = "deep" }
  for _ = 2, levels do root = { inner = root } end
  return root
end
local function depth_of(map)
  local levels = 1
  while map.inner do map, levels = map.inner, levels + 1 end
  assert(map.leaf == "deep", "the innermost value was lost")
  return levels
end
for _, case in ipairs({ { levels = 1, written = true }, { levels = 64, written = true },
                        { levels = 65, written = false }, { levels = 97, written = false } }) do
  local ok, back = round_trip(nested(case.levels))
  assert(ok == case.written, string.format("%d levels: writeToFile answered %s", case.levels, tostring(ok)))
  if case.written then
    assert(depth_of(back) == case.levels, string.format("%d levels read back as %d", case.levels, depth_of(back)))
  else
    assert(not files:isFileExist(path), string.format("%d levels: a refused table left a file", case.levels))
  end
end

-- A document nested past the limit (written by another tool) is refused whole by the reader.
local deep = string.rep("<dict><key>inner</key>", 65) .. "<string>x</string>" .. string.rep("</dict>", 65)
local document = '<plist version="1.0">' .. deep .. "</plist>"
assert(next(files:getValueMapFromData(document, #document)) == nil, "a document nested past the limit was read")
local shallow = '<plist version="1.0"><dict><key>k</key><integer>7</integer></dict></plist>'
assert(files:getValueMapFromData(shallow, #shallow).k == 7, "a plain document was not read")
os.remove(path)
print("property lists round-trip")
