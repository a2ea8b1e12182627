-- The frame step: range decisions, event order over several frames, and the record life cycle.
local t = require("harness")
local S = dofile("lua/support.lua")
local unit = S.unit

-- A script that replaces the library's "rawget", "next" and "require" (to trace or reload) changes
-- nothing the frame step reads: its fast reader was made from the library before any script ran.
-- First in this file, so that no frame has run before.
do
    local saved = {rawget = rawget, next = next, require = require}
    local calls = 0
    rawget = function(...) calls = calls + 1; return nil end
    next = function(...) calls = calls + 1; return nil end
    require = function(...) calls = calls + 1; error("no modules here") end
    local ok, events = pcall(function()
        local rt = MapRuntimeC:create()
        local V = unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100}
        local T = unit{id_ = "T", index_ = 2, campId_ = 8, maskId_ = 2, x_ = 50}
        return S.frame(rt, {V, T}, {V, T})
    end)
    for name, f in pairs(saved) do _G[name] = f end
    t.check(ok, "the frame ran: " .. tostring(events))
    if ok then S.expectEvents(events, {"1 T V"}, "replaced library functions") end
    t.equal(calls, 0, "the replaced functions were never called")
end

-- The elliptic range: R = 100 reaches 100 sideways and 80 up and down; a unit at the viewer's very
-- centre is never in range.
do
    local rt = MapRuntimeC:create()
    local viewer = unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100}
    local cases = {
        {id = "side90", x = 90, y = 0, inRange = true},
        {id = "up85", x = 0, y = 85, inRange = false},
        {id = "up75", x = 0, y = 75, inRange = true},
        {id = "down75", x = 0, y = -75, inRange = true},
        {id = "centre", x = 0, y = 0, inRange = false},
        {id = "side101", x = 101, y = 0, inRange = false},
        {id = "side101r2", x = 101, y = 0, radius = 2, inRange = true},
        {id = "offsetCentre", x = 120, y = 0, radiusOffsetX = -30, inRange = true},
    }
    local units, expected = {viewer}, {}
    for i, c in ipairs(cases) do
        units[#units + 1] = unit{id_ = c.id, index_ = 10 + i, campId_ = 8, x_ = c.x, y_ = c.y,
                                 radius_ = c.radius or 0, radiusOffsetX_ = c.radiusOffsetX or 0}
        if c.inRange then expected[#expected + 1] = "1 " .. c.id .. " V" end
    end
    S.expectEvents(S.frame(rt, units, units), expected, "elliptic range of R = 100")
end

-- A small battle over four frames: a camp-2 fighter A, a camp-8 fighter B, a camp-1 shooter S and an area
-- object Z. Vision events come in pair order, fire events after them by shooter index.
do
    local rt = MapRuntimeC:create()
    local A = unit{id_ = "A", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 120, fireRange_ = 50, radius_ = 5}
    local B = unit{id_ = "B", index_ = 2, campId_ = 8, maskId_ = 2, fireVision_ = 90, x_ = 100, radius_ = 5}
    local Sh = unit{id_ = "S", index_ = 3, campId_ = 1, mainID_ = 160000, fireRange_ = 100, x_ = -60}
    local Z = unit{id_ = "Z", index_ = 4, campId_ = 0, classIndex_ = 3, radius_ = 60, x_ = 200}
    local all = {A, B, Sh, Z}

    S.expectEvents(S.frame(rt, all, all), {"1 B A"}, "frame 1: A sees B, B cannot see A yet")
    B.x_ = 30
    S.expectEvents(S.frame(rt, all), {"1 A B", "3 S B"}, "frame 2: B sees A, S can shoot B")
    B.x_ = 190
    S.expectEvents(S.frame(rt, all), {"2 B A", "2 A B", "1 B Z", "4 S"},
                   "frame 3: both lose sight, the area sees B, S has no target")
    B.destroyed_ = true
    S.expectEvents(S.frame(rt, all), {"4 S"}, "frame 4: a destroyed unit takes part in nothing")
    S.expectEvents(S.frame(rt, all, {}, {Sh}), {}, "frame 5: a removed shooter reports nothing")
end

-- A camp-2 unit with an attack target does not look around, but camp-8 units still see it; the attack pair
-- is tested both ways and reported as candidates.
do
    local rt = MapRuntimeC:create()
    local P = unit{id_ = "P", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 120, fireRange_ = 60,
                   _willNearAttackIndex = 2}
    local Q = unit{id_ = "Q", index_ = 2, campId_ = 8, maskId_ = 2, fireVision_ = 120, fireRange_ = 60, x_ = 50}
    local all = {P, Q}
    S.expectEvents(S.frame(rt, all, all), {"1 P Q", "3 P Q", "3 Q P"}, "attack pair")
end

-- Camps only meet when the viewer's mask shares a bit with the other camp.
do
    local rt = MapRuntimeC:create()
    local P = unit{id_ = "P", index_ = 1, campId_ = 2, maskId_ = 4, fireVision_ = 120}
    local Q = unit{id_ = "Q", index_ = 2, campId_ = 8, maskId_ = 2, fireVision_ = 120, x_ = 10}
    S.expectEvents(S.frame(rt, {P, Q}, {P, Q}), {}, "mask without the camp bit")
end

-- Removed first, then added: a unit in both lists of one frame is cached from its new table.
do
    local rt = MapRuntimeC:create()
    local V = unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100}
    local old = unit{id_ = "X", index_ = 5, campId_ = 8, x_ = 500}
    S.expectEvents(S.frame(rt, {V, old}, {V, old}), {}, "X out of sight")
    local new = unit{id_ = "X2", index_ = 5, campId_ = 8, x_ = 50}
    S.expectEvents(S.frame(rt, {V, new}, {new}, {old}), {"1 X2 V"}, "removed and added in one frame")
