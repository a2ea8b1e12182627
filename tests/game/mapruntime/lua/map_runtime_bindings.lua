-- The Lua face of MapRuntimeC and LogToAndroid: argument counts, conversion errors, table checks.
local S = dofile("lua/support.lua")

local function errorOf(fn, ...)
    local ok, message = pcall(fn, ...)
    assert(not ok, "an error was expected")
    return message
end

local rt = MapRuntimeC:create()
S.expectEqual(tolua.type(rt), "MapRuntimeC", "the box type")
S.expectEqual(type(MapRuntimeC), "table", "MapRuntimeC is a global class table")

-- Wrong argument counts name the Lua function, the count without the object and the expected count.
for _, case in ipairs{
    {function() return MapRuntimeC:create(1) end, "MapRuntimeC:create has wrong number of arguments: 1, was expecting 0\n "},
    {function() return rt:clearData(1) end, "MapRuntimeC:clearData has wrong number of arguments: 1, was expecting 0 \n"},
    {function() return rt:newTick({}, {}, {}, {}) end, "MapRuntimeC:newTick has wrong number of arguments: 4, was expecting 5 \n"},
    {function() return rt:tick({}, {}) end, "MapRuntimeC:tick has wrong number of arguments: 2, was expecting 3 \n"},
    {function() return rt:getFireTargets({}, {}, {}, 1, 2) end, "MapRuntimeC:getFireTargets has wrong number of arguments: 5, was expecting 4 \n"},
    {function() return LogToAndroid:WriteLog() end, "LogToAndroid:WriteLog has wrong number of arguments: 0, was expecting 1\n "},
} do
    S.expectEqual(errorOf(case[1]), case[2], "count error " .. case[2])
end

-- Conversion errors of the number (and string) arguments.
for _, case in ipairs{
    {function() return rt:newTick({}, {}, {}, {}, "a string") end, "lua_mapruntimec_MapRuntimeC_newTick"},
    {function() return rt:tick({}, {}, true) end, "lua_mapruntimec_MapRuntimeC_tick"},
    {function() return rt:getFireTargets({}, {}, {}, nil) end, "lua_mapruntimec_MapRuntimeC_getFireTargets"},
    {function() return LogToAndroid:WriteLog({}) end, "lua_logtoandroid_LogToAndroid_WriteLog"},
} do
    S.expectEqual(errorOf(case[1]), "invalid arguments in function '" .. case[2] .. "'", "conversion error " .. case[2])
end
S.expectEqual(#rt:newTick({}, {}, {}, {}, "0.5"), 0, "a numeric string is a number")

-- Regression: non-table arguments and unit entries are refused with a clear error instead of being read.
S.expectError(function() rt:newTick("units", {}, {}, {}, 0) end, "argument #2 is 'string'; 'table' expected.", "non-table units")
S.expectError(function() rt:newTick({}, {}, {}, 7, 0) end, "argument #5 is 'number'; 'table' expected.", "non-table removed")
S.expectError(function() rt:newTick({}, {}, {1}, {}, 0) end,
              "MapRuntimeC:newTick: argument #4 holds a number under the key 1 where a unit table is expected",
              "non-table added entry")
S.expectError(function() rt:tick({u = "x"}, {}, 0) end,
              "MapRuntimeC:tick: argument #2 holds a string under the key u where a unit table is expected",
              "non-table tick entry")
S.expectError(function() rt:getFireTargets({}, {false}, {}, 10) end, "argument #3 holds a boolean", "non-table candidate")
S.expectError(function() rt:getFireTargets({}, {}, "out", 10) end, "argument #4 is 'string'; 'table' expected.", "non-table out")
S.expectError(function() MapRuntimeC.newTick({}, {}, {}, {}, {}, 0) end,
              "invalid 'cobj' in function 'lua_mapruntimec_MapRuntimeC_newTick'", "called without a map runtime")

-- A refused frame changes nothing: the unit stays cached and keeps its sight.
do
    local viewer = S.unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100}
    local target = S.unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 50}
    S.expectEvents(S.frame(rt, {viewer, target}, {viewer, target}), {"1 T V"}, "first sight")
    S.expectError(function() rt:newTick({viewer, target}, {}, {}, {target, "bad"}, 0) end, "where a unit table", "bad removal")
    target.x_ = 500
    S.expectEvents(S.frame(rt, {viewer, target}), {"2 T V"}, "the target is still cached after the refused frame")
end

-- LogToAndroid:WriteLog returns its class table.
S.expectEqual(LogToAndroid:WriteLog("from the binding test"), LogToAndroid, "WriteLog returns the class")
S.expectEqual(LogToAndroid:WriteLog(12), LogToAndroid, "a number is written as its text")

-- Unit tables may be objects whose fields come through metamethods; a metamethod that calls back into the
-- busy map runtime gets an error instead of pulling the records from under the frame step.
do
    local rt2 = MapRuntimeC:create()
    local defaults = {campId_ = 8, collisionEnabled_ = true, classIndex_ = 4, x_ = 50}
    local target = setmetatable({id_ = "T", index_ = 2}, {__index = defaults})
    local viewer = S.unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100}
    S.expectEvents(S.frame(rt2, {viewer, target}, {viewer, target}), {"1 T V"}, "fields from a metatable")
    local meddler = setmetatable({index_ = 3}, {__index = function() rt2:clearData() end})
    S.expectError(function() rt2:newTick({meddler}, {}, {meddler}, {}, 0) end,
                  "MapRuntimeC:clearData: the map runtime is already inside a call", "re-entry refused")
    target.x_ = 500
    S.expectEvents(S.frame(rt2, {viewer, target}), {"2 T V"}, "the records survived the refused re-entry")
end

-- getFireTargets may write into its own candidates table.
do
    local shooter = S.unit{}
    local list = {near = S.unit{x_ = 10}, far = S.unit{x_ = 900}}
    rt:getFireTargets(shooter, list, list, 50)
    S.expectEqual(list[1], list.near, "the target lands in the same table")
    S.expectEqual(list[2], nil, "only one target")
end
