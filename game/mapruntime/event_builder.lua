-- The event builder of the map runtime (EventWriter.cpp, which embeds this chunk as LuaJIT
-- bytecode).
-- The chunk answers the builder, or fails when the FFI or table.new is not there. The builder
-- makes the tables of a frame's events from their id keys and stores them in the result table
-- under the keys 1..count; it answers how many it made: 0 while the JIT is off (interpreted FFI
-- reads are slower than the C writer), and fewer than count when an id has no string, so the C
-- writer makes the rest.
-- Events: three int32 each, the kind and then the keys in the id-string table (key + 1) of the
-- target and the viewer (kinds 1 and 2), of the shooter and the number of its targets (kind 3),
-- or of the shooter and 0 (kind 4). The targets' keys follow one another in a second array.
local ffi, jit = require("ffi"), require("jit")
local newTable, status = require("table.new"), jit.status
local int32s = ffi.typeof("const int32_t*")
return function(result, ids, eventsAt, count, targetsAt)
    if not status() then return 0 end
    local events, targets = ffi.cast(int32s, eventsAt), ffi.cast(int32s, targetsAt)
    local at = 0
    for i = 0, count - 1 do
        local kind, first = events[3 * i], ids[events[3 * i + 1]]
        local second = events[3 * i + 2]
        if first == nil then return i end
        local event
        if kind == 3 then
            local list = newTable(second, 0)
            for j = 1, second do
                local id = ids[targets[at + j - 1]]
                if id == nil then return i end
                list[j] = id
            end
            at = at + second
            event = {kind, first, list}
        elseif kind == 4 then
            event = {kind, first}
        else
            local viewer = ids[second]
            if viewer == nil then return i end
            event = {kind, first, viewer}
        end
        result[i + 1] = event
    end
    return count
end
