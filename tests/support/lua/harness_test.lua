-- The harness's own checks: each passes on what it accepts and raises on what it refuses, with
-- the text that names the failure. Run by luarun like every script that uses it.
local t = require("harness")

local function raise(text) return function() error(text, 0) end end
local function quiet() end

-- { check, its arguments, whether it passes, a piece of the failure text }
local cases = {
  { "fails: a piece of the text", t.fails, { "bc", raise("abcd") }, true },
  { "fails: no error", t.fails, { "bc", quiet }, false, "no error, expected: bc" },
  { "fails: another text", t.fails, { "xy", raise("abcd") }, false, 'expected "xy"' },
  { "fails_exactly: the whole text", t.fails_exactly, { "abcd", raise("abcd") }, true },
  { "fails_exactly: a piece only", t.fails_exactly, { "abc", raise("abcd") }, false, 'expected "abc"' },
  { "fails_starting: its start", t.fails_starting, { "ab", raise("abcd") }, true },
  { "fails_starting: its middle", t.fails_starting, { "bc", raise("abcd") }, false, "at its start" },
  { "fails_ending: its end", t.fails_ending, { "cd", raise("abcd") }, true },
  { "fails_ending: its middle", t.fails_ending, { "bc", raise("abcd") }, false, "at its end" },
  { "error_of: an error", t.error_of, { raise("abcd") }, true },
  { "error_of: none", t.error_of, { quiet }, false, "no error raised" },
  { "errors: all match", t.errors, { { { "one", raise("x1"), "x" }, { "two", raise("y2"), "y" } } }, true },
  { "errors: one does not", t.errors, { { { "one", raise("x1"), "x" }, { "two", quiet, "y" } } }, false,
    "1 case(s) failed:\ntwo: " },
  { "errors: with another check", t.errors, { { { "one", raise("x1"), "x" } }, t.fails_ending }, false,
    'at its end' },
  { "values: all match", t.values, { { { "n", function() return 1.00001 end, 1 },
                                       { "t", function() return { a = 1, b = "x" } end, { a = 1 } } } }, true },
  { "values: one does not", t.values, { { { "n", function() return 2 end, 1 } } }, false,
    "got 2, expected 1" },
  { "values: one raises", t.values, { { { "n", raise("broken"), 1 } } }, false, "n: " },
  { "values: within eps", t.values, { { { "n", function() return 1.05 end, 1 } }, 0.1 }, true },
  { "one: one result", t.one, { function() return nil end }, true },
  { "one: two results", t.one, { function() return 1, 2 end }, false, "expected one result, got 2" },
}

t.run((function()
  local named = {}
  for i, c in ipairs(cases) do
    named[i] = { c[1], function()
      local ok, err = pcall(c[2], unpack(c[3]))
      t.equal(ok, c[4], "passes")
      if not ok then t.check(tostring(err):find(c[5], 1, true), "failure text: " .. tostring(err)) end
    end }
  end
  return named
end)())
-- A test's temporary files stay in its own folder of the build tree (TMPDIR, set by ctest), never
-- in /tmp: two test runs at once must not share them.
local folder = os.getenv("TMPDIR")
t.check(folder and folder:find("/test-tmp/lua_harness", 1, true), "TMPDIR: " .. tostring(folder))
local first, second = os.tmpname(), os.tmpname()
t.equal(first:sub(1, #folder + 1), folder .. "/", "os.tmpname's folder")
t.check(first ~= second, "os.tmpname names a new file each time")
local made = io.open(first, "r")
t.check(made, "os.tmpname makes its file")
made:close()
os.remove(first)
os.remove(second)
print("harness checks: ok")
