-- The Lua face of MapRuntimeC and LogToAndroid: argument counts, conversion errors, table checks.
local t = require("harness")
local S = dofile("lua/support.lua")

local rt = MapRuntimeC:create()
t.equal(tolua.type(rt), "MapRuntimeC", "the box type")
t.equal(type(MapRuntimeC), "table", "MapRuntimeC is a global class table")

-- Wrong argument counts name the Lua function, the count without the object and the expected count.
for _, case in ipairs{
    {function() return MapRuntimeC:create(1) end, "MapRuntimeC:create has wrong number of arguments: 1, was expecting 0\n "},
    {function() return rt:clearData(1) end, "MapRuntimeC:clearData has wrong number of arguments: 1, was expecting 0 \n"},
    {function() return rt:newTick({}, {}, {}, {}) end, "MapRuntimeC:newTick has wrong number of arguments: 4, was expecting 5 \n"},
    {function() return rt:tick({}, {}) end, "MapRuntimeC:tick has wrong number of arguments: 2, was expecting 3 \n"},
    {function() return rt:getFireTargets({}, {}, {}, 1, 2) end, "MapRuntimeC:getFireTargets has wrong number of arguments: 5, was expecting 4 \n"},
    {function() return LogToAndroid:WriteLog() end, "LogToAndroid:WriteLog has wrong number of arguments: 0, was expecting 1\n "},
} do
    t.fails_exactly(case[2], case[1])
end

-- Conversion errors of the number (and string) arguments.
for _, case in ipairs{
    {function() return rt:newTick({}, {}, {}, {}, "a string") end, "lua_mapruntimec_MapRuntimeC_newTick"},
    {function() return rt:tick({}, {}, true) end, "lua_mapruntimec_MapRuntimeC_tick"},
    {function() return rt:getFireTargets({}, {}, {}, nil) end, "lua_mapruntimec_MapRuntimeC_getFireTargets"},
    {function() return LogToAndroid:WriteLog({}) end, "lua_logtoandroid_LogToAndroid_WriteLog"},
} do
    t.fails_exactly("invalid arguments in function '" .. case[2] .. "'", case[1])
end
t.equal(#rt:newTick({}, {}, {}, {}, "0.5"), 0, "a numeric string is a number")
-- Regression: the second table of newTick is never read, so whatever a script gives there is taken.
for _, second in ipairs{false, 5, "unused"} do t.equal(#rt:newTick({}, second, {}, {}, 0), 0, tostring(second)) end
t.equal(#rt:newTick({}, nil, {}, {}, 0), 0, "nil as the second table")

-- Regression: non-table arguments and unit entries are refused with a clear error instead of being read.
t.fails("argument #2 is 'string'; 'table' expected.", rt.newTick, rt, "units", {}, {}, {}, 0)
t.fails("argument #5 is 'number'; 'table' expected.", rt.newTick, rt, {}, {}, {}, 7, 0)
t.fails("MapRuntimeC:newTick: argument #4 holds a number under the key 1 where a unit table is expected", rt.newTick, rt, {}, {}, {1}, {}, 0)
t.fails("MapRuntimeC:tick: argument #2 holds a string under the key u where a unit table is expected", rt.tick, rt, {u = "x"}, {}, 0)
t.fails("argument #3 holds a boolean", rt.getFireTargets, rt, {}, {false}, {}, 10)
t.fails("MapRuntimeC:newTick: argument #4 holds a number under the key boolean where", rt.newTick, rt, {}, {}, {[true] = 5}, {}, 0)
-- Wherever the value lies (key 0, past a hole in the array, the hash part, deep in a long list the
-- compiled check runs through), the first one a walk meets is named; tables in those places are
-- accepted. The same with the JIT off, where the C walk checks alone.
local long = {}
for i = 1, 3000 do long[i] = {} end
long[2500] = "x"
for _, compiled in ipairs{true, false} do
    if not compiled then jit.off() end
    local answers = {}
    for _, case in ipairs{
        {{[0] = 3, {}}, "under the key 0"},
        {{{}, {}, nil, 9}, "under the key 4"},
        {{{}, {}, name = true}, "a boolean under the key name"},
        {{[2] = {}, [5] = "x"}, "a string under the key 5"},
        {long, "a string under the key 2500"},
    } do
        local ok, err = pcall(rt.newTick, rt, case[1], {}, {}, {}, 0)
        answers[#answers + 1] = {not ok and tostring(err):find(case[2] .. " where a unit table is expected", 1, true), case[2]}
    end
    local ok, events = pcall(rt.newTick, rt, {[0] = S.unit{id_ = "z", index_ = 90}, {}, {}, nil, {}, k = {}}, {}, {}, {}, 0)
    jit.on()
    for _, answer in ipairs(answers) do t.check(answer[1], answer[2] .. " (compiled: " .. tostring(compiled) .. ")") end
    t.check(ok and #events == 0, "tables in every place are accepted (compiled: " .. tostring(compiled) .. ")")
end
t.fails("argument #4 is 'string'; 'table' expected.", rt.getFireTargets, rt, {}, {}, "out", 10)
t.fails("invalid 'cobj' in function 'lua_mapruntimec_MapRuntimeC_newTick'", MapRuntimeC.newTick, {}, {}, {}, {}, {}, 0)

-- A refused frame changes nothing: the unit stays cached and keeps its sight.
do
    local viewer = S.unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100}
    local target = S.unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 50}
    S.expectEvents(S.frame(rt, {viewer, target}, {viewer, target}), {"1 T V"}, "first sight")
    t.fails("where a unit table", rt.newTick, rt, {viewer, target}, {}, {}, {target, "bad"}, 0)
    target.x_ = 500
    S.expectEvents(S.frame(rt, {viewer, target}), {"2 T V"}, "the target is still cached after the refused frame")
end

-- LogToAndroid:WriteLog returns its class table.
t.equal(LogToAndroid:WriteLog("from the binding test"), LogToAndroid, "WriteLog returns the class")
t.equal(LogToAndroid:WriteLog(12), LogToAndroid, "a number is written as its text")

-- Unit tables may be objects whose fields come through metamethods; a metamethod that calls back into the
-- busy map runtime gets an error instead of pulling the records from under the frame step.
do
    local rt2 = MapRuntimeC:create()
    local defaults = {campId_ = 8, collisionEnabled_ = true, classIndex_ = 4, x_ = 50}
    local target = setmetatable({id_ = "T", index_ = 2}, {__index = defaults})
    local viewer = S.unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100}
    S.expectEvents(S.frame(rt2, {viewer, target}, {viewer, target}), {"1 T V"}, "fields from a metatable")
    local meddler = setmetatable({index_ = 3}, {__index = function() rt2:clearData() end})
    t.fails("MapRuntimeC:clearData: the map runtime is already inside a call", rt2.newTick, rt2, {meddler}, {}, {meddler}, {}, 0)
    target.x_ = 500
    S.expectEvents(S.frame(rt2, {viewer, target}), {"2 T V"}, "the records survived the refused re-entry")
end

-- A removed unit whose index raises aborts the frame before anything is removed: the units removed
-- beside it stay cached and keep being reported.
do
    local rt3 = MapRuntimeC:create()
    local viewer = S.unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100}
    local target = S.unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 50}
    S.expectEvents(S.frame(rt3, {viewer, target}, {viewer, target}), {"1 T V"}, "first sight")
    local broken = setmetatable({}, {__index = function() error("no index here") end})
    t.fails("no index here", rt3.newTick, rt3, {viewer, target}, {}, {}, {target, broken}, 0)
    target.x_ = 500
    S.expectEvents(S.frame(rt3, {viewer, target}), {"2 T V"}, "the target is still cached after the failed frame")
