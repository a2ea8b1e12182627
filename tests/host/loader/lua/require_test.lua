-- The started host finds modules through its own searcher (".luac" before ".lua" in each
-- package.path entry), deciphers enciphered modules with the configured script key, and reports
-- modules that do not load.
local t = require('harness')
local here = arg[0]:match('^(.*)/[^/]*$') or '.'
local dir = os.tmpname()
os.remove(dir)
assert(os.execute('mkdir -p ' .. dir .. '/app/views') == 0)

local function write(name, text)
  local f = assert(io.open(dir .. '/' .. name, 'wb'))
  f:write(text)
  f:close()
end

write('app/views/Main.luac', "return 'luac'")
write('app/views/Main.lua', "return 'lua'")
write('app/Broken.lua', 'return +')
package.path = dir .. '/?.lua;' .. here .. '/?.lua;' .. package.path

local cases = {
  {'app.views.Main', 'luac'},
  {'app.views.Main.lua', 'luac'},
}
for _, case in ipairs(cases) do
  package.loaded[case[1]] = nil
  local got = require(case[1])
  assert(got == case[2], case[1] .. ' gave ' .. tostring(got))
end

-- Enciphered with the key this test runs under (HOST_SCRIPT_KEY in its environment).
local sealed = require('sealed')
assert(type(sealed) == 'table' and sealed.sealed and sealed.answer == 42, 'enciphered module did not load')

local message = t.fails('app/Broken.lua', require, 'app.Broken')
assert(message:find('unexpected symbol', 1, true), message)

-- The handler registry's table is there, with its exact texts.
assert(tolua.type(ScriptHandlerMgr:getInstance()) == 'ScriptHandlerMgr')
t.fails("error in function 'getInstance'.", ScriptHandlerMgr.getInstance)

os.execute('rm -rf ' .. dir)
