-- The component rows: the attribute getters' defaults and conversions, chained setters, the
-- attributes file, the controller constructor, the render-node holder and its overloads.

local t = require("harness")

local attr = ccs.ComAttribute:create()
assert(tolua.type(ccs.ComAttribute:createInstance()) == "ccs.ComAttribute",
       "createInstance gives the most derived type")
-- Defaults when a key is not set, and nil reads as the empty key.
assert(attr:getInt("x") == 0 and attr:getFloat("x") == 0 and attr:getBool("x") == false
       and attr:getString("x") == "")
assert(attr:getInt("x", 7) == 7 and attr:getString("x", "d") == "d" and attr:getBool("x", true))
assert(rawequal(attr:setInt("n", 4):setString("", "empty key"), attr), "setters chain")
assert(attr:getInt("n") == 4 and attr:getString(nil) == "empty key")
attr:setFloat("f", 0.5)
attr:setBool("b", true)
assert(attr:getFloat("f") == 0.5 and attr:getBool("b") == true)
t.fails_ending("invalid arguments in function 'lua_cocos2dx_studio_ComAttribute_getBool'", function() attr:getBool("b", 5) end)
t.fails_ending("ccs.ComAttribute:getBool has wrong number of arguments: 3, was expecting 1 \n", function() attr:getBool("a", true, 3) end)

assert(attr:parse("fixtures/attributes.json") == true)
assert(attr:getString("name") == "hero" and attr:getFloat("speed") == 2.5
       and attr:getInt("lives") == 3 and attr:getBool("boss") == true)
assert(attr:parse("fixtures/missing.json") == false, "a missing file parses to false")

local controller = ccs.ComController:new()
assert(tolua.type(controller) == "ccs.ComController")
t.fails_ending("ccs.ComController:ComController has wrong number of arguments: 1, was expecting 0 \n", function() ccs.ComController:new(1) end)
assert(tolua.type(ccs.ComController:createInstance()) == "ccs.ComController")

local node = cc.Node:create()
local render = ccs.ComRender:create(node, "render")
assert(rawequal(render:getNode(), node) and render:getName() == "render")
assert(ccs.ComRender:create():getNode() == nil)
t.fails_ending("ccs.ComRender:create has wrong number of arguments: 1, was expecting 0", function() ccs.ComRender:create(node) end)
assert(rawequal(render:setNode(nil), render) and render:getNode() == nil)
-- Components attach to nodes as any cc.Component.
local owner = cc.Node:create()
owner:addComponent(attr)
assert(rawequal(owner:getComponent("CCComAttribute"), attr))