end

-- Regression: an added unit whose field read raises aborts the frame before anything is removed or
-- added, so the script may run the frame again: the units added beside it are then cached once, not
-- twice (which doubled their fire candidates), and the unit removed in that frame is still there.
do
    local rt5 = MapRuntimeC:create()
    local shooter = S.unit{id_ = "S", index_ = 1, campId_ = 1, mainID_ = 160104, fireRange_ = 100}
    local gone = S.unit{id_ = "G", index_ = 2, campId_ = 8, x_ = 40}
    S.expectEvents(S.frame(rt5, {shooter, gone}, {shooter, gone}), {"3 S G"}, "first frame")
    local target = S.unit{id_ = "T", index_ = 3, campId_ = 8, x_ = 50}
    local broken = setmetatable({index_ = 4}, {__index = function() error("no field here") end})
    t.fails("no field here", rt5.newTick, rt5, {shooter, target}, {}, {target, broken}, {gone}, 0)
    S.expectEvents(S.frame(rt5, {shooter, gone}), {"3 S G"}, "nothing was removed or added")
    S.expectEvents(S.frame(rt5, {shooter, target}, {target}, {gone}), {"3 S T"}, "the frame run again")
end

-- getFireTargets may write into its own candidates table.
do
    local shooter = S.unit{}
    local list = {near = S.unit{x_ = 10}, far = S.unit{x_ = 900}}
    rt:getFireTargets(shooter, list, list, 50)
    t.equal(list[1], list.near, "the target lands in the same table")
    t.equal(list[2], nil, "only one target")
end

-- Regression: a field read may run a script (a metamethod) that puts something else than a unit table
-- into the table being walked, after the bindings checked its entries. The walk raises a clear error
-- instead of reading the value as a table (a crash), with the compiled refresh and without it.
do
    -- units[1] serves its index through a metamethod that, once armed, replaces units[2].
    local function units(armed)
        local list, control = {}, {armed = armed}
        list[1] = setmetatable({id_ = "m", campId_ = 8, classIndex_ = 4}, {
            __index = function(_, key)
                if control.armed then list[2] = "not a table" end
                if key == "index_" then return 1 end
            end,
        })
        list[2] = S.unit{id_ = "b", index_ = 2, campId_ = 8}
        return list, control
    end
    -- Units are read in table order, so the replaced value is met in every case, also by the
    -- compiled refresh of all units.
    local cases = {
        {"added", function(rt) return rt:newTick({}, {}, units(true), {}, 0) end},
        {"removed", function(rt) return rt:newTick({}, {}, {}, units(true), 0) end},
        {"all", function(rt)
            local list, control = units(false)
            rt:newTick({}, {}, {list[1]}, {}, 0)
            control.armed = true
            return rt:newTick(list, {}, {}, {}, 0)
        end},
        {"tick", function(rt) return rt:tick(units(true), {}, 0) end},
        {"getFireTargets", function(rt) return rt:getFireTargets({}, units(true), {}, 10) end},
    }
    for _, compiled in ipairs{true, false} do
        for _, case in ipairs(cases) do
            if not compiled then jit.off() end
            local rt4 = MapRuntimeC:create()
            local ok, err = pcall(case[2], rt4)
            jit.on()
            local label = case[1] .. " (compiled: " .. tostring(compiled) .. "): " .. tostring(err)
            t.check(not ok and tostring(err):find("took the place of a unit table", 1, true), label)
            local V = S.unit{id_ = "V", index_ = 7, campId_ = 2, maskId_ = 8, fireVision_ = 100}
            local T = S.unit{id_ = "T", index_ = 8, campId_ = 8, x_ = 50}
            S.expectEvents(S.frame(rt4, {V, T}, {V, T}), {"1 T V"}, case[1] .. ": the runtime works on")
        end
    end
end
