-- Property: the grid search and the plain all-pairs walk give identical result tables, frame by frame, on
-- randomised battles (moving units, camps 1, 2 and 8, area objects, shared ids, units added twice, removals,
-- fields served by a metatable, numbers given as strings, missing keys, values that are not finite).
local t = require("harness")
local S = dofile("lua/support.lua")

local SEEDS = tonumber(os.getenv("MAP_RUNTIME_SEEDS") or "") or 60
local FRAMES = 12

-- The share of units that take the id "shared": with none, every id is unique, and the grid search
-- decides a viewer's visits in any order before it makes the changes in group order.
local shareIds = 0.05
-- Unit indices are 1, 2, 3, ... times this: sparse indices take the refresh's reading of whole tables.
local indexSpread = 1
-- The number of units at the start, when set; else 20 to 120.
local battleSize = nil
-- How battles move: the largest step per frame, and the number of frames. Small steps let the grid
-- search keep its pairs from frame to frame (they are found again once units moved a few tens of
-- pixels, and a pair is tested again only once it moved as far as its answers are certain for).
local step, frameCount = 25, FRAMES
-- The largest step of area objects outside camps 1, 2 and 8 (the frame step moves them too), when
-- they walk apart from the others.
local areaStep = nil
-- The largest step of camp-2 units, when they walk apart from the others.
local viewerStep = nil
-- Whether the groups stay as they are: no unit is destroyed, removed or added after the first frame.
local calm = false
-- Whether units may have values that are not finite (the kept pairs then give way to the grid).
local nonFinite = true

