-- The refresh loop of the map runtime (RefreshBatch.cpp, which embeds this chunk as LuaJIT
-- bytecode).
-- The chunk answers the loop, or fails when the FFI is not there. The loop answers false while
-- the JIT is off (interpreted FFI stores are slower than the C reader). Else it yields, for each
-- full chunk and before a plain unit that follows one whose reads may run scripts (metamethods),
-- and at last answers, for the rest: the buffer, the number of entries and the table of the
-- chunk's deferred units (false when none); a yield adds the key of the next unit to read, and
-- the answer adds the last key when the reads of that chunk may run scripts. So every unit is read
-- in table order with respect to the scripts that reads of other units run.
-- Each depth of refreshes running inside one another (a unit's metamethod may run another
-- runtime's frame step) has a buffer of its own.
-- Slots: 0 deferred key, 1 "index_", 2 "mainID_", 3 "fireRange_", 4 "curState", 5 "x_", 6 "y_",
-- 7 "AImode_", 8 "walkLayer_", 9 "_willNearAttackIndex", 10 "destroyed_", 11 "isHide".
-- Reads: 0 nothing, 1 shooter, 2 sprite unit, 3 area object, anything else every field.
local ffi, jit = require("ffi"), require("jit")
local rawget, getmetatable, type, next, status = rawget, getmetatable, type, next, jit.status
local floor, yield = math.floor, coroutine.yield
local SLOTS, CHUNK = 12, 256
local readsType = ffi.typeof("const uint8_t*")
local buffers = {}
local function number(v)
    if type(v) == "number" then return v end
    if v == nil then return 0 end
    return nil
end
local function truth(v)
    return (v ~= nil and v ~= false) and 1 or 0
end
-- Whether reading a missing field of u may run a script: its metatable's "__index", and that of
-- each table "__index" leads to, is a function (or anything else but a table), or the chain is
-- long. Class instances, whose "__index" chains hold tables only, run none.
local metatableOf = debug and debug.getmetatable or getmetatable
local function readsRunScripts(u)
    local mt = metatableOf(u)
    for _ = 1, 8 do
        if mt == nil then return false end
        if type(mt) ~= "table" then return true end
        local index = rawget(mt, "__index")
        if index == nil then return false end
        if type(index) ~= "table" then return true end
        mt = metatableOf(index)
    end
    return true
end
return function(units, readsAt, indexCount, depth)
    if not status() then return false end
    local buffer = buffers[depth]
    if not buffer then
        buffer = ffi.new("double[?]", CHUNK * SLOTS)
        buffers[depth] = buffer
    end
    local reads = ffi.cast(readsType, readsAt)
    local n, deferred, held = 0, false, 0
    local scripts = false  -- the chunk holds a unit whose reads may run scripts
    local last
    for key, u in next, units do
        last = key
        -- A value other than a table (put among the units by a script a read ran) is deferred too:
        -- the frame step refuses it.
        local plain = type(u) == "table" and getmetatable(u) == nil
        -- The reads of a unit with a metatable may run scripts that change the units after it: the
        -- chunk then ends before the next plain unit, which is read only once those reads have run.
        if n == CHUNK or (plain and scripts) then
            yield(buffer, n, deferred, key)
            n, deferred, held, scripts = 0, false, 0, false
            -- What stands under the key now, after the reads of the chunk.
            u = rawget(units, key)
            if u == nil then goto nextUnit end
            plain = type(u) == "table" and getmetatable(u) == nil
        end
        local at = n * SLOTS
        local index = plain and number(rawget(u, "index_"))
        local kind, read = 4, false
        if index then
            if index >= 0 and index < indexCount and index == floor(index) then kind = reads[index] end
            if kind == 0 then
                read = nil
            elseif kind == 1 then
                local mainId, range = number(rawget(u, "mainID_")), number(rawget(u, "fireRange_"))
                local state = number(rawget(u, "curState"))
                if mainId and range and state then
                    buffer[at + 2], buffer[at + 3], buffer[at + 4] = mainId, range, state
                    buffer[at + 11] = truth(rawget(u, "isHide"))
                    read = true
                end
            elseif kind == 2 then
                local x, y = number(rawget(u, "x_")), number(rawget(u, "y_"))
                local state, mode = number(rawget(u, "curState")), number(rawget(u, "AImode_"))
                local layer = number(rawget(u, "walkLayer_"))
                local target = number(rawget(u, "_willNearAttackIndex"))
                if x and y and state and mode and layer and target then
                    buffer[at + 4], buffer[at + 5], buffer[at + 6] = state, x, y
                    buffer[at + 7], buffer[at + 8], buffer[at + 9] = mode, layer, target
                    buffer[at + 10] = truth(rawget(u, "destroyed_"))
                    buffer[at + 11] = truth(rawget(u, "isHide"))
                    read = true
                end
            elseif kind == 3 then
                local x, y = number(rawget(u, "x_")), number(rawget(u, "y_"))
                if x and y then
                    buffer[at + 5], buffer[at + 6] = x, y
                    read = true
                end
            else
                local mainId, range = number(rawget(u, "mainID_")), number(rawget(u, "fireRange_"))
                local state, x, y = number(rawget(u, "curState")), number(rawget(u, "x_")), number(rawget(u, "y_"))
                local mode, layer = number(rawget(u, "AImode_")), number(rawget(u, "walkLayer_"))
                local target = number(rawget(u, "_willNearAttackIndex"))
                if mainId and range and state and x and y and mode and layer and target then
                    buffer[at + 2], buffer[at + 3], buffer[at + 4] = mainId, range, state
                    buffer[at + 5], buffer[at + 6], buffer[at + 7], buffer[at + 8] = x, y, mode, layer
                    buffer[at + 9] = target
                    buffer[at + 10] = truth(rawget(u, "destroyed_"))
                    buffer[at + 11] = truth(rawget(u, "isHide"))
                    read = true
                end
            end
        end
        if read then
            buffer[at], buffer[at + 1] = 0, index
            n = n + 1
        elseif read == false then
            deferred = deferred or {}
            held = held + 1
            deferred[held] = u
            buffer[at] = held
            n = n + 1
            scripts = scripts or (not plain and (type(u) ~= "table" or readsRunScripts(u)))
        end
        ::nextUnit::
    end
    -- The reads of the last chunk's deferred units may put units after the last key: the frame
    -- step walks on from there itself once it has read them.
    if scripts then return buffer, n, deferred, last end
    return buffer, n, deferred
end
