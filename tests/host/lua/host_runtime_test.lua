-- The script host as luarun builds it: globals, the tolua table, the loader and arg.

local t = require("harness")

assert(arg[1] == "first" and arg[2] == "second" and #arg == 2, "arg holds the script's arguments")
assert(type(release_print) == "function" and type(print) == "function")
assert(print("print writes nothing") == nil)

for _, name in ipairs({"type", "takeownership", "releaseownership", "cast", "isnull", "inherit",
                       "setpeer", "getpeer", "getcfunction", "iskindof"}) do
    assert(type(tolua[name]) == "function", "tolua." .. name)
end
assert(tolua.type({}) == "table" and tolua.type(1) == "number" and tolua.type() == "[no object]")
assert(tolua.isnull(nil) and tolua.isnull(false))

t.fails_exactly("Invalid argument #1 to setpeer: userdata expected.", tolua.setpeer, {}, {})

assert(#package.loaders == 5 and type(package.loaders[2]) == "function", "the module loader is entry 2")
assert(type(jit) == "table", "LuaJIT is the Lua core")

-- A value that is no engine object cannot be given a class's metatable, so neither the bindings
-- nor the compiled node setters ever read it as one.
do
    local sprite = cc.Sprite:create()
    local proxy = newproxy(false)
    t.fails_exactly("debug.setmetatable: the metatable of 'cc.Sprite' can only be given to an object " ..
                    "of that kind made by the engine", debug.setmetatable, proxy, getmetatable(sprite))
    for _ = 1, 100 do
        assert(not pcall(cc.Node.setPosition, proxy, 1, 2))
    end
    sprite:setPosition(5, 6)
    assert(sprite:getPositionY() == 6)
end

-- An object of no engine class is cast only to its own type, its bases or types derived from it:
-- seen as a node, its memory would be read and written as one.
do
    local box = cc.AABB:new()
    for _, type in ipairs({"cc.Node", "cc.Ref", "cc.OBB", "cc.Sprite", "Node"}) do
        assert(tolua.cast(box, type) == nil, type)
    end
    assert(tolua.cast(box, "cc.AABB") == box and tolua.type(box) == "cc.AABB")
    assert(tolua.cast(box, "const cc.AABB") ~= nil)
end

-- A bare address (a key of the registry's tables) is cast only as the object the runtime keeps
-- there may be seen; an address of nothing it knows is not cast at all.
do
    local registry = debug.getregistry()
    local function address_of(box, table)
        for key, value in pairs(table) do
            if rawequal(value, box) then return key end
        end
    end
    local node = cc.Node:create()
    local nodeAddress = address_of(node, registry.tolua_value_root)
    assert(type(nodeAddress) == "userdata")
    assert(tolua.cast(nodeAddress, "cc.Sprite") == nil and tolua.cast(nodeAddress, "cc.AABB") == nil)
    assert(rawequal(tolua.cast(nodeAddress, "cc.Node"), node))
    local box = cc.AABB:new()
    local boxAddress = address_of(getmetatable(box), registry.tolua_gc)
    assert(type(boxAddress) == "userdata")
    assert(tolua.cast(boxAddress, "cc.Node") == nil)
    assert(rawequal(tolua.cast(boxAddress, "cc.AABB"), box))
    local otherAddress  -- a runtime key of the registry itself: no object lives there
    for key, value in pairs(registry) do
        if type(key) == "userdata" and type(value) == "table" then otherAddress = key end
    end
    assert(otherAddress and tolua.cast(otherAddress, "cc.Node") == nil)
end

-- A class's collector reached by hand destroys only an object Lua owns, under a box of its own
-- class, and only once; the box then reads as null.
do
    local box = cc.AABB:new()
    local collector = getmetatable(box)[".collector"]
    assert(type(collector) == "function")
    local node = cc.Node:create()
    collector(node)
    collector(io.stdout)
    collector(nil)
    node:setPosition(1, 2)
    assert(node:getPositionY() == 2)
    collector(box)
    assert(tolua.isnull(box))
    collector(box)
    getmetatable(box).__gc(box)
    t.fails_exactly("invalid 'cobj' in function 'lua_cocos2dx_3d_AABB_isEmpty'", box.isEmpty, box)
end

-- debug.setmetatable changes a box's type only as a cast could: a node never becomes a value box,
-- nor a value box a node.
do
    local box, node = cc.AABB:new(), cc.Node:create()
    t.fails_ending("debug.setmetatable: a box of 'cc.AABB' cannot be given the metatable of 'cc.Node'",
                    debug.setmetatable, box, getmetatable(node))
    t.fails_ending("debug.setmetatable: a box of 'cc.Node' cannot be given the metatable of 'cc.AABB'",
                    debug.setmetatable, node, getmetatable(box))
    t.fails_ending("debug.setmetatable: a box of 'cc.Node' cannot be given the metatable of 'cc.Sprite'",
                    debug.setmetatable, node, getmetatable(cc.Sprite))
    assert(tolua.type(box) == "cc.AABB" and tolua.type(node) == "cc.Node")
    debug.setmetatable(node, getmetatable(cc.Ref))
    debug.setmetatable(node, getmetatable(cc.Node))
    assert(tolua.type(node) == "cc.Node")
end