local function randomUnit(index, field)
    local r = math.random
    local camps = {1, 2, 8, 8, 2, 0}
    local u = S.unit{
        id_ = (r() < shareIds) and "shared" or ("u" .. index),
        index_ = index * indexSpread,
        mainID_ = ({160000, 160104, 160201, 170106, 160512})[r(5)],
        classIndex_ = (r() < 0.1) and 3 or ((r() < 0.85) and 4 or 2),
        campId_ = camps[r(#camps)],
        maskId_ = ({0, 1, 2, 8, 10, 11})[r(6)],
        x_ = r() * field, y_ = r() * field,
        radius_ = (r() < 0.5) and 0 or r() * 20,
        radiusOffsetX_ = (r() < 0.8) and 0 or r(-5, 5), radiusOffsetY_ = (r() < 0.8) and 0 or r(-5, 5),
        fireVision_ = r(40, 220), fireRange_ = r(-10, 150),
        AImode_ = r(0, 6), walkLayer_ = r(0, 4),  -- 4: a layer past the ones with a rule
        isHide = r() < 0.05, destroyed_ = r() < 0.03, collisionEnabled_ = r() < 0.95,
    }
    local odd = r()
    if odd < 0.04 then
        local served = {curState = r(0, 3), AImode_ = u.AImode_, fireRange_ = u.fireRange_}
        u.curState, u.AImode_, u.fireRange_ = nil, nil, nil
        setmetatable(u, {__index = served})
    elseif odd < 0.08 then
        u.fireRange_, u.mainID_ = tostring(u.fireRange_), tostring(u.mainID_)
    elseif odd < 0.12 then
        u.curState, u._willNearAttackIndex, u.isHide, u.AImode_ = nil, nil, nil, nil
    elseif odd < 0.15 and nonFinite then
        -- A value that is not finite: the grid must leave such units to the range test itself.
        local key = ({"x_", "y_", "radius_", "radiusOffsetX_", "fireVision_"})[r(5)]
        u[key] = ({0 / 0, math.huge, -math.huge})[r(3)]
    end
    return u
end

local function battle(seed)
    math.randomseed(seed)
    local r = math.random
    local count = battleSize or r(20, 120)
    local field = ({150, 400, 1200})[r(3)]
    local grid, plain = MapRuntimeC:create(), MapRuntimeC:create()
    testing.useAllPairs(plain)
    local units, nextIndex = {}, 1
    local added, frames = {}, {}
    for _ = 1, count do
        local u = randomUnit(nextIndex, field)
        nextIndex = nextIndex + 1
        units[#units + 1] = u
        added[#added + 1] = u
    end
    for frame = 1, frameCount do
        local removed = {}
        for _, u in ipairs(units) do
            local s = (areaStep and u.classIndex_ == 3 and u.campId_ == 0) and areaStep
                or (viewerStep and u.campId_ == 2) and viewerStep or step
            u.x_ = u.x_ + r(-s, s) + ((r() < 0.2) and 0.5 or 0)
            u.y_ = u.y_ + r(-s, s)
            if r() < 0.01 then u.x_ = tostring(u.x_) end
            if r() < 0.3 then u._willNearAttackIndex = (r() < 0.5) and 0 or r(1, nextIndex) * indexSpread end
            if r() < 0.05 then u.isHide = not u.isHide end
            if r() < 0.02 and not calm then u.destroyed_ = true end
        end
        if frame > 1 and not calm and (frameCount == FRAMES or r() < 0.4) then
            for _ = 1, r(0, 4) do
                local victim = table.remove(units, r(#units))
                if victim then removed[#removed + 1] = victim end
            end
            for _ = 1, r(0, 4) do
                local u = randomUnit(nextIndex, field)
                nextIndex = nextIndex + 1
                units[#units + 1] = u
                added[#added + 1] = u
            end
            if r() < 0.2 and #units > 0 then added[#added + 1] = units[r(#units)] end  -- added twice
        end
        local a = S.describe(S.frame(grid, units, added, removed))
        local b = S.describe(S.frame(plain, units, added, removed))
        t.equal(a, b, string.format("seed %d frame %d: the grid's events against all pairs", seed, frame))
        frames[frame] = a
        added = {}
    end
    return frames
end

for seed = 1, SEEDS do battle(seed) end
shareIds = 0
for seed = SEEDS + 1, SEEDS + math.floor(SEEDS / 2) do battle(seed) end
shareIds = 0.05

-- Slow battles without shared ids or values that are not finite, over many frames: the grid search
-- keeps its pairs, and takes over the answers of the pairs it finds again, through moves, hides,
-- attack targets, removals and additions (fewer of them, so that most frames keep the groups).
step, frameCount, nonFinite, shareIds = 3, 60, false, 0
for seed = 1, math.floor(SEEDS / 2) do battle(1000 + seed) end
battleSize = 400
for seed = 1, 3 do battle(2000 + seed) end
-- Area objects that walk fast among slow units: their kept units are found again as they move.
step, areaStep = 1, 12
for seed = 1, 3 do battle(3000 + seed) end
step, areaStep = 3, nil
-- Viewers that walk fast among slow targets, in groups that stay: each viewer's pairs are found again alone,
-- around targets that moved since theirs were found.
step, viewerStep, calm = 1, 6, true
for seed = 1, 3 do battle(4000 + seed) end
step, viewerStep, calm = 3, nil, false
step, frameCount, nonFinite, shareIds, battleSize = 25, FRAMES, true, 0.05, nil

-- The frame step reads plain unit tables in a compiled loop and leaves the others to the C reader; with
-- the JIT off it reads every table through the C reader. Both give the same events, with indices dense
-- (the loop reads what each unit's camp needs) or sparse (it reads every field), and in battles the loop
-- reads in several chunks.
for seed = 1, 14 do
    indexSpread = (seed > 8 and seed <= 12) and 100003 or 1
    battleSize = (seed > 12) and 700 or nil
    local compiled = battle(seed)
    jit.off()
    local ok, read = pcall(battle, seed)
    jit.on()
    t.check(ok, read)
    for frame, events in ipairs(compiled) do
        t.equal(read[frame], events, string.format("seed %d frame %d: read with the JIT off", seed, frame))
    end
end
indexSpread, battleSize = 1, nil
