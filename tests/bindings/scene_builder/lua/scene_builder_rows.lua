-- The scene-builder rows that depart from the plain pattern, and the proxy over the document
-- fixture: counts and their texts, refused arguments, node type names, the document's outlets and
-- callbacks, menu callbacks, and the document's sequences over frames. Each table row is one
-- case; a failed case raises with its name.

local t = require("harness")

local FIXTURE = "fixtures/menu_scene.json"

-- Errors: each call must raise a text containing the expected one.
local errors = {
  { "reader new by count", function() return cc.CCBReader:new(1, 2, 3, 4, 5) end,
    "cc.CCBReader:CCBReader has wrong number of arguments: 5, was expecting 0 \n" },
  { "reader new refuses nil", function() return cc.CCBReader:new(nil) end,
    "cc.CCBReader:CCBReader has wrong number of arguments: 1, was expecting 0 \n" },
  { "reader new refuses another object", function() return cc.CCBReader:new(cc.Node:create()) end,
    "cc.CCBReader:CCBReader has wrong number of arguments: 1, was expecting 0 \n" },
  { "manager new counts", function() return cc.CCBAnimationManager:new(1) end,
    "cc.CCBAnimationManager:CCBAnimationManager has wrong number of arguments: 1, was expecting 0 \n" },
  { "setResolutionScale counts", function() return cc.CCBReader.setResolutionScale(cc.CCBReader) end,
    "cc.CCBReader:setResolutionScale has wrong number of arguments: 0, was expecting 1\n " },
  { "getActionManager names the engine method", function() return cc.CCBReader:new():getActionManager(1) end,
    "cc.CCBReader:getAnimationManager has wrong number of arguments: 1, was expecting 0 \n" },
  { "setActionManager names the engine method", function() return cc.CCBReader:new():setActionManager(5) end,
    "invalid arguments in function 'lua_cocos2dx_cocosbuilder_CCBReader_setAnimationManager'" },
  { "sequence named with a table", function()
      return cc.CCBAnimationManager:new():runAnimationsForSequenceNamed({}) end,
    "invalid arguments in function 'lua_cocos2dx_cocosbuilder_CCBAnimationManager_runAnimationsForSequenceNamed'" },
  { "tween duration counts", function()
      return cc.CCBAnimationManager:new():runAnimationsForSequenceNamedTweenDuration("a") end,
    "cc.CCBAnimationManager:runAnimationsForSequenceNamedTweenDuration has wrong number of arguments: 1, was expecting 2 \n" },
  { "setSequences needs a table", function() return cc.CCBAnimationManager:new():setSequences(5) end,
    "invalid arguments in function 'lua_cocos2dx_cocosbuilder_CCBAnimationManager_setSequences'" },
  { "readSoundKeyframesForSeq takes no node", function()
      return cc.CCBReader:new():readSoundKeyframesForSeq(cc.Node:create()) end,
    "invalid arguments in function 'lua_cocos2dx_cocosbuilder_CCBReader_readSoundKeyframesForSeq'" },
  { "proxy create without the class", function() return cc.CCBProxy.create() end,
    "cc.CCBProxy:create function of CCBProxy has wrong number of arguments: -1, was expecting 0\n" },
  { "createCCBReader: two blanks", function() return cc.CCBProxy:create():createCCBReader(1) end,
    "cc.CCBProxy:createCCBReader function of CCBProxy  has wrong number of arguments: 1, was expecting 0\n" },
  { "readCCBFromFile counts", function() return cc.CCBProxy:create():readCCBFromFile(FIXTURE) end,
    "cc.CCBReader:readCCBFromFile function of CCBProxy  has wrong number of arguments: 1, was expecting 2\n" },
  { "getNodeTypeName: a leading blank", function() return cc.CCBProxy:create():getNodeTypeName() end,
    " cc.CCBProxy:getNodeTypeName has wrong number of arguments: 0, was expecting 1\n" },
  { "setCallback counts", function() return cc.CCBProxy:create():setCallback(cc.Node:create()) end,
    " cc.CCBProxy:setCallback has wrong number of arguments: 1, was expecting 2\n" },
  { "load counts", function() return cc.CCBReader:new():load() end,
    "cc.CCBReader:load has wrong number of arguments: 0, was expecting 1\n" },
  { "setCallFuncForLuaCallbackNamed counts", function()
      return cc.CCBAnimationManager:new():setCallFuncForLuaCallbackNamed(nil) end,
    "cc.CCBAnimationManager:setCallFuncForLuaCallbackNamed has wrong number of arguments: 1, was expecting 2\n" },
  { "a proxy function on a reader", function()
      return cc.CCBProxy.createCCBReader(cc.CCBReader:new()) end,
    "lua_cocos2dx_cocosbuilder_CCBProxy_createCCBReader" },
}
t.errors(errors)

