-- Seeded battles against a second, separately written model of the map runtime: the frame step over
-- frames in which units are added, moved, killed, hidden and removed (also by metamethods that run
-- while the runtime reads a unit), records reused and data cleared; the sprites it moves; the
-- stateless tick and fire-target passes. Each battle runs on two copies of the same unit tables, one
-- for the runtime and one for the model, so that metamethods act on their own copy only.
local t = require("harness")
local seeded = require("seeded")
local ffi, bit = require("ffi"), require("bit")

local BATTLES = tonumber(os.getenv("MAP_RUNTIME_MODEL_BATTLES") or "") or 40
local FRAMES = 12

local cell = ffi.new("float[1]")
local function f(v)
    cell[0] = v
    return cell[0]
end
local function trunc(v)
    if not (v > -2147483649 and v < 2147483648) then return -2147483648 end
    return v >= 0 and math.floor(v) or math.ceil(v)
end

-- Field readings.
local function num(u, k)
    local v = u[k]
    if type(v) == "string" then v = tonumber(v) end
    return type(v) == "number" and v or 0
end
local function int(u, k) return trunc(num(u, k)) end
local function flt(u, k) return f(num(u, k)) end
local function truth(u, k) return not not u[k] end
local function idOf(u)
    local v = u.id_
    if type(v) == "number" or type(v) == "string" then return tostring(v) end
    return ""
end

local function isTimeline(main) return main == 170106 or main == 170204 or main == 170301 end

local function record(u)
    local r = {
        id = idOf(u), main = int(u, "mainID_"), index = int(u, "index_"), class = int(u, "classIndex_"),
        destroyed = truth(u, "destroyed_"), collision = truth(u, "collisionEnabled_"),
        radius = flt(u, "radius_"), x = flt(u, "x_"), y = flt(u, "y_"),
        rox = flt(u, "radiusOffsetX_"), roy = flt(u, "radiusOffsetY_"),
        vision = int(u, "fireVision_"), range = int(u, "fireRange_"), camp = int(u, "campId_"),
        mask = int(u, "maskId_"), attack = 0, offx = int(u, "offsetX_"), offy = int(u, "offsetY_"),
        hpx = int(u, "_hpDiffX"), hpy = int(u, "_hpDiffY"), ai = int(u, "AImode_"),
        walk = int(u, "walkLayer_"), hidden = truth(u, "isHide"),
    }
    if r.camp == 2 or r.camp == 8 then r.sprite, r.outline = u.sprite_, u.hpOutlineSprite_ end
    if isTimeline(r.main) then r.timeline = u.timeLineOutSprite_ end
    return r
end
local function copy(r)
    local c = {}
    for k, v in pairs(r) do c[k] = v end
    return c
end

-- The elliptic test: is B within range R of A's centre?
local function ellipse(R, dx, dy, d, bRadius)
    local dx2, dy2 = f(dx * dx), f(dy * dy)
    local d2 = f(d * d)
    local a = 0.64 * R * R * dx2 / d2
    local b = f(f(R * R) * dy2 / d2)
    local root = f(math.sqrt(f(a + b)))
    local r = f(0.8 * R * R / root)
    return f(f(d - r) - bRadius) <= 0
end
local function inRange(A, R, B)
    local dx = f(f(B.x + B.rox) - f(A.x + A.rox))
    local dy = f(f(B.y + B.roy) - f(A.y + A.roy))
    local box = f(R + B.radius)
    if math.abs(dx) > box or math.abs(dy) > box then return false end
    local d = f(math.sqrt(f(f(dx * dx) + f(dy * dy))))
    return ellipse(R, dx, dy, d, B.radius)
end

local function live(r) return not r.destroyed and r.collision end
local function shown(r) return live(r) and not r.hidden end
local function walkPasses(s, target)
    if target.hidden then return false end
    if s.main >= 160201 and s.main <= 160204 then return target.walk == 1 end
    return target.walk ~= 3
end

-- The frame step's model.
local Model = {}
Model.__index = Model
function Model.new() return setmetatable({list = {}, index = {}, sight = {}, cand = {}, moves = {}}, Model) end
function Model:clear() self.list, self.index, self.sight, self.cand = {}, {}, {}, {} end

