-- The check of a unit list of the map runtime (UnitListCheck.cpp, which embeds this chunk as LuaJIT
-- bytecode).
-- The chunk answers the check, or fails when the JIT library is not there. The check answers
-- whether every value of the table is a table, reading the values at 1..border (border being the
-- table's length) by position and the others with next from there; it answers nil while the JIT is
-- off, as interpreted it is no faster than the C walk.
local jit = require("jit")
local rawget, type, next, status = rawget, type, next, jit.status
return function(units, border)
    if not status() then return nil end
    for i = 1, border do
        local unit = rawget(units, i)
        if unit ~= nil and type(unit) ~= "table" then return false end
    end
    if rawget(units, 0) ~= nil and type(rawget(units, 0)) ~= "table" then return false end
    local key = border > 0 and border or nil
    for _, unit in next, units, key do
        if type(unit) ~= "table" then return false end
    end
    return true
end
