-- Run twice: "write DIR" stores values in DIR's user defaults, "read DIR" (a second process)
-- finds them unchanged: CR LF stays CR LF, keys that are no XML names keep every character.
local phase, dir = arg[1], arg[2]
assert(phase == "write" or phase == "read", "usage: user_defaults.lua write|read DIR")
cc.FileUtils:getInstance():setWritablePath(dir .. "/")
local defaults = cc.UserDefault:getInstance()

local strings = {
  crlf = "first\r\nsecond\r\n",
  lone_cr = "a\rb",
  blank = "   ",
  ["key with\r\nbreak"] = "x",
  percent = "%41 stays %41",
  markup = "<a href=\"x\">&amp;</a>",
}
if phase == "write" then
  os.remove(cc.UserDefault:getXMLFilePath())
  for key, value in pairs(strings) do defaults:setStringForKey(key, value) end
  defaults:setIntegerForKey("int_max", 2147483647)
  defaults:setDoubleForKey("third", 1 / 3)
else
  for key, value in pairs(strings) do
    local got = defaults:getStringForKey(key, "missing")
    assert(got == value, string.format("%q: read %q, wrote %q", key, got, value))
  end
  assert(defaults:getIntegerForKey("int_max") == 2147483647, "integer changed")
  assert(defaults:getDoubleForKey("third") == 1 / 3, "double changed")
  os.remove(cc.UserDefault:getXMLFilePath())
end
print("user defaults " .. phase .. " done")