end

-- Adding an index that is already cached keeps the cached values and lists the unit twice.
do
    local rt = MapRuntimeC:create()
    local Sh = unit{id_ = "S", index_ = 1, campId_ = 1, mainID_ = 160104, fireRange_ = 100}
    local T = unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 50}
    S.expectEvents(S.frame(rt, {Sh, T}, {Sh, T}), {"3 S T"}, "one shooter, one target")
    local again = unit{id_ = "S-again", index_ = 1, campId_ = 1, mainID_ = 160104, fireRange_ = 100, x_ = 900}
    S.expectEvents(S.frame(rt, {Sh, T}, {again}), {"3 S T,T"}, "a shooter added twice tests every pair twice")
    S.expectEvents(S.frame(rt, {Sh, T}, {}, {Sh}), {}, "one removal drops both entries")
end

-- A camp-1 shooter keeps the position it was added with.
do
    local rt = MapRuntimeC:create()
    local Sh = unit{id_ = "S", index_ = 1, campId_ = 1, fireRange_ = 100}
    local T = unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 50}
    S.frame(rt, {Sh, T}, {Sh, T})
    Sh.x_ = 1000
    S.expectEvents(S.frame(rt, {Sh, T}), {"3 S T"}, "camp-1 position is not refreshed")
end

-- After clearData a unit in sight enters again; the sight lists are gone with the records.
do
    local rt = MapRuntimeC:create()
    local V = unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100}
    local T = unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 50}
    S.expectEvents(S.frame(rt, {V, T}, {V, T}), {"1 T V"}, "first sight")
    S.expectEvents(S.frame(rt, {V, T}), {}, "still in sight")
    t.equal(select("#", rt:clearData()), 1, "clearData returns the object")
    S.expectEvents(S.frame(rt, {V, T}), {}, "no records after clearData")
    S.expectEvents(S.frame(rt, {V, T}, {V, T}), {"1 T V"}, "enters again after clearData")
end

