-- Fire candidates: the AI-mode preference, the walk-layer rule and the life of the candidate lists.
local S = dofile("lua/support.lua")
local unit = S.unit

-- One camp-1 shooter at the origin with camp-8 targets t1, t2, ... in range; returns the frame's events.
local function shootAt(shooterFields, targets)
    local rt = MapRuntimeC:create()
    local fields = {id_ = "S", index_ = 1, campId_ = 1, fireRange_ = 100}
    for k, v in pairs(shooterFields) do fields[k] = v end
    local all = {unit(fields)}
    for i, t in ipairs(targets) do
        local f = {id_ = "t" .. i, index_ = 1 + i, campId_ = 8, x_ = 10 * i}
        for k, v in pairs(t) do f[k] = v end
        all[#all + 1] = unit(f)
    end
    return S.frame(rt, all, all)
end

local function modes(...)
    local targets = {}
    for i, m in ipairs({...}) do targets[i] = {AImode_ = m} end
    return targets
end

-- AI-mode preference: groups in the order 1, 4, 2, 3, 5; the first candidate of the first non-empty group.
for _, case in ipairs{
    {mainId = 160000, targets = modes(3, 2, 4), expected = "3 S t3"},
    {mainId = 160000, targets = modes(3, 2, 3), expected = "3 S t2"},
    {mainId = 160000, targets = modes(5, 3, 3), expected = "3 S t2"},
    {mainId = 160000, targets = modes(2, 1, 1), expected = "3 S t2"},
    {mainId = 160000, targets = modes(6, 7), expected = "3 S t1,t2"},
    {mainId = 160000, targets = modes(0, 5), expected = "3 S t2"},
    {mainId = 160104, targets = modes(3, 2, 4), expected = "3 S t1,t2,t3"},
    {mainId = 160512, targets = modes(3, 2, 4), expected = "3 S t1,t2,t3"},
} do
    S.expectEvents(shootAt({mainID_ = case.mainId}, case.targets), {case.expected},
                   "AI modes for main id " .. case.mainId .. ", expected " .. case.expected)
end

-- Walk layers: main ids 160201 to 160204 reach only layer 1, the others anything but layer 3.
local layers = {{walkLayer_ = 1}, {walkLayer_ = 2}, {walkLayer_ = 3}, {walkLayer_ = 0}, {walkLayer_ = 4}}
for _, case in ipairs{
    {mainId = 160201, expected = "3 S t1"},
    {mainId = 160204, expected = "3 S t1"},
    {mainId = 160205, expected = "3 S t1,t2,t4,t5"},
    {mainId = 160200, expected = "3 S t1,t2,t4,t5"},
} do
    S.expectEvents(shootAt({mainID_ = case.mainId}, layers), {case.expected}, "walk layers, main id " .. case.mainId)
end

-- Only fighting units with a fire range report; a camp-1 fighter whose list exists but is empty says so.
S.expectEvents(shootAt({classIndex_ = 2}, {{}}), {}, "a shooter that is no fighter reports nothing")
S.expectEvents(shootAt({}, {{isHide = true}}), {}, "hidden targets are not candidates")
S.expectEvents(shootAt({}, {{collisionEnabled_ = false}}), {}, "targets without collision are not candidates")
do
    local rt = MapRuntimeC:create()
    local Sh = unit{id_ = "S", index_ = 1, campId_ = 1, fireRange_ = 100}
    local T = unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 50, walkLayer_ = 3}
    S.expectEvents(S.frame(rt, {Sh, T}, {Sh, T}), {"4 S"}, "in range but on walk layer 3: the list exists, empty")
    T.x_ = 500
    S.expectEvents(S.frame(rt, {Sh, T}), {"4 S"}, "no target keeps being reported")
end
-- A target's walk layer is read every frame, also while the target stays in range.
do
    local rt = MapRuntimeC:create()
    local Sh = unit{id_ = "S", index_ = 1, campId_ = 1, fireRange_ = 100, mainID_ = 160201}
    local T = unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 50, walkLayer_ = 2}
    local all = {Sh, T}
    S.expectEvents(S.frame(rt, all, all), {"4 S"}, "layer 2 is out of reach of main id 160201")
    for _, case in ipairs{{1, "3 S T"}, {1, "3 S T"}, {3, "4 S"}, {1, "3 S T"}} do
        T.walkLayer_ = case[1]
        S.expectEvents(S.frame(rt, all), {case[2]}, "the target moved to walk layer " .. case[1])
    end
