-- Lua code that runs while the state closes (finalizers, and the closing checks of the harness,
-- which run from one) finishes its loops. Loops compiled while the script ran are still in place
-- then, and LuaJIT compiles no side trace inside a finalizer or once the state closes: a compiled
-- iterator loop that leaves at its head, as it does for a table of another shape, was entered
-- again at once and the closing spun for ever. ctest stops a hang after its timeout.

local t = require("harness")

t.check(jit and jit.status(), "the compiler is on")

-- The keys of a table, with pairs, made hot on tables of one shape.
local function keys(tbl)
  local found = {}
  for k in pairs(tbl) do found[#found + 1] = k end
  return found
end
local function values(tbl)
  local found = {}
  for _, v in pairs(tbl) do found[#found + 1] = v end
  return found
end
for i = 1, 2000 do
  keys({ x = i, y = i })
  values({ i, i })
end

t.at_close(function()
  t.later(#keys({ 1, 2, 3 }) == 3, "keys of an array part as the state closes")
  t.later(#values({ x = 1, y = 2, z = 3 }) == 3, "values of a hash part as the state closes")
end)
