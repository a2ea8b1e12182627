-- cc.LuaLoadChunksFromZIP in the started host: the zip's chunks become loaders of their module
-- names ("game/ui/menu.lua" is "game.ui.menu"), and a missing zip answers false.
local here = arg[0]:match('^(.*)/[^/]*$') or '.'
assert(type(cc.LuaLoadChunksFromZIP) == 'function', 'cc.LuaLoadChunksFromZIP is registered')

local top = select('#', cc.LuaLoadChunksFromZIP(here .. '/chunks.zip'))
assert(top == 1, 'one result')
assert(require('game.ui.menu') == 'menu from the zip')
assert(require('game.rules').turns == 3)

local ok = cc.LuaLoadChunksFromZIP(here .. '/no-such.zip')
assert(ok == false, 'a missing zip answers false, got ' .. tostring(ok))