function Model:place(r, oldx, oldy)
    local function move(node, x, y)
        if node then self.moves[node] = {x, y, self.moves[node] and self.moves[node][3] or 0} end
    end
    if r.y ~= oldy then
        if r.sprite then
            move(r.sprite, f(r.offx + r.x), f(r.offy + r.y))
            self.moves[r.sprite][3] = trunc(f(20000 - f(r.offy + r.y)))
        end
        if r.sprite then move(r.outline, f(r.hpx + r.x), f(r.hpy + r.y)) end
    elseif r.x ~= oldx and r.sprite then
        move(r.sprite, f(r.offx + r.x), f(r.offy + r.y))
        move(r.outline, f(r.hpx + r.x), f(r.hpy + r.y))
    end
    if isTimeline(r.main) and r.sprite then move(r.timeline, f(r.hpx + r.x), f(f(r.hpy + r.y) + 5)) end
end

function Model:frame(all, added, removed)
    local events = {}
    local function write(e) events[#events + 1] = e end
    for _, u in pairs(removed) do
        local i = int(u, "index_")
        self.index[i], self.cand[i] = nil, nil
        local kept = {}
        for _, j in ipairs(self.list) do if j ~= i then kept[#kept + 1] = j end end
        self.list = kept
    end
    for _, u in pairs(added) do
        local r = record(u)
        if not self.index[r.index] then self.index[r.index] = r end
        self.list[#self.list + 1] = r.index
    end
    for _, u in pairs(all) do
        local r = self.index[int(u, "index_")]
        if r and r.camp == 1 then
            r.main, r.range = int(u, "mainID_"), int(u, "fireRange_")
            r.state, r.hidden = int(u, "curState"), truth(u, "isHide")
        elseif r and (r.camp == 2 or r.camp == 8) then
            r.destroyed = truth(u, "destroyed_")
            local oldx, oldy = trunc(r.x), trunc(r.y)
            r.x, r.y = flt(u, "x_"), flt(u, "y_")
            r.state, r.ai = int(u, "curState"), int(u, "AImode_")
            r.walk, r.hidden = int(u, "walkLayer_"), truth(u, "isHide")
            if not r.destroyed then
                r.attack = int(u, "_willNearAttackIndex")
                self:place(r, oldx, oldy)
            end
        elseif r and r.class == 3 then
            r.x, r.y = flt(u, "x_"), flt(u, "y_")
        end
    end
    local function vision(A, B, R)
        local list = self.sight[B.index] or {}
        self.sight[B.index] = list
        local at
        for k, id in ipairs(list) do if id == A.id then at = k; break end end
        local inside = inRange(B, R, A)
        if inside and not at then
            list[#list + 1] = A.id
            write{1, A.id, B.id}
        elseif not inside and at then
            table.remove(list, at)
            write{2, A.id, B.id}
        end
    end
    local function candidate(s, target, rule)
        local list = self.cand[s.index] or {}
        self.cand[s.index] = list
        if not rule or walkPasses(s, target) then list[#list + 1] = copy(target) end
    end
    local g = {[1] = {}, [2] = {}, [3] = {}, [8] = {}}
    for _, i in ipairs(self.list) do
        local r = self.index[i]
        if g[r.camp] and r.camp ~= 3 then table.insert(g[r.camp], r) end
        if r.class == 3 then table.insert(g[3], r) end
    end
    for _, p in ipairs(g[2]) do
        if shown(p) then
            local tr = p.attack ~= 0 and self.index[p.attack]
            if tr then
                if inRange(p, p.range, tr) then candidate(p, tr, false) end
                if inRange(tr, tr.range, p) then candidate(tr, p, tr.camp == 1) end
            end
            for _, q in ipairs(g[8]) do
                if shown(q) and bit.band(q.camp, p.mask) ~= 0 then
                    if p.vision > 80 and p.attack == 0 then vision(q, p, p.vision) end
                    if q.vision > 80 then vision(p, q, q.vision) end
                end
            end
        end
    end
    for _, p in ipairs(g[1]) do
        if shown(p) then
            for _, q in ipairs(g[8]) do
                if shown(q) and inRange(p, p.range, q) then candidate(p, q, true) end
            end
        end
    end
    for _, p in ipairs(g[3]) do
        if live(p) then
            for _, camp in ipairs{2, 8, 1} do
                for _, q in ipairs(g[camp]) do if live(q) then vision(q, p, p.radius) end end
            end
        end
    end
    local shooters = {}
    for i in pairs(self.cand) do shooters[#shooters + 1] = i end
    table.sort(shooters)
    for _, i in ipairs(shooters) do
        local s, list = self.index[i], self.cand[i]
        if s.camp == 1 and s.main ~= 160104 and s.main ~= 160512 then
            local best
            for _, mode in ipairs{1, 4, 2, 3, 5} do
                for _, c in ipairs(list) do if c.ai == mode then best = c; break end end
                if best then break end
            end
            if best then list = {best}; self.cand[i] = list end
        end
        if s.class == 4 and s.range > 0 then
            if s.camp == 1 and #list == 0 then
                write{4, s.id}
            elseif #list > 0 then
                local ids = {}
                for k, c in ipairs(list) do ids[k] = c.id end
                write{3, s.id, ids}
                self.cand[i] = {}
            end
        else
            self.cand[i] = {}  -- a shooter that never reports keeps no candidates over frames
        end
    end
    return events
end

-- The frame step's result: an array of events whose ids are strings, without other keys.
local function checkShape(events, where)
    local function size(x)
        local n = 0
        for _ in pairs(x) do n = n + 1 end
        return n
    end
    local function fail(what) error(where .. ": " .. what, 0) end
    if size(events) ~= #events then fail("the result holds keys other than 1..n") end
    for i, e in ipairs(events) do
        local kind = e[1]
        local want = ({3, 3, 3, 2})[kind]
        if not want or size(e) ~= want or #e ~= want then fail("event " .. i .. " is not of a known shape") end
        if type(e[2]) ~= "string" then fail("event " .. i .. " names its unit by a " .. type(e[2])) end
        if kind == 3 then
            if size(e[3]) ~= #e[3] then fail("event " .. i .. " lists its targets under other keys") end
            for _, id in ipairs(e[3]) do
                if type(id) ~= "string" then fail("event " .. i .. " names a target by a " .. type(id)) end
            end
        elseif kind ~= 4 and type(e[3]) ~= "string" then
            fail("event " .. i .. " names its viewer by a " .. type(e[3]))
        end
    end
end

local function describe(events)
    local texts = {}
    for i, e in ipairs(events) do
        local last = type(e[3]) == "table" and " " .. table.concat(e[3], ",") or e[3] and " " .. tostring(e[3]) or ""
        texts[i] = e[1] .. " " .. tostring(e[2]) .. last
    end
    return table.concat(texts, " | ")
end

-- Random battles. A unit is described by a plain table of fields; each side gets its own copy.
local MAINS = {160000, 160201, 160204, 160104, 160512, 170106, 170204, 170301, 160205, 150000}
local function randomFields(r, index, W, H)
    local camp = r.pick{1, 1, 2, 2, 2, 8, 8, 8, 0, 4}
    local class = r.pick{4, 4, 4, 4, 3, 1}
    local u = {
        id_ = r.chance(0.2) and index or ("u" .. index), mainID_ = r.pick(MAINS), index_ = index,
        classIndex_ = class, destroyed_ = r.chance(0.05), collisionEnabled_ = r.chance(0.9) or nil,
        radius_ = r.int(0, 12) + (r.chance(0.2) and 0.5 or 0), x_ = r.int(0, W), y_ = r.int(0, H),
        radiusOffsetX_ = r.int(-6, 6), radiusOffsetY_ = r.int(-6, 6),
        fireVision_ = r.pick{0, 60, 81, 100, 150}, fireRange_ = r.pick{0, 30, 60, 100, 100, -20},
        campId_ = camp, maskId_ = r.pick{0, 2, 8, 10, 9, 255, 8}, curState = r.int(0, 3),
        _willNearAttackIndex = r.chance(0.3) and r.int(1, 16) or 0,
        offsetX_ = r.int(-5, 5), offsetY_ = r.int(-5, 5), _hpDiffX = r.int(-5, 5), _hpDiffY = r.int(-5, 5),
        AImode_ = r.int(0, 7), walkLayer_ = r.int(0, 3), isHide = r.chance(0.1),
    }
    if class == 3 then u.radius_ = r.int(20, 80) end
    if r.chance(0.1) then u.x_ = tostring(u.x_) end
    if r.chance(0.1) then u.fireRange_ = tostring(u.fireRange_) end
    -- Values of other kinds where numbers, names and integers are expected.
    if r.chance(0.1) then u.id_ = r.pick{1.5, 1e15, 2 ^ 53, true, -0.25} end
    if r.chance(0.15) then
        u[r.pick{"AImode_", "walkLayer_", "fireVision_", "fireRange_", "maskId_", "_willNearAttackIndex"}] =
            r.pick{3.7, -3.7, "12", " 7", "0x8", "1e1", 1e10, "x", true, 2.5}
    end
    return u
end

local function mutate(r, fields, step)
    local k = (step < 10 and r.chance(0.9)) and r.int(1, 5) or r.int(1, 9)
    if r.chance(0.02) then
        fields[r.pick{"x_", "y_"}] = r.pick{1e7, -1e7, 3e9, -3e9, 1 / 0, -1 / 0, 0 / 0, 16777217}
    elseif k <= 3 then
        fields.x_ = num(fields, "x_") + r.int(-step, step) + (r.chance(0.2) and 0.25 or 0)
    elseif k <= 5 then
        fields.y_ = num(fields, "y_") + r.int(-step, step) + (r.chance(0.2) and 0.5 or 0)
    elseif k == 6 then
        fields.destroyed_ = not fields.destroyed_
    elseif k == 7 then
        fields.isHide = not fields.isHide
    elseif k == 8 then
        local key = r.pick{"AImode_", "walkLayer_", "mainID_", "fireRange_", "_willNearAttackIndex",
                           "radius_", "campId_", "maskId_", "collisionEnabled_", "fireVision_"}
        fields[key] = ({mainID_ = r.pick(MAINS), fireRange_ = r.pick{-20, 0, 60, 100}})[key] or r.int(0, 9)
    elseif r.chance(0.8) then
        fields._willNearAttackIndex = r.int(0, 20)
    elseif r.chance(0.5) then
        fields.id_ = "r" .. r.int(1, 30)  -- a new name, taken when the unit is added again
    else
        fields.index_ = r.int(1, 24)  -- another unit's index, or one nobody has
    end
end

-- One side's unit tables; a unit with a helper reads "AImode_" and "isHide" through a metamethod that
-- first moves or kills another unit of the same side.
local function instantiate(descr, sprites)
    local tables = {}
    for i, d in ipairs(descr) do
        local u = {}
        for k, v in pairs(d.fields) do u[k] = v end
        if sprites then
            u.sprite_, u.hpOutlineSprite_, u.timeLineOutSprite_ = sprites[i][1], sprites[i][2], sprites[i][3]
        end
        if d.class and not d.helper then
            -- an instance of a class that holds some of its fields
            local class = {}
            for _, k in ipairs{"y_", "curState", "radius_", "campId_", "fireRange_", "walkLayer_"} do
                class[k], u[k] = u[k], nil
            end
            setmetatable(u, {__index = setmetatable({}, {__index = class})})
        elseif d.helper then
            local served, appended = {AImode_ = u.AImode_, isHide = u.isHide}, false
            u.AImode_, u.isHide = nil, nil
            setmetatable(u, {__index = function(_, key)
                if served[key] ~= nil or key == "isHide" or key == "AImode_" then
                    local other = tables[d.helper.other]
                    if other then
                        if d.helper.kill then other.destroyed_ = true else other.x_ = d.helper.x end
                        -- and lists it among all units once more, at the end of the walk
                        if d.helper.append and tables.all and not appended then
                            appended = true
                            tables.all[#tables.all + 1] = other
                        end
                    end
                    return served[key]
                end
            end})
        end
        tables[i] = u
    end
    return tables
end

-- A small lively battle, or (calm) a larger one whose units mostly drift a few pixels a frame.
local function battle(seed, host, calm)
    local r = seeded.generator(seed)
    local rt = testing.keep(MapRuntimeC:create())
    local model = Model.new()
    local count = calm and r.int(60, 140) or r.int(6, 20)
    local W, H, step, frames = 160, 120, 20, FRAMES
    if calm then W, H, step, frames = 700, 500, 4, 3 * FRAMES end
    local descr, sprites, allNodes = {}, {}, {}
    for i = 1, count do
        descr[i] = {fields = randomFields(r, i, W, H)}
        sprites[i] = {testing.newNode(), testing.newNode(), testing.newNode()}
        for _, node in ipairs(sprites[i]) do allNodes[#allNodes + 1] = testing.keep(node) end
    end
    -- Some units on the edge of another's ranges: a whole range away sideways, or 0.8 of it up or down.
    for i = 1, count do
        if r.chance(0.3) then
            local a, u = descr[r.int(1, count)].fields, descr[i].fields
            local reach = r.pick{30, 60, 100, 81, 150} + (r.chance(0.5) and num(u, "radius_") or 0)
            local cx = num(a, "x_") + a.radiusOffsetX_ - u.radiusOffsetX_
            local cy = a.y_ + a.radiusOffsetY_ - u.radiusOffsetY_
            if r.chance(0.5) then
                u.x_, u.y_ = cx + r.pick{-1, 1} * reach, cy
            else
                u.x_, u.y_ = cx, cy + r.pick{-1, 1} * 0.8 * reach
            end
        end
    end
    testing.drainPool()
    local cached = {}  -- descriptions added and not removed
    for frame = 1, frames do
        -- Lists are arrays, or hold their units under names, or from key 0 on. A unit is put among all
        -- units by a metamethod only where it lands in the array part: a new key put in the hash part
        -- during a walk leaves the rest of the walk undefined.
        local shape = r.pick{"array", "array", "array", "names", "zero"}
        -- Which units are added, removed, or listed among all this frame.
        local added, removed = {}, {}
        for i = 1, count do
            if not cached[i] and r.chance(frame == 1 and 0.8 or 0.2) then added[#added + 1] = i end
            if cached[i] and r.chance(0.06) then removed[#removed + 1] = i end
            if cached[i] and r.chance(0.03) then added[#added + 1] = i end  -- cached twice
        end
        if r.chance(0.1) and #added > 0 then removed[#removed + 1] = added[1] end
        for i = 1, count do
            if r.chance(calm and 0.9 or 0.5) then mutate(r, descr[i].fields, step) end
            descr[i].class = r.chance(0.1)
            descr[i].helper = r.chance(0.1) and {other = r.int(1, count), kill = r.chance(0.3), x = r.int(0, 300),
                                                 append = shape == "array" and r.chance(0.3)} or nil
        end
        local allIdx = {}
        for i = 1, count do if cached[i] or r.chance(0.1) then allIdx[#allIdx + 1] = i end end
        if #allIdx > 0 and r.chance(0.2) then allIdx[#allIdx + 1] = r.pick(allIdx) end  -- one unit twice
        for i = #allIdx, 2, -1 do
            local j = r.int(1, i)
            allIdx[i], allIdx[j] = allIdx[j], allIdx[i]
        end
        if r.chance(0.05) then
            rt:clearData()
            model:clear()
        end
        local hostSide, modelSide = instantiate(descr, sprites), instantiate(descr, sprites)
        -- The metamethods act on the side's current tables.
        local function key(k) return shape == "names" and "k" .. k or shape == "zero" and k - 1 or k end
        local function lists(side)
            local a, ad, rm = {}, {}, {}
            for k, i in ipairs(allIdx) do a[key(k)] = side[i] end
            side.all = a
            for k, i in ipairs(added) do ad[key(k)] = side[i] end
            for k, i in ipairs(removed) do rm[key(k)] = side[i] end
            return a, ad, rm
        end
        local ha, had, hrm = lists(hostSide)
        local ma, mad, mrm = lists(modelSide)
        local hostEvents = host(rt, ha, had, hrm)
        local want = model:frame(ma, mad, mrm)
        for _, i in ipairs(removed) do cached[i] = nil end
        for _, i in ipairs(added) do cached[i] = true end
        checkShape(hostEvents, string.format("seed %d frame %d", seed, frame))
        local got, expected = describe(hostEvents), describe(want)
        if got ~= expected then
            error(string.format("seed %d frame %d:\n  model: %s\n  host:  %s", seed, frame, expected, got), 0)
        end
        -- A cached record holds its sprites, and so does each copy waiting among the candidates.
        local holders = {}
        local function hold(rec)
            for _, k in ipairs{"sprite", "outline", "timeline"} do
                local node = rec[k]
                if node and tolua.type(node) == "cc.Node" then holders[node] = (holders[node] or 0) + 1 end
            end
        end
        for _, rec in pairs(model.index) do hold(rec) end
        for _, list in pairs(model.cand) do for _, rec in ipairs(list) do hold(rec) end end
        for _, node in ipairs(allNodes) do
            local m = model.moves[node] or {0, 0, 0}
            local x, y, z, refs = testing.nodeState(node)
            if refs ~= 1 + (holders[node] or 0) then
                error(string.format("seed %d frame %d: a sprite has %d references, the model %d", seed, frame, refs,
                                    1 + (holders[node] or 0)), 0)
            end
            local function differ(a, b) return a ~= b and (a == a or b == b) end
            if differ(x, m[1]) or differ(y, m[2]) or z ~= m[3] then
                error(string.format("seed %d frame %d: a sprite at (%s, %s) z %s, the model has (%s, %s) z %s",
                                    seed, frame, x, y, z, m[1], m[2], m[3]), 0)
            end
        end
        for i, d in ipairs(descr) do
            -- Each side's metamethods wrote to its own copy; carry the model side's writes over.
            for _, k in ipairs{"x_", "destroyed_"} do d.fields[k] = rawget(modelSide[i], k) end
        end
    end
end

local function frameStep(rt, all, added, removed) return rt:newTick(all, {}, added, removed, 0.016) end
-- Every other battle with the JIT off, where the runtime reads units without its compiled loop.
for seed = 1, BATTLES do
    if seed % 2 == 0 then jit.off() end
    local ok, err = pcall(battle, seed, frameStep, seed % 10 == 0)
    jit.on()
    if not ok then error(err, 0) end
end


-- The stateless tick: sight memory kept by the script, unit tables in the events.
local function centre(u) return num(u, "x_") + num(u, "radiusOffsetX_"), num(u, "y_") + num(u, "radiusOffsetY_") end
local function collidable(u)
    return num(u, "classIndex_") == 4 and not u.destroyed_ and truth(u, "collisionEnabled_")
        and num(u, "collisionLock_") < 1
end
local function tickModel(units, memory, name)
    local events = {}
    local order = {}
    for _, u in pairs(units) do order[#order + 1] = u end
    for _, u in ipairs(order) do
        if collidable(u) then
            local ux, uy = centre(u)
            local canFire = truth(u, "fireEnabled_") and num(u, "fireLock_") < 1 and num(u, "fireRange_") > 0
            if type(memory[u]) ~= "table" then memory[u] = {} end
            local set, F = memory[u], {}
            for _, o in ipairs(order) do
                local area = num(o, "classIndex_") == 3
                if o ~= u and (area or collidable(o) and (num(u, "campId_") == 0
                               or bit.band(num(o, "campId_"), num(u, "maskId_")) ~= 0)) then
                    local ox, oy = centre(o)
                    local dx, dy = f(ox - ux), f(oy - uy)
                    local d = f(math.sqrt(f(f(dx * dx) + f(dy * dy))))
                    local ur, orad = num(u, "radius_"), num(o, "radius_")
                    local range = area and ur or num(u, "fireVision_")
                    local seen = d <= range + ur + orad and ellipse(range, dx, dy, d, orad)
                    if seen and (area or not set[o]) then
                        set[o] = true
                        events[#events + 1] = {1, name[u], name[o]}
                    elseif not seen and set[o] then
                        set[o] = nil
                        events[#events + 1] = {2, name[u], name[o]}
                    end
                    local R = num(u, "fireRange_")
                    if canFire and num(o, "classIndex_") == 4 and d <= ur + R + orad
                        and ellipse(R, dx, dy, d, orad) then
                        F[#F + 1] = name[o]
                    end
                end
            end
            if #F > 0 then
                events[#events + 1] = {3, name[u], F}
            elseif canFire then
                events[#events + 1] = {4, name[u]}
            end
        end
    end
    return events
end

local function fireTargetsModel(shooter, candidates, range)
    range = tonumber(range)
    local sx, sy = centre(shooter)
    local out = {}
    for _, c in pairs(candidates) do
        if num(c, "classIndex_") == 4 then
            local cx, cy = centre(c)
            local dx, dy = cx - sx, cy - sy
            local d2 = dx * dx + dy * dy
            local d, w = math.sqrt(d2), range * range
            local term = d2 > 0 and math.sqrt(0.64 * w * dx * dx / d2 + w * dy * dy / d2) or 0
            if d - 0.8 * w / term - num(c, "radius_") <= 0 then out[#out + 1] = c end
        end
    end
    return out
end

local function named(events, name)
    -- Events of the host carry tables; name them for comparison.
    local out = {}
    for i, e in ipairs(events) do
        local n = {e[1], name[e[2]] or tostring(e[2])}
        if type(e[3]) == "table" and e[1] == 3 then
            n[3] = {}
            for k, v in ipairs(e[3]) do n[3][k] = name[v] or tostring(v) end
        elseif e[3] ~= nil then
            n[3] = name[e[3]] or tostring(e[3])
        end
        out[i] = n
    end
    return out
end

local function tickBattle(seed)
    local r = seeded.generator(1000 + seed)
    local rt = MapRuntimeC:create()
    local units, name = {}, {}
    for i = 1, r.int(4, 14) do
        local u = {
            classIndex_ = r.pick{4, 4, 4, 3, 1}, destroyed_ = r.chance(0.1), collisionEnabled_ = r.chance(0.9),
            collisionLock_ = r.pick{0, 0, 0, 1, -1}, radius_ = r.int(0, 10), x_ = r.int(0, 150), y_ = r.int(0, 120),
            radiusOffsetX_ = r.int(-4, 4), radiusOffsetY_ = r.int(-4, 4), fireVision_ = r.pick{0, 40, 90, 150},
            fireRange_ = r.pick{0, 30, 60, 100, -10}, campId_ = r.pick{0, 1, 2, 8}, maskId_ = r.pick{0, 2, 8, 10, 255},
            fireEnabled_ = r.chance(0.8), fireLock_ = r.pick{0, 0, 1}, fireCooldown_ = 1,
        }
        if u.classIndex_ == 3 then u.radius_ = r.int(10, 60) end
        if r.chance(0.15) then
            local class = {}
            for _, k in ipairs{"radius_", "fireVision_", "maskId_", "fireEnabled_"} do class[k], u[k] = u[k], nil end
            setmetatable(u, {__index = class})
        end
        units[i], name[u] = u, "t" .. i
    end
    -- A sight memory may hold anything for a unit at first; what is not a table is replaced.
    local hostMemory, modelMemory = {[units[1]] = 5}, {[units[1]] = 5}
    for call = 1, 6 do
        for _, u in ipairs(units) do
            if r.chance(0.4) then u.x_ = u.x_ + r.int(-25, 25) end
            if r.chance(0.4) then u.y_ = u.y_ + r.int(-25, 25) end
            if r.chance(0.05) then u.destroyed_ = not u.destroyed_ end
        end
        -- Edge of ranges: one unit a whole range away from another sideways.
        local a, b = units[r.int(1, #units)], units[r.int(1, #units)]
        if a ~= b and r.chance(0.5) then
            local reach = r.pick{a.fireVision_, a.fireRange_, a.radius_} + b.radius_
            b.x_ = a.x_ + a.radiusOffsetX_ - b.radiusOffsetX_ + reach
            b.y_ = a.y_ + a.radiusOffsetY_ - b.radiusOffsetY_
        end
        local got = describe(named(rt:tick(units, hostMemory, 0.016), name))
        local want = describe(tickModel(units, modelMemory, name))
        if got ~= want then
            error(string.format("tick seed %d call %d:\n  model: %s\n  host:  %s", seed, call, want, got), 0)
        end
    end
    for k = 1, 10 do
        local shooter = units[r.int(1, #units)]
        local candidates = {}
        for i = 1, r.int(0, #units) do candidates[i] = units[r.int(1, #units)] end
        if r.chance(0.3) then candidates.named = units[r.int(1, #units)] end
        local range = r.pick{0, 30, 60, 100, 45.5, -30, 1 / 0, 0 / 0, "60"}
        if r.chance(0.2) then
            local c = candidates[1]
            if c then
                c.x_ = shooter.x_ + shooter.radiusOffsetX_ - c.radiusOffsetX_
                c.y_ = shooter.y_ + shooter.radiusOffsetY_ - c.radiusOffsetY_
            end
        end
        local out = {"stale1", "stale2", "stale3", keep = "k"}
        local back = rt:getFireTargets(shooter, candidates, out, range)
        t.check(rawequal(back, candidates), "getFireTargets returns its candidates table")
        local want = fireTargetsModel(shooter, candidates, range)
        for i = 1, 3 do
            local expected = want[i] or ({"stale1", "stale2", "stale3"})[i]
            if out[i] ~= expected then
                error(string.format("getFireTargets seed %d case %d: out[%d] is %s, the model has %s", seed, k, i,
                                    name[out[i]] or tostring(out[i]), name[expected] or tostring(expected)), 0)
            end
        end
        t.equal(out.keep, "k", "getFireTargets leaves other keys")
    end
end
for seed = 1, BATTLES do tickBattle(seed) end
