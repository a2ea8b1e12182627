-- Sample project: shows a node keeping its identity across the script boundary and a handler
-- call from the engine's frame loop, then ends the director by itself.

-- A host that reports script errors itself (the script runner does) keeps its own handler.
__G__TRACKBACK__ = __G__TRACKBACK__ or function(message)
    release_print("LUA ERROR: " .. tostring(message))
    release_print(debug.traceback())
    return message
end

local function show_identity()
    local parent = cc.Node:create()
    local child = cc.Sprite:create()
    parent:addChild(child, 0, 7)
    local found = parent:getChildByTag(7)
    child.note = "kept in the peer table"
    release_print("identity:", found == child, tolua.type(found), found.note)
end

local function run_handler_then_end()
    local director = cc.Director:getInstance()
    local frames = 0
    local entry
    entry = director:getScheduler():scheduleScriptFunc(function(dt)
        frames = frames + 1
        if frames == 3 then
            release_print("handler called on frame", frames)
            director:getScheduler():unscheduleScriptEntry(entry)
            director:endToLua()
        end
    end, 0, false)
end

if cc and cc.Node and cc.Sprite then
    show_identity()
else
    release_print("identity: the core classes are not registered yet")
end
if cc and cc.Director and cc.Director.getInstance then
    run_handler_then_end()
else
    release_print("handler: the director bindings are not registered yet")
end