-- Events name units by their own ids: after clearData, through runtimes alive side by side, and
-- after other runtimes were collected.
do
    local function pair(viewerId, targetId)
        return unit{id_ = viewerId, index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 100},
               unit{id_ = targetId, index_ = 2, campId_ = 8, x_ = 50}
    end
    local rt = MapRuntimeC:create()
    local V, T = pair("V", "T")
    S.expectEvents(S.frame(rt, {V, T}, {V, T}), {"1 T V"}, "the first ids")
    rt:clearData()
    local P, Q = pair("P", "Q")
    S.expectEvents(S.frame(rt, {P, Q}, {P, Q}), {"1 Q P"}, "ids after clearData are the new units' ids")
    local other = MapRuntimeC:create()
    local X, Y = pair("X", "Y")
    S.expectEvents(S.frame(other, {X, Y}, {X, Y}), {"1 Y X"}, "a second runtime names its own units")
    P.x_, Q.x_ = 0, 500
    S.expectEvents(S.frame(rt, {P, Q}), {"2 Q P"}, "the first runtime still names its own")
    other = nil
    collectgarbage()
    collectgarbage()
    local third = MapRuntimeC:create()
    local A, B = pair("A", "B")
    S.expectEvents(S.frame(third, {A, B}, {A, B}), {"1 B A"}, "a runtime made after another went")
    S.expectEvents(S.frame(rt, {P, Q}), {}, "and the first one is undisturbed")
    Q.x_ = 50
    S.expectEvents(S.frame(rt, {P, Q}), {"1 Q P"}, "its ids still its own")
end

-- Events name their units even when a script took strings out of the runtime's id strings (kept in
-- the registry): each kind of event, with the compiled event builder and with the JIT off.
do
    local function forget(id)
        for _, strings in pairs(debug.getregistry()["MapRuntimeC id strings"]) do
            for key, text in pairs(strings) do
                if text == id then strings[key] = nil end
            end
        end
    end
    local cases = {{forget = "T"}, {forget = "V"}, {forget = "S"}, {forget = "T", blind = true}}
    for _, compiled in ipairs{true, false} do
        for _, case in ipairs(cases) do
            if not compiled then jit.off() end
            local label = string.format("%s forgotten%s, compiled: %s", case.forget,
                                        case.blind and " (V blind)" or "", tostring(compiled))
            local rt = MapRuntimeC:create()
            local V = unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = case.blind and 0 or 100}
            local T = unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 50}
            local Sh = unit{id_ = "S", index_ = 3, campId_ = 1, mainID_ = 160104, fireRange_ = 100}
            local all = {V, T, Sh}
            local near = case.blind and {"3 S T"} or {"1 T V", "3 S T"}
            S.expectEvents(S.frame(rt, all, all), near, label .. ", first frame")
            forget(case.forget)
            T.x_ = 500
            S.expectEvents(S.frame(rt, all), case.blind and {"4 S"} or {"2 T V", "4 S"}, label)
            forget(case.forget)
            T.x_ = 50
            S.expectEvents(S.frame(rt, all), near, label .. ", again")
            jit.on()
        end
    end
end

-- An area object sees by its own radius, also hidden units, and reports them leaving.
do
    local rt = MapRuntimeC:create()
    local Z = unit{id_ = "Z", index_ = 1, campId_ = 2, classIndex_ = 3, radius_ = 50, maskId_ = 0}
    local H = unit{id_ = "H", index_ = 2, campId_ = 8, x_ = 30, isHide = true}
    local Sh = unit{id_ = "S", index_ = 3, campId_ = 1, classIndex_ = 2, x_ = -30}
    S.expectEvents(S.frame(rt, {Z, H, Sh}, {Z, H, Sh}), {"1 H Z", "1 S Z"}, "area sees camps 8 then 1")
    H.x_ = 80
    S.expectEvents(S.frame(rt, {Z, H, Sh}), {"2 H Z"}, "area reports the leave")
