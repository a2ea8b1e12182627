-- Property: the frame step gives, frame by frame, the events, sprite positions and z orders of a
-- plain Lua model of its rules, on randomised battles, with the grid and the all-pairs search, with
-- the JIT on and off. The model is written from the rules alone: no kept pairs, no grid, no batch.
-- The stateless passes `tick` and `getFireTargets` likewise, at the end.
local t = require("harness")
local S = dofile("lua/support.lua")
local ffi, bit = require("ffi"), require("bit")

local SEEDS = tonumber(os.getenv("MAP_RUNTIME_SEEDS") or "") or 24
local FRAMES = 14

-- Arithmetic of the runtime: single-precision rounding, truncation into an int.
local single = ffi.new("float[1]")
local function f(x)
    single[0] = x
    return single[0]
end
local INT_MIN = -2147483648
local function trunc(v)
    if not (v > INT_MIN - 1 and v < 2147483648) then return INT_MIN end
    return v >= 0 and math.floor(v) or math.ceil(v)
end

-- Readings of a unit table's field, as a Lua index would see it.
local function asNumber(v)
    if type(v) == "number" then return v end
    if type(v) == "string" then return tonumber(v) end
    return nil
end
local function integer(u, key)
    local v = asNumber(u[key])
    return v and trunc(v) or 0
end
local function number(u, key)
    local v = asNumber(u[key])
    return v and f(v) or 0
end
local function truth(u, key) return u[key] ~= nil and u[key] ~= false end
local function text(u, key)
    local v = u[key]
    if type(v) == "string" then return v end
    if type(v) == "number" then return tostring(v) end
    return ""
end

local function carriesTimeline(mainId) return mainId == 170106 or mainId == 170204 or mainId == 170301 end

local function readRecord(u)
    local r = {
        id = text(u, "id_"), mainId = integer(u, "mainID_"), index = integer(u, "index_"),
        classIndex = integer(u, "classIndex_"), destroyed = truth(u, "destroyed_"),
        collisionEnabled = truth(u, "collisionEnabled_"), collisionLock = integer(u, "collisionLock_"),
        radius = number(u, "radius_"), x = number(u, "x_"), y = number(u, "y_"),
        radiusOffsetX = number(u, "radiusOffsetX_"), radiusOffsetY = number(u, "radiusOffsetY_"),
        fireVision = integer(u, "fireVision_"), fireRange = integer(u, "fireRange_"),
        campId = integer(u, "campId_"), maskId = integer(u, "maskId_"), curState = integer(u, "curState"),
        attack = 0, offsetX = integer(u, "offsetX_"), offsetY = integer(u, "offsetY_"),
        hpDiffX = integer(u, "_hpDiffX"), hpDiffY = integer(u, "_hpDiffY"), aiMode = integer(u, "AImode_"),
        walkLayer = integer(u, "walkLayer_"), isHide = truth(u, "isHide"),
    }
    if r.campId == 2 or r.campId == 8 then
        r.sprite, r.outline = u.sprite_, u.hpOutlineSprite_
    end
    if carriesTimeline(r.mainId) then r.timeline = u.timeLineOutSprite_ end
    return r
end

-- The elliptic range test without its bounding test: is a unit of radius bRadius at single-precision
-- offset (dx, dy) and distance d inside range R?
local function distance(dx, dy) return f(math.sqrt(f(f(dx * dx) + f(dy * dy)))) end
local function insideEllipse(R, dx, dy, d, bRadius)
    local dx2, dy2, d2 = f(dx * dx), f(dy * dy), f(d * d)
    local horizontal = 0.64 * (R * R) * dx2 / d2
    local vertical = f(f(f(R * R) * dy2) / d2)
    local root = f(math.sqrt(f(horizontal + vertical)))
    local r = f(0.8 * (R * R) / root)
    return f(f(d - r) - bRadius) <= 0
end

-- The elliptic range test: is B within range R of A?
local function inRange(A, R, B)
    local ax, ay = f(A.x + A.radiusOffsetX), f(A.y + A.radiusOffsetY)
    local bx, by = f(B.x + B.radiusOffsetX), f(B.y + B.radiusOffsetY)
    local dx, dy = f(bx - ax), f(by - ay)
    local box = f(f(R) + B.radius)
    if math.abs(dx) > box or math.abs(dy) > box then return false end
    return insideEllipse(R, dx, dy, distance(dx, dy), B.radius)
end

