-- What the 3D module's functions raise for wrong counts and failed reads: member, static and
-- overload messages, each with its own line end, and the invalid-arguments text of a failed read.

local t = require("harness")

local ARM = "../../stand-in/fixtures/3d/arm.json"
local sprite = cc.Sprite3D:create(ARM)
local mesh, skeleton = sprite:getMesh(), sprite:getSkeleton()
local animate = cc.Animate3D:create(cc.Animation3D:create(ARM))
local M, S = " \n", "\n "

t.errors({
  { "overload static, no form", function() cc.Animate3D:create() end,
    "cc.Animate3D:create has wrong number of arguments: 0, was expecting 1" },
  { "overload static, a count taken but its read failed", function() cc.Animate3D:create({}) end,
    "cc.Animate3D:create has wrong number of arguments: 1, was expecting 1" },
  { "bill-board forms", function() cc.BillBoard:create(1, 2, 3, 4) end,
    "cc.BillBoard:create has wrong number of arguments: 4, was expecting 2" },
  { "sprite forms", function() cc.Sprite3D:create("a", "b", "c") end,
    "cc.Sprite3D:create has wrong number of arguments: 3, was expecting 2" },
  { "optional trailing argument: the smaller count", function() cc.Animate3D:createWithFrames(nil, 1) end,
    "cc.Animate3D:createWithFrames has wrong number of arguments: 2, was expecting 3" .. S },
  { "optional trailing argument, failed read", function() cc.Animate3D:createWithFrames(nil, "x", 2) end,
    "invalid arguments in function 'lua_cocos2dx_3d_Animate3D_createWithFrames'" },
  { "animation file", function() cc.Animation3D:create() end,
    "cc.Animation3D:create has wrong number of arguments: 0, was expecting 1" .. S },
  { "bill-board from a texture", function() cc.BillBoard:createWithTexture() end,
    "cc.BillBoard:createWithTexture has wrong number of arguments: 0, was expecting 1" .. S },
  { "static without result", function() cc.Animate3D:setTransitionTime() end,
    "cc.Animate3D:setTransitionTime has wrong number of arguments: 0, was expecting 1" .. S },
  { "cache instance", function() cc.Sprite3DCache:getInstance(1) end,
    "cc.Sprite3DCache:getInstance has wrong number of arguments: 1, was expecting 0" .. S },
  { "attach node", function() cc.AttachNode:create() end,
    "cc.AttachNode:create has wrong number of arguments: 0, was expecting 1" .. S },
  { "member overloads, no form", function() sprite:setTexture() end,
    "cc.Sprite3D:setTexture has wrong number of arguments: 0, was expecting 1" .. M },
  { "member overloads, both reads failed", function() mesh:setTexture({}) end,
    "cc.Mesh:setTexture has wrong number of arguments: 1, was expecting 1" .. M },
  { "member count", function() sprite:getMeshByIndex() end,
    "cc.Sprite3D:getMeshByIndex has wrong number of arguments: 0, was expecting 1" .. M },
  { "member read", function() sprite:getMeshByIndex("x") end,
    "invalid arguments in function 'lua_cocos2dx_3d_Sprite3D_getMeshByIndex'" },
  { "number read", function() animate:setWeight("x") end,
    "invalid arguments in function 'lua_cocos2dx_3d_Animate3D_setWeight'" },
  { "skeleton", function() skeleton:getBoneByIndex() end,
    "cc.Skeleton3D:getBoneByIndex has wrong number of arguments: 0, was expecting 1" .. M },
  { "vertex attribute", function() mesh:getMeshVertexAttribute() end,
    "cc.Mesh:getMeshVertexAttribute has wrong number of arguments: 0, was expecting 1" .. M },
  { "box of a sprite", function() sprite:getAABB(1) end,
    "cc.Sprite3D:getAABB has wrong number of arguments: 1, was expecting 0" .. M },
  { "blend function, no argument: the generated form", function() sprite:setBlendFunc() end,
    "cc.Sprite3D:setBlendFunc has wrong number of arguments: 0, was expecting 1" .. M },
  { "asynchronous create, a count not taken", function() cc.Sprite3D:createAsync("a") end,
    "cc.Sprite3D:createAsync has wrong number of arguments: 1, was expecting 3" },
  { "asynchronous create, a path that does not read", function() cc.Sprite3D:createAsync({}, print) end,
    "cc.Sprite3D:createAsync has wrong number of arguments: 2, was expecting 3" },
}, t.fails_ending)
