-- The stateless passes: tick with the script's sight memory, and getFireTargets.
local t = require("harness")
local S = dofile("lua/support.lua")
local unit = S.unit
local rt = MapRuntimeC:create()

local function tick(units, memory)
    return t.one(rt.tick, rt, units, memory, 0.016)
end

-- Events name the unit tables themselves; compare them by name.
local function names(events, nameOf)
    local texts = {}
    for i, e in ipairs(events) do
        local parts = {tostring(e[1]), nameOf[e[2]]}
        if e[1] == 3 then
            local targets = {}
            for j, t in ipairs(e[3]) do targets[j] = nameOf[t] end
            parts[3] = table.concat(targets, ",")
        elseif e[3] ~= nil then
            parts[3] = nameOf[e[3]]
        end
        texts[i] = table.concat(parts, " ")
    end
    return table.concat(texts, " | ")
end

-- An area object inside a unit's radius is reported on every call, and once when it leaves.
do
    local u = unit{campId_ = 1, maskId_ = 8, radius_ = 50}
    local z = unit{classIndex_ = 3, x_ = 20}
    local nameOf, memory = {[u] = "u", [z] = "z"}, {}
    t.equal(names(tick({u, z}, memory), nameOf), "1 u z", "area in sight")
    t.equal(memory[u][z], true, "the sight memory holds the area")
    t.equal(names(tick({u, z}, memory), nameOf), "1 u z", "area reported again")
    z.x_ = 500
    t.equal(names(tick({u, z}, memory), nameOf), "2 u z", "area left")
    t.equal(names(tick({u, z}, memory), nameOf), "", "nothing more")
end

-- Sight of fighting units follows camps and masks; camp 0 sees everyone, a unit enters only once.
do
    local u = unit{campId_ = 0, maskId_ = 0, fireVision_ = 100}
    local o = unit{campId_ = 8, maskId_ = 0, x_ = 50}
    local nameOf = {[u] = "u", [o] = "o"}
    local memory = {[u] = "not a table yet"}
    t.equal(names(tick({u, o}, memory), nameOf), "1 u o", "camp 0 sees camp 8")
    t.equal(names(tick({u, o}, memory), nameOf), "", "no second enter")
    u.campId_ = 1
    t.equal(names(tick({u, o}, memory), nameOf), "", "camp 1 with mask 0 does not look at o")
    u.campId_, u.maskId_ = 1, 8
    o.collisionLock_ = 1
    t.equal(names(tick({u, o}, memory), nameOf), "", "a locked unit is not looked at")
    o.collisionLock_ = 0
    o.x_ = 300
    t.equal(names(tick({u, o}, memory), nameOf), "2 u o", "o leaves u's sight")
end

-- Fire: targets inside the fire range, the no-target event, and units that cannot fire.
do
    local u = unit{campId_ = 1, maskId_ = 8, fireEnabled_ = true, fireRange_ = 100}
    local near = unit{campId_ = 8, x_ = 50}
    local far = unit{campId_ = 8, x_ = 300}
    local same = unit{campId_ = 8}
    local nameOf = {[u] = "u", [near] = "near", [far] = "far", [same] = "same"}
    t.equal(names(tick({u, near, far, same}, {}), nameOf), "3 u near", "one target in range")
    t.equal(names(tick({u, far}, {}), nameOf), "4 u", "no target")
    u.fireLock_ = 1
    t.equal(names(tick({u, near}, {}), nameOf), "", "a locked gun reports nothing")
    u.fireLock_, u.fireEnabled_ = 0, false
    t.equal(names(tick({u, near}, {}), nameOf), "", "a disabled gun reports nothing")
end

-- A unit table given under several keys is one other unit for each unit that looks: its events and
-- its place among the targets come once. A unit that looks is itself looked at once more only under
-- another key, at its own centre, where it is never in range.
do
    local u = unit{campId_ = 1, maskId_ = 8, radius_ = 50, fireEnabled_ = true, fireRange_ = 100}
    local z = unit{classIndex_ = 3, x_ = 20}
    local o = unit{campId_ = 8, x_ = 60}
    local nameOf = {[u] = "u", [z] = "z", [o] = "o"}
    for _, case in ipairs{
        {{u, z, o}, "1 u z | 3 u o"},
        {{u, z, o, z, o}, "1 u z | 3 u o"},
        {{z, o, u, o, z}, "1 u z | 3 u o"},
        {{u, z, u, o}, "1 u z | 3 u o | 1 u z | 3 u o"},
        {{u, z, u, o, u, o}, "1 u z | 3 u o | 1 u z | 3 u o | 1 u z | 3 u o"},
    } do
        local label = {}
        for i, v in ipairs(case[1]) do label[i] = nameOf[v] end
        t.equal(names(tick(case[1], {}), nameOf), case[2], "units " .. table.concat(label, ","))
    end
end

-- getFireTargets: fighting units in range, written from out[1]; returns the candidates table.
do
    local shooter = unit{x_ = 100, y_ = 100}
    local c1 = unit{x_ = 130, y_ = 100}
    local c2 = unit{classIndex_ = 3, x_ = 110, y_ = 100}
    local c3 = unit{x_ = 100, y_ = 130}
    local c4 = unit{x_ = 300, y_ = 100}
    local candidates = {c1, c2, c3, c4}
    local out = {"old1", "old2", "old3"}
    local results = {rt:getFireTargets(shooter, candidates, out, 50)}
    t.equal(#results, 1, "one result")
    t.equal(results[1], candidates, "returns the candidates table")
    t.equal(out[1], c1, "first target")
    t.equal(out[2], c3, "second target")
    t.equal(out[3], "old3", "later keys stay")

    local centred = {unit{x_ = 100, y_ = 100}}
    local hits = {}
    rt:getFireTargets(shooter, centred, hits, 50)
    t.equal(hits[1], centred[1], "a candidate at the very centre is in range")
    hits = {}
    rt:getFireTargets(shooter, candidates, hits, 0)
    t.equal(#hits, 0, "range 0 reaches nothing")
end