local proxy = cc.CCBProxy:create()
proxy:retain()

t.run {
  { "a setter answers the reader", function()
      local reader = cc.CCBReader:new()
      t.check(reader:setCCBRootPath("") == reader, "chain")
      t.check(reader:getCCBRootPath() == "", "root path")
      t.check(cc.CCBReader:setResolutionScale(1) == cc.CCBReader, "static answers the class")
    end },
  { "a reader from another reader", function()
      local reader = cc.CCBReader:new()
      reader:setCCBRootPath("fixtures/")
      local copy = cc.CCBReader:new(reader)
      t.check(tolua.type(copy) == "cc.CCBReader", "type")
      t.check(copy:getCCBRootPath() == "fixtures/", "the copy keeps the root path")
    end },
  { "numbers read as sequence names", function()
      local manager = cc.CCBAnimationManager:new()
      t.check(manager:getSequenceId(5) == -1, "unknown")
      t.check(manager:runAnimationsForSequenceNamed(5) == manager, "chain")
      t.check(manager:getRunningSequenceName() == nil, "nothing runs")
      t.check(manager:init() == true, "init")
      t.check(#manager:getSequences() == 0, "sequences have no Lua type")
    end },
  { "readCCBFromFile refusals", function()
      local reader = proxy:createCCBReader()
      t.check(proxy:readCCBFromFile("", reader) == nil, "empty name")
      t.check(proxy:readCCBFromFile(FIXTURE, nil) == nil, "no reader")
      t.check(proxy:readCCBFromFile("fixtures/missing.json", reader) == nil, "missing file")
      t.check(proxy:readCCBFromFile(FIXTURE, reader, false) ~= nil, "without the owner")
    end },
  { "load with a parent size and no owner", function()
      local reader = cc.CCBReader:new()
      local node = reader:load(FIXTURE, nil, {width = 100, height = 50})
      t.check(tolua.type(node) == "cc.Layer", "root under its type: " .. tolua.type(node))
      local size = reader:getActionManager():getRootContainerSize()
      t.check(size.width == 100 and size.height == 50, "parent size")
      t.check(select("#", reader:load(FIXTURE, nil, 5)) == 0, "a size that does not read: no value")
      t.check(select("#", reader:load({})) == 0, "a name that does not read: no value")
    end },
  { "getNodeTypeName by dynamic type", function()
      local names = {
        {cc.LayerGradient:create(), "cc.LayerGradient"}, {cc.LayerColor:create(), "cc.LayerColor"},
        {cc.MenuItemImage:create(), "cc.MenuItemImage"}, {cc.MenuItemFont:create("x"), "cc.MenuItemFont"},
        {cc.MenuItemLabel:create(cc.Label:create()), "cc.MenuItemLabel"},
        {cc.Sprite:create(), "cc.Sprite"}, {cc.Menu:create(), "cc.Menu"},
        {cc.Layer:create(), "cc.Layer"}, {cc.Node:create(), "No Support"},
        {ccui.Scale9Sprite:create(), "ccui.Scale9Sprite"},
        {cc.ControlButton:create(), "cc.ControlButton"},
        {cc.ParticleSystemQuad:create(), "cc.ParticleSystemQuad"},
        {cc.MenuItemToggle:create(cc.MenuItemFont:create("a")), "cc.MenuItemToggle"},
        {cc.MenuItemSprite:create(cc.Sprite:create(), cc.Sprite:create()), "cc.MenuItemSprite"},
      }
      for _, row in ipairs(names) do
        local got = proxy:getNodeTypeName(row[1])
        t.check(got == row[2], row[2] .. " named " .. tostring(got))
      end
      t.check(proxy:getNodeTypeName(nil) == nil, "nil")
    end },
}

-- The document: outlets and callbacks for the owner and the controller, and the menu callbacks.
local reader = proxy:createCCBReader()
reader:retain()
local root = proxy:readCCBFromFile(FIXTURE, reader, true)
root:retain()
-- The document's sequences run on the root's actions: it plays once in a running scene.
local scene = cc.Scene:create()
scene:addChild(root)
cc.Director:getInstance():runWithScene(scene)
local manager = reader:getActionManager()
local calls = {}

t.run {
  { "the tree", function()
      t.check(tolua.type(root) == "cc.Layer" and root:getName() == "root", "root")
      -- Seven children, the control button among them as "cc.ControlButton".
      t.check(#root:getChildren() == 7, "children")
      t.check(tolua.type(root:getChildByName("press")) == "cc.ControlButton", "the control button")
      t.check(proxy:getNodeTypeName(root:getChildByName("sky")) == "cc.LayerGradient", "gradient")
      t.check(proxy:getNodeTypeName(root:getChildByName("title")) == "cc.Label", "label")
      t.check(root:getChildByName("hero"):getPositionX() == 100, "position")
    end },
  { "owner outlets and callbacks", function()
      local names = reader:getOwnerOutletNames()
      t.check(#names == 1 and names[1] == "hero", "outlet names")
      t.check(reader:getOwnerOutletNodes()[1] == root:getChildByName("hero"), "outlet node")
      local callbacks = reader:getOwnerCallbackNames()
      t.check(#callbacks == 2 and callbacks[1] == "onPlay" and callbacks[2] == "onPress", "callbacks")
      local events = reader:getOwnerCallbackControlEvents()
      t.check(events[1] == 0 and events[2] == 33, "control events")
    end },
  { "document outlets and callbacks", function()
      t.check(manager:getDocumentControllerName() == "MenuScene", "controller")
      t.check(manager:getDocumentOutletNames()[1] == "plain", "outlet")
      t.check(manager:getDocumentCallbackNames()[1] == "onQuit", "callback")
      t.check(manager:getDocumentCallbackNodes()[1] == root:getChildByName("menu"):getChildByName("quit"), "node")
      t.check(manager:getRootNode() == root, "root")
      t.check(manager:getSequenceId("idle") == 1 and manager:getSequenceDuration("intro") > 0.09, "sequences")
    end },
  { "menu callbacks by item", function()
      local menu = root:getChildByName("menu")
      local play, quit = menu:getChildByName("play"), menu:getChildByName("quit")
      proxy:setCallback(play, function(tag, item) calls[#calls + 1] = {"play", tag, item} end, 5)
      proxy:setCallback(quit, function(tag) calls[#calls + 1] = {"quit", tag} end)
      play:activate()
      quit:activate()
      t.check(#calls == 2 and calls[1][1] == "play" and calls[1][2] == 7 and calls[1][3] == play, "play")
      t.check(calls[2][1] == "quit" and calls[2][2] == 8, "quit")
      -- Replacing the item's handler: only the new one runs.
      proxy:setCallback(play, function() calls[#calls + 1] = {"again"} end)
      play:activate()
      t.check(#calls == 3 and calls[3][1] == "again", "replaced")
      -- A node that is neither an item nor a control takes nothing.
      proxy:setCallback(root, function() error("never") end)
    end },
  { "document key-frame callbacks", function()
      manager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(function()
        calls[#calls + 1] = {"idle"}
      end), "onIdle")
      t.fails("setCallFuncForLuaCallbackNamed", manager.setCallFuncForLuaCallbackNamed, manager,
              cc.Node:create(), "x")  -- a node is no call-func
    end },
}

-- Over frames: the auto-played intro ends and chains to idle, whose callback key frame fires.
local frame = 0
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
  frame = frame + 1
  if frame == 25 then
    local ok, err = pcall(function()
      t.check(manager:getLastCompletedSequenceName() == "idle", "last completed: " .. manager:getLastCompletedSequenceName())
      t.check(manager:getRunningSequenceName() == nil, "nothing runs after idle")
      local idle = 0
      for _, c in ipairs(calls) do if c[1] == "idle" then idle = idle + 1 end end
      t.check(idle == 1, "the idle callback ran once: " .. idle)
    end)
    root:release(); reader:release(); proxy:release()
    if not ok then error(err, 0) end
  end
end, 0, false)