end

-- Regression: a shooter that collects candidates without reporting them (fire range not above 0) must not
-- pile them up; once it reports, it reports only the current frame's candidates.
do
    local rt = MapRuntimeC:create()
    local Sh = unit{id_ = "S", index_ = 1, campId_ = 1, fireRange_ = -100}
    local T = unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 10, radius_ = 300}
    local all = {Sh, T}
    S.expectEvents(S.frame(rt, all, all), {}, "negative fire range: collected, not reported")
    S.expectEvents(S.frame(rt, all), {}, "second silent frame")
    Sh.fireRange_ = 100
    S.expectEvents(S.frame(rt, all), {"3 S T"}, "reports only this frame's candidate")
end

-- A camp-2 fighter that three attackers target gets all three in one event, again next frame.
do
    local rt = MapRuntimeC:create()
    local T = unit{id_ = "T", index_ = 9, campId_ = 2, fireRange_ = 100}
    local all = {T}
    for i = 1, 3 do
        all[#all + 1] = unit{id_ = "p" .. i, index_ = i, campId_ = 2, x_ = 10 * i, _willNearAttackIndex = 9}
    end
    S.expectEvents(S.frame(rt, all, all), {"3 T p1,p2,p3"}, "three attackers")
    S.expectEvents(S.frame(rt, all), {"3 T p1,p2,p3"}, "the list starts empty the next frame")
end

-- Shooters report by ascending index whatever the order they were added in; a shooter removed and added
-- again in one frame starts without a candidate list, so it is silent until a candidate comes back.
do
    local rt = MapRuntimeC:create()
    local A = unit{id_ = "A", index_ = 7, campId_ = 1, fireRange_ = 100}
    local B = unit{id_ = "B", index_ = 3, campId_ = 1, fireRange_ = 100}
    local T = unit{id_ = "T", index_ = 5, campId_ = 8, x_ = 10}
    local all = {A, B, T}
    S.expectEvents(S.frame(rt, all, all), {"3 B T", "3 A T"}, "shooters report by ascending index")
    T.x_ = 500
    S.expectEvents(S.frame(rt, all), {"4 B", "4 A"}, "both lists stay, empty")
    S.expectEvents(S.frame(rt, all, {B}, {B}), {"4 A"}, "B removed and added again: its list went with it")
    T.x_ = 10
    S.expectEvents(S.frame(rt, all), {"3 B T", "3 A T"}, "B's list is made again")
end

-- A shooter whose fire range fell to 0 reports nothing, not even that it has no target, though its
-- candidate list stays.
do
    local rt = MapRuntimeC:create()
    local Sh = unit{id_ = "S", index_ = 1, campId_ = 1, fireRange_ = 100}
    local T = unit{id_ = "T", index_ = 2, campId_ = 8, x_ = 10}
    local all = {Sh, T}
    S.expectEvents(S.frame(rt, all, all), {"3 S T"}, "in range: the list is made")
    for _, case in ipairs{{0, {}}, {100, {"3 S T"}}} do
        Sh.fireRange_ = case[1]
        S.expectEvents(S.frame(rt, all), case[2], "fire range " .. case[1])
    end
end

-- An attack target of 0 names no unit, though a unit may have the index 0.
do
    local rt = MapRuntimeC:create()
    local P = unit{id_ = "P", index_ = 1, campId_ = 2, fireRange_ = 100}
    local Z = unit{id_ = "Z", index_ = 0, campId_ = 2, fireRange_ = 100, x_ = 10}
    S.expectEvents(S.frame(rt, {P, Z}, {P, Z}), {}, "attack target 0 is not the unit of index 0")
    Z._willNearAttackIndex = 1
    S.expectEvents(S.frame(rt, {P, Z}), {"3 Z P", "3 P Z"}, "an attack target of 1 names P")
end
