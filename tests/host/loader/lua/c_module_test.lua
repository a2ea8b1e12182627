-- A Lua C module found on package.cpath loads into the started host and calls the host's Lua
-- API (the program links LuaJIT in and exports that API to such modules).
local t = require('harness')
local folder = assert(arg[1], 'usage: c_module_test.lua FOLDER-OF-c_module_probe.so')
package.cpath = folder .. '/?.so'
local probe = require('c_module_probe')
t.equal(probe.twice('ab'), 'abab', 'a function of the module')
t.check(package.loaded.c_module_probe == probe, 'the module is kept as loaded')
local message = t.error_of(probe.twice, {})
t.check(message:find('string expected', 1, true), message)