end

-- Each frame reads only the fields the unit's camp needs, whatever the unit table: a metatable sees the
-- misses of just those reads, and numbers given as strings count as numbers.
do
    local rt = MapRuntimeC:create()
    local misses = {}
    local function served(fields, defaults)
        return setmetatable(fields, {__index = function(_, key)
            misses[#misses + 1] = key
            return defaults[key]
        end})
    end
    local V = unit{id_ = "V", index_ = 1, campId_ = 2, maskId_ = 8, fireVision_ = 120}
    local T = unit{id_ = "T", index_ = 2, campId_ = 8, maskId_ = 2, x_ = "50", y_ = "0"}
    local M = served({id_ = "M", index_ = 3, campId_ = 1, classIndex_ = 4, x_ = 20, collisionEnabled_ = true},
                     {mainID_ = 160000, fireRange_ = 100})
    local all = {V, T, M}
    S.expectEvents(S.frame(rt, all, all), {"1 T V", "3 M T"}, "frame 1: a string position, a served range")
    misses = {}
    T.x_ = "300"
    S.expectEvents(S.frame(rt, all), {"2 T V", "4 M"}, "frame 2: the string position moved")
    t.equal(table.concat(misses, " "), "mainID_ fireRange_ curState isHide", "a shooter's per-frame reads")
    misses = {}
    local G = served({id_ = "G", index_ = 4, campId_ = 8, maskId_ = 2, x_ = 40, collisionEnabled_ = true},
                     {})
    S.frame(rt, {V, T, M, G}, {G})
    misses = {}
    S.frame(rt, {G})
    t.equal(table.concat(misses, " "),
            "destroyed_ y_ curState AImode_ walkLayer_ isHide _willNearAttackIndex", "a camp-8 unit's reads")
end

-- Units are read in table order: a script that a unit's metamethod runs, and that moves a unit after
-- it or puts another table of it in its place, does so for the same frame, with the compiled refresh
-- and with the JIT off.
for _, compiled in ipairs{true, false} do
    if not compiled then jit.off() end
    local rt = MapRuntimeC:create()
    local A = unit{id_ = "A", index_ = 2, campId_ = 8}
    local V = unit{id_ = "V", index_ = 3, campId_ = 2, maskId_ = 8, x_ = 300, fireVision_ = 120}
    local all, effect
    local function onRead(_, key)
        if key == "curState" and effect then effect() end
    end
    -- D's reads run the script through its metatable, or through the one of a class it inherits.
    local plainD = {id_ = "D", index_ = 1, campId_ = 8, classIndex_ = 4, x_ = 900}
    local D = setmetatable(plainD, {__index = onRead})
    local baseClass = setmetatable({}, {__index = onRead})
    local inheriting = setmetatable({}, {__index = setmetatable({}, {__index = baseClass})})
    for k, v in pairs(plainD) do inheriting[k] = v end
    -- A class instance between D and A, whose reads run no script.
    local C = setmetatable({id_ = "C", index_ = 4, campId_ = 8, classIndex_ = 4, x_ = 900},
                           {__index = setmetatable({}, {__index = {}})})
    local effects = {
        moves = function() A.x_ = 250 end,
        replaced = function()
            for k, u in pairs(all) do
                if u == A then all[k] = unit{id_ = "A2", index_ = 2, campId_ = 8, x_ = 250} end
            end
        end,
    }
    -- Before and after D, in the array part and under other keys.
    for _, units in ipairs{{D, A, V}, {D, V, A}, {[1] = D, moved = A, viewer = V}, {inheriting, A, V},
                            {D, C, A, V}} do
        for name, change in pairs(effects) do
            all = {}
            for k, u in pairs(units) do all[k] = u end
            rt:clearData()
            A.x_, effect = 0, nil
            S.frame(rt, all, all)
            effect = change
            S.expectEvents(S.frame(rt, all), {"1 A V"},
                           "D's metamethod: " .. name .. (compiled and "" or ", JIT off"))
        end
    end
    jit.on()
end

-- Regression: a unit that the metamethod of the last unit (alone, or after a full chunk) puts at the
-- end of the units is refreshed in the same frame; the compiled refresh ended its walk before that
-- unit's reads ran.
for _, compiled in ipairs{true, false} do
    if not compiled then jit.off() end
    for _, before in ipairs{0, 256} do
        local rt = MapRuntimeC:create()
        local A = unit{id_ = "A", index_ = 2, campId_ = 8}
        local V = unit{id_ = "V", index_ = 3, campId_ = 2, maskId_ = 8, x_ = 300, fireVision_ = 120}
        local all = {V}
        for i = 1, before do all[#all + 1] = unit{id_ = "f" .. i, index_ = 10 + i, campId_ = 8, x_ = 2000} end
        local D = setmetatable({id_ = "D", index_ = 1, campId_ = 8, classIndex_ = 4, x_ = 900}, {})
        all[#all + 1] = D
        local added = {A}
        for k, u in ipairs(all) do added[k + 1] = u end
        S.frame(rt, all, added)
        getmetatable(D).__index = function(_, key)
            if key == "curState" then
                A.x_ = 250
                all[#all + 1] = A
            end
        end
        S.expectEvents(S.frame(rt, all), {"1 A V"},
                       "appended after " .. before .. " units" .. (compiled and "" or ", JIT off"))
    end
    jit.on()
end


-- The compiled refresh reads the units a chunk at a time: a frame of many units leaves no buffer of
-- their size behind.
if jit.status() then
    local rt = MapRuntimeC:create()
    local few = {unit{id_ = "F", index_ = 1, campId_ = 8}}
    S.frame(rt, few, few)
    collectgarbage()
    collectgarbage()
    local before = collectgarbage("count")
    local many = {}
    for i = 1, 20000 do many[i] = {id_ = "m", index_ = i, campId_ = 8, classIndex_ = 4} end
    S.frame(rt, many, many)
    many = nil
    rt:clearData()
    S.frame(rt, few, few)
    collectgarbage()
    collectgarbage()
    t.check(collectgarbage("count") - before < 500, "no buffer of 20,000 entries (1.9 MB) is kept")
end

-- A unit table's metamethod that runs the frame step of another runtime while this one's refresh walks
-- its units changes nothing this runtime reads: each refresh reads into its own buffer.
if jit.status() then
    local function field(count, seed)
        math.randomseed(seed)
        local units = {}
        for i = 1, count do
            units[i] = unit{id_ = "u" .. i, index_ = i, campId_ = 8, x_ = math.random(0, 500),
                            y_ = math.random(0, 500), sprite_ = cc.Node:create()}
        end
        return units
    end
    local function placed(nested)
        local a, b = MapRuntimeC:create(), MapRuntimeC:create()
        local aUnits, bUnits = field(600, 1), field(600, 2)
        S.frame(b, bUnits, bUnits)
        local trigger = setmetatable({id_ = "T", index_ = 1000, campId_ = 8, classIndex_ = 4}, {
            __index = function(_, key)
                if nested and key == "curState" then S.frame(b, bUnits) end
            end,
        })
        table.insert(aUnits, 1, trigger)
        S.frame(a, aUnits, aUnits)
        for i = 2, #aUnits do aUnits[i].x_, aUnits[i].y_ = aUnits[i].x_ + 1.5, aUnits[i].y_ - 2.5 end
        S.frame(a, aUnits)
        local positions = {}
        for i = 2, #aUnits do
            local sprite = aUnits[i].sprite_
            positions[i - 1] = sprite:getPositionX() .. "," .. sprite:getPositionY()
        end
        return table.concat(positions, " ")
    end
    t.equal(placed(true), placed(false), "sprites placed while another runtime's frame ran inside")
end