local function live(r) return not r.destroyed and r.collisionEnabled end
local function liveShown(r) return live(r) and not r.isHide end
local function passesWalkLayer(s, target)
    if target.isHide then return false end
    if s.mainId >= 160201 and s.mainId <= 160204 then return target.walkLayer == 1 end
    return target.walkLayer ~= 3
end

local Model = {}
Model.__index = Model

function Model.new()
    return setmetatable({list = {}, records = {}, sight = {}, candidates = {}, sprites = {}}, Model)
end

function Model:clearData()
    self.list, self.records, self.sight, self.candidates = {}, {}, {}, {}
end

function Model:frame(all, added, removed)
    local events = {}
    local function write(e) events[#events + 1] = e end
    for _, u in pairs(removed) do
        local index = integer(u, "index_")
        self.records[index], self.candidates[index] = nil, nil
        local kept = {}
        for _, i in ipairs(self.list) do
            if i ~= index then kept[#kept + 1] = i end
        end
        self.list = kept
    end
    for _, u in pairs(added) do
        local r = readRecord(u)
        if not self.records[r.index] then self.records[r.index] = r end
        self.list[#self.list + 1] = r.index
    end
    local sprites = self.sprites
    for _, u in pairs(all) do
        local r = self.records[integer(u, "index_")]
        if not r then
        elseif r.campId == 1 then
            r.mainId, r.fireRange = integer(u, "mainID_"), integer(u, "fireRange_")
            r.curState, r.isHide = integer(u, "curState"), truth(u, "isHide")
        elseif r.campId == 2 or r.campId == 8 then
            r.destroyed = truth(u, "destroyed_")
            local oldX, oldY = trunc(r.x), trunc(r.y)
            r.x, r.y = number(u, "x_"), number(u, "y_")
            r.curState, r.aiMode = integer(u, "curState"), integer(u, "AImode_")
            r.walkLayer, r.isHide = integer(u, "walkLayer_"), truth(u, "isHide")
            if not r.destroyed then
                r.attack = integer(u, "_willNearAttackIndex")
                if r.sprite then
                    local outline = {f(r.hpDiffX + r.x), f(r.hpDiffY + r.y)}
                    local spriteY = f(r.offsetY + r.y)
                    if r.y ~= oldY then
                        sprites[r.sprite] = {f(r.offsetX + r.x), spriteY, trunc(f(20000 - spriteY))}
                        if r.outline then sprites[r.outline] = outline end
                    elseif r.x ~= oldX then
                        -- The z order stays; the sprite goes to the unit's position with its offsets.
                        local z = sprites[r.sprite] and sprites[r.sprite][3] or 0
                        sprites[r.sprite] = {f(r.offsetX + r.x), spriteY, z}
                        if r.outline then sprites[r.outline] = outline end
                    end
                end
                if r.timeline then sprites[r.timeline] = {f(r.hpDiffX + r.x), f(f(r.hpDiffY + r.y) + 5)} end
            end
        elseif r.classIndex == 3 then
            r.x, r.y = number(u, "x_"), number(u, "y_")
        end
    end
    local groups = {[1] = {}, [2] = {}, [8] = {}, area = {}}
    for _, i in ipairs(self.list) do
        local r = self.records[i]
        local g = groups[r.campId]
        if g then g[#g + 1] = r end
        if r.classIndex == 3 then groups.area[#groups.area + 1] = r end
    end
    local function candidatesOf(r)
        local list = self.candidates[r.index]
        if not list then
            list = {}
            self.candidates[r.index] = list
        end
        return list
    end
    local function vision(A, B, R)
        local list = self.sight[B.index]
        if not list then
            list = {}
            self.sight[B.index] = list
        end
        local at
        for k, id in ipairs(list) do
            if id == A.id then at = at or k end
        end
        local inSight = inRange(B, R, A)
        if inSight and not at then
            list[#list + 1] = A.id
            write{1, A.id, B.id}
        elseif not inSight and at then
            table.remove(list, at)
            write{2, A.id, B.id}
        end
    end
    for _, p in ipairs(groups[2]) do
        if liveShown(p) then
            local target = p.attack ~= 0 and self.records[p.attack]
            if target then
                if inRange(p, p.fireRange, target) then table.insert(candidatesOf(p), target) end
                if inRange(target, target.fireRange, p) then
                    local list = candidatesOf(target)
                    if target.campId ~= 1 or passesWalkLayer(target, p) then list[#list + 1] = p end
                end
            end
            for _, q in ipairs(groups[8]) do
                if liveShown(q) and bit.band(q.campId, p.maskId) ~= 0 then
                    if p.fireVision > 80 and p.attack == 0 then vision(q, p, p.fireVision) end
                    if q.fireVision > 80 then vision(p, q, q.fireVision) end
                end
            end
        end
    end
    for _, p in ipairs(groups[1]) do
        if liveShown(p) then
            for _, q in ipairs(groups[8]) do
                if liveShown(q) and inRange(p, p.fireRange, q) then
                    local list = candidatesOf(p)
                    if passesWalkLayer(p, q) then list[#list + 1] = q end
                end
            end
        end
    end
    for _, p in ipairs(groups.area) do
        if live(p) then
            for _, g in ipairs{groups[2], groups[8], groups[1]} do
                for _, q in ipairs(g) do
                    if live(q) then vision(q, p, p.radius) end
                end
            end
        end
    end
    local shooters = {}
    for index in pairs(self.candidates) do shooters[#shooters + 1] = index end
    table.sort(shooters)
    for _, index in ipairs(shooters) do
        local s, list = self.records[index], self.candidates[index]
        if s.campId == 1 and s.mainId ~= 160104 and s.mainId ~= 160512 then
            for _, mode in ipairs{1, 4, 2, 3, 5} do
                local first
                for _, c in ipairs(list) do
                    if c.aiMode == mode then
                        first = c
                        break
                    end
                end
                if first then
                    list = {first}
                    break
                end
            end
        end
        if s.classIndex == 4 and s.fireRange > 0 then
            if s.campId == 1 and #list == 0 then
                write{4, s.id}
            elseif #list > 0 then
                local ids = {}
                for k, c in ipairs(list) do ids[k] = c.id end
                write{3, s.id, ids}
            end
        end
        -- Candidates are collected afresh each frame; the shooter's entry stays.
        self.candidates[index] = {}
    end
    return events
end

-- What the model expects of the sprites against what the nodes show.
local function spriteMismatches(model)
    local function differ(a, b) return a ~= b and (a == a or b == b) end  -- NaN is NaN
    local wrong = {}
    for node, want in pairs(model.sprites) do
        local x, y, z = testing.nodeState(node)
        if differ(x, want[1]) or differ(y, want[2]) or (want[3] and z ~= want[3]) then
            wrong[#wrong + 1] = string.format("(%s,%s,%s) for (%s,%s,%s)", x, y, z, want[1], want[2],
                tostring(want[3]))
        end
    end
    table.sort(wrong)
    return table.concat(wrong, "; ")
end

-- Random battles: a unit's fields may be missing, strings (of numbers or not), served by a
-- metatable; units move, jump far, hide, die, leave, come back in the same frame, are added twice.
local function randomValue(r, value)
    local odd = r()
    if odd < 0.02 then return nil end
    if odd < 0.04 then return tostring(value) end
    if odd < 0.05 then return "none" end
    if odd < 0.06 then return true end
    if odd < 0.065 then return ({0 / 0, math.huge, -math.huge, 3e38, -1e20, 2 ^ 31, -value})[r(7)] end
    return value
end

local function randomUnit(r, index, field)
    local campId = ({1, 2, 8, 8, 2, 0})[r(6)]
    local fields = {
        id_ = (r() < 0.05) and "shared" or ((r() < 0.05) and index or ("u" .. index)),
        index_ = index,
        mainID_ = ({160000, 160104, 160201, 160203, 170106, 170301, 160512})[r(7)],
        classIndex_ = (r() < 0.1) and 3 or ((r() < 0.85) and 4 or 2),
        campId_ = campId, maskId_ = ({0, 1, 2, 8, 10, 11})[r(6)],
        x_ = r(0, field) + ((r() < 0.3) and 0.25 or 0), y_ = r(0, field) + ((r() < 0.3) and 0.5 or 0),
        radius_ = (r() < 0.4) and 0 or r(1, 20), fireVision_ = r(40, 220), fireRange_ = r(-10, 150),
        radiusOffsetX_ = (r() < 0.8) and 0 or r(-5, 5), radiusOffsetY_ = (r() < 0.8) and 0 or r(-5, 5),
        offsetX_ = r(-8, 8), offsetY_ = r(-8, 8), _hpDiffX = r(-8, 8), _hpDiffY = r(20, 40),
        AImode_ = r(0, 6), walkLayer_ = r(0, 3), curState = r(0, 3),
        isHide = r() < 0.05, destroyed_ = r() < 0.03, collisionEnabled_ = r() < 0.95,
        _willNearAttackIndex = 0,
    }
    for _, key in ipairs{"x_", "y_", "radius_", "fireRange_", "fireVision_", "AImode_", "walkLayer_",
        "mainID_", "offsetY_", "_hpDiffX"} do
        fields[key] = randomValue(r, fields[key])
    end
    if r() < 0.8 then fields.sprite_ = testing.keep(testing.newNode()) end
    if r() < 0.5 then fields.hpOutlineSprite_ = testing.keep(testing.newNode()) end
    if r() < 0.5 then fields.timeLineOutSprite_ = testing.keep(testing.newNode()) end
    local u = S.unit(fields)
    for _, key in ipairs{"x_", "y_", "radius_", "fireRange_", "fireVision_", "AImode_", "walkLayer_",
        "mainID_", "offsetY_", "_hpDiffX"} do
        if fields[key] == nil then u[key] = nil end  -- missing, not the default
    end
    if r() < 0.08 then
        -- Some fields served by a metatable, one of them through a function.
        local served = {curState = u.curState, AImode_ = u.AImode_, y_ = u.y_}
        u.curState, u.AImode_, u.y_ = nil, nil, nil
        if r() < 0.5 then
            setmetatable(u, {__index = function(_, key) return served[key] end})
        else  -- as an instance of a class
            setmetatable(u, {__index = setmetatable({}, {__index = served})})
        end
        u.served = served
    end
    return u
end

-- Calm battles keep their units, which move a few pixels a frame: the grid search then keeps its
-- pairs from frame to frame.
local function battle(seed, allPairs, jitOn, calm, size)
    if not jitOn then jit.off() end
    math.randomseed(seed)
    local r = math.random
    local field = ({150, 400, 1200})[r(3)]
    local runtime, model = MapRuntimeC:create(), Model.new()
    if allPairs then testing.useAllPairs(runtime) end
    local units, added, nextIndex = {}, {}, 1
    for _ = 1, size or r(20, 100) do
        local u = randomUnit(r, nextIndex, field)
        nextIndex = nextIndex + 1
        units[#units + 1], added[#added + 1] = u, u
    end
    local label = string.format("seed %d (%s, JIT %s)", seed, allPairs and "all pairs" or "grid",
        jitOn and "on" or "off")
    for frame = 1, size and FRAMES / 2 or calm and 4 * FRAMES or FRAMES do
        local removed = {}
        for _, u in ipairs(units) do
            local step = calm and ((r() < 0.01) and field or 3) or ((r() < 0.05) and field or 20)
            local target = u.served or u
            if type(rawget(u, "x_")) == "number" then u.x_ = u.x_ + r(-step, step) + ((r() < 0.2) and 0.5 or 0) end
            if type(target.y_) == "number" then target.y_ = target.y_ + r(-step, step) end
            if r() < 0.3 then u._willNearAttackIndex = (r() < 0.5) and 0 or r(1, nextIndex) end
            if r() < 0.05 then u.isHide = not u.isHide end
            if r() < 0.02 and not calm then u.destroyed_ = true end
            if r() < 0.01 and calm then u.destroyed_ = not u.destroyed_ end  -- the groups stay
            if r() < 0.05 then u.fireRange_ = r(-10, 150) end
            if r() < 0.05 then u.walkLayer_ = r(0, 3) end
            if r() < 0.05 then u.AImode_ = r(0, 6) end
            if r() < 0.03 then u.mainID_ = ({160000, 160104, 160202, 160512})[r(4)] end
            if r() < 0.01 then u.x_ = tostring(u.x_) end
        end
        if frame > 1 and not calm then
            for _ = 1, r(0, 4) do
                local at = r(#units)
                local victim = units[at]
                if victim then
                    removed[#removed + 1] = victim
                    -- Mostly gone from the units too; else the frame step skips it there.
                    if r() < 0.8 then table.remove(units, at) end
                end
            end
            for _ = 1, r(0, 3) do
                -- Now and then a new table under the index of a unit there may be already.
                local u = randomUnit(r, (r() < 0.1) and r(1, nextIndex) or nextIndex, field)
                nextIndex = nextIndex + 1
                units[#units + 1], added[#added + 1] = u, u
            end
            if #units > 0 and r() < 0.3 then added[#added + 1] = units[r(#units)] end  -- while cached
            if #units > 0 and r() < 0.3 then  -- removed and added again in one frame
                local u = units[r(#units)]
                removed[#removed + 1], added[#added + 1] = u, u
            end
            if #removed > 0 and r() < 0.2 then  -- back two frames later, or never
                added[#added + 1] = removed[1]
                units[#units + 1] = removed[1]
            end
        end
        if frame > 1 and r() < 0.04 then  -- the data cleared, and most often every unit added again
            runtime:clearData()
            model:clearData()
            if r() < 0.5 then
                for _, u in ipairs(units) do added[#added + 1] = u end
            end
        end
        -- The units are given as an array, or under other keys (in the hash part).
        local all = units
        if seed % 4 == 1 then
            all = {}
            for k, u in ipairs(units) do all["unit" .. k] = u end
        end
        local want = S.describe(model:frame(all, added, removed))
        local got = S.describe(S.frame(runtime, all, added, removed))
        t.equal(got, want, string.format("%s frame %d: events", label, frame))
        t.equal(spriteMismatches(model), "", string.format("%s frame %d: sprites", label, frame))
        added = {}
    end
    jit.on()
end

local failures = {}
for seed = 1, SEEDS do
    for _, allPairs in ipairs{false, true} do
        for _, jitOn in ipairs{true, false} do
            local ok, err = pcall(battle, seed, allPairs, jitOn, seed % 3 == 0)
            jit.on()
            if not ok then failures[#failures + 1] = err end
        end
    end
end
-- Battles of several chunks of the compiled refresh, with units that it leaves to the C reader
-- throughout.
for seed = 1, 2 do
    for _, jitOn in ipairs{true, false} do
        local ok, err = pcall(battle, 5000 + seed, false, jitOn, seed == 2, 700)
        jit.on()
        if not ok then failures[#failures + 1] = err end
    end
end
t.check(#failures == 0, string.format("%d of %d battles differ; the first:\n%s", #failures, 4 * SEEDS + 4,
    table.concat(failures, "\n", 1, math.min(#failures, 4))))

-- The stateless pass, `tick`, against a model of its rules, over random unit tables (given under
-- several keys too) and a sight memory kept from call to call.
local function tickModel(units, memory)
    local events = {}
    local entries = {}
    for key, u in pairs(units) do entries[#entries + 1] = {key = key, u = u} end
    local function unitOf(u)
        return {
            cx = f(number(u, "x_") + number(u, "radiusOffsetX_")),
            cy = f(number(u, "y_") + number(u, "radiusOffsetY_")), radius = number(u, "radius_"),
            fireVision = asNumber(u.fireVision_) or 0, fireRange = asNumber(u.fireRange_) or 0,
            classIndex = integer(u, "classIndex_"), campId = integer(u, "campId_"), maskId = integer(u, "maskId_"),
            collidable = integer(u, "classIndex_") == 4 and not truth(u, "destroyed_")
                and truth(u, "collisionEnabled_") and integer(u, "collisionLock_") < 1,
        }
    end
    for _, e in ipairs(entries) do e.r = unitOf(e.u) end
    for _, e in ipairs(entries) do
        local u, ur = e.u, e.r
        if ur.collidable then
            -- D(u): keyed by the other unit tables, in the order they first come.
            local distances, others = {}, {}
            for _, o in ipairs(entries) do
                local r = o.r
                if o.key ~= e.key and distances[o.u] == nil and (r.classIndex == 3
                    or (r.collidable and (ur.campId == 0 or bit.band(r.campId, ur.maskId) ~= 0))) then
                    local dx, dy = f(r.cx - ur.cx), f(r.cy - ur.cy)
                    distances[o.u] = {dx, dy, distance(dx, dy)}
                    others[#others + 1] = o
                end
            end
            local canFire = truth(u, "fireEnabled_") and integer(u, "fireLock_") < 1 and ur.fireRange > 0
            local set = rawget(memory, u)
            if type(set) ~= "table" then
                set = {}
                rawset(memory, u, set)
            end
            local targets = {}
            for _, o in ipairs(others) do
                local r, dx, dy, d = o.r, unpack(distances[o.u])
                local area = r.classIndex == 3
                local range = area and ur.radius or ur.fireVision
                local inSight = not (d > range + ur.radius + r.radius) and insideEllipse(range, dx, dy, d, r.radius)
                if inSight and (area or set[o.u] == nil) then
                    set[o.u] = true
                    events[#events + 1] = {1, u, o.u}
                elseif not inSight and set[o.u] ~= nil then
                    set[o.u] = nil
                    events[#events + 1] = {2, u, o.u}
                end
                if canFire and r.classIndex == 4 and not (d > ur.radius + ur.fireRange + r.radius)
                    and insideEllipse(ur.fireRange, dx, dy, d, r.radius) then
                    targets[#targets + 1] = o.u
                end
            end
            if #targets > 0 then
                events[#events + 1] = {3, u, targets}
            elseif canFire then
                events[#events + 1] = {4, u}
            end
        end
    end
    return events
end

local function tickBattle(seed)
    math.randomseed(seed)
    local r = math.random
    local field = ({150, 400})[r(2)]
    local units, names = {}, {}
    for i = 1, r(5, 40) do
        local u = randomUnit(r, i, field)
        u.classIndex_ = ({4, 4, 4, 3, 2})[r(5)]
        u.collisionLock_ = (r() < 0.1) and 1 or 0
        u.fireEnabled_ = r() < 0.8
        u.fireLock_ = (r() < 0.1) and r(1, 2) or 0
        units[i], names[u] = u, "u" .. i
    end
    for _ = 1, r(0, 3) do units["again" .. r(100)] = units[r(#units)] end
    local function describe(events)
        local texts = {}
        for i, e in ipairs(events) do
            local text = e[1] .. " " .. names[e[2]]
            if e[1] == 3 then
                local ids = {}
                for k, o in ipairs(e[3]) do ids[k] = names[o] end
                text = text .. " " .. table.concat(ids, ",")
            elseif e[3] then
                text = text .. " " .. names[e[3]]
            end
            texts[i] = text
        end
        return table.concat(texts, " | ")
    end
    local runtime, memory, modelMemory = MapRuntimeC:create(), {}, {}
    for call = 1, 6 do
        for _, u in ipairs(units) do
            if type(rawget(u, "x_")) == "number" then u.x_ = u.x_ + r(-30, 30) end
            if r() < 0.05 then u.destroyed_ = not u.destroyed_ end
        end
        local want = describe(tickModel(units, modelMemory))
        local got = describe(runtime:tick(units, memory, 0.016))
        t.equal(got, want, string.format("tick seed %d call %d", seed, call))
    end
end

failures = {}
for seed = 1, 4 * SEEDS do
    local ok, err = pcall(tickBattle, seed)
    if not ok then failures[#failures + 1] = err end
end
t.check(#failures == 0, string.format("%d of %d tick battles differ; the first:\n%s", #failures, 4 * SEEDS,
    table.concat(failures, "\n", 1, math.min(#failures, 4))))

-- getFireTargets against its rule: fighting units whose centre lies inside the shooter's ellipse
-- (no bounding test, double precision), in table order from out[1]; other keys of out stay.
for seed = 1, 4 * SEEDS do
    math.randomseed(seed)
    local r = math.random
    local shooter = randomUnit(r, 1, 200)
    local candidates, out = {}, {"a", "b", "c", "d", "e", "f", keep = "k"}
    for i = 1, r(0, 12) do
        candidates[i] = randomUnit(r, i + 1, 200)
        candidates[i].classIndex_ = ({4, 4, 3, 2})[r(4)]
    end
    if r() < 0.2 then candidates[#candidates + 1] = shooter end
    local range = ({0, -40, 35.5, 80, 150, 0 / 0})[r(6)]
    local want = {}
    for k, v in pairs(out) do want[k] = v end
    local function centre(u)
        return (asNumber(u.x_) or 0) + (asNumber(u.radiusOffsetX_) or 0),
            (asNumber(u.y_) or 0) + (asNumber(u.radiusOffsetY_) or 0)
    end
    local sx, sy = centre(shooter)
    local n = 0
    for _, c in pairs(candidates) do
        if integer(c, "classIndex_") == 4 then
            local cx, cy = centre(c)
            local dx, dy = cx - sx, cy - sy
            local d2 = dx * dx + dy * dy
            local w = range * range
            local ellipse = d2 > 0 and math.sqrt(0.64 * w * dx * dx / d2 + w * dy * dy / d2) or 0
            if math.sqrt(d2) - 0.8 * w / ellipse - (asNumber(c.radius_) or 0) <= 0 then
                n = n + 1
                want[n] = c
            end
        end
    end
    t.equal(MapRuntimeC:create():getFireTargets(shooter, candidates, out, range), candidates,
        "getFireTargets answers the candidates")
    for k, v in pairs(want) do t.equal(out[k], v, string.format("getFireTargets seed %d: out[%s]", seed, k)) end
    for k in pairs(out) do t.check(want[k] ~= nil, string.format("getFireTargets seed %d: out[%s] new", seed, k)) end
end
