-- The scene loader cc.CSLoader and the timeline's hand-written keys: the rows that depart from the
-- plain pattern, the shared and script-owned loaders, a scene read from fixtures/scene.json (names,
-- tags, geometry, widgets, the texture found beside the file) whose timeline plays over frames
-- (run with --frames 40) with its frame event and last-frame callback, a nested scene playing its
-- own timeline; frame handlers pushed on the engine's stack and given back when replaced;
-- animation-info tables.
local t = require("harness")

local SCENE = "fixtures/scene.json"
local loader = cc.CSLoader:getInstance()

-- Each call raises exactly this text.
local exact = {
  { "createNode without a file", "cc.CSLoader:createNode has wrong number of arguments: 0, was expecting 1",
    function() return cc.CSLoader:createNode() end },
  { "createNode with a table falls through", "cc.CSLoader:createNode has wrong number of arguments: 1, was expecting 1",
    function() return cc.CSLoader:createNode({}) end },
  { "new counts", "cc.CSLoader:CSLoader has wrong number of arguments: 1, was expecting 0 \n",
    function() return cc.CSLoader:new(1) end },
  { "createTimeline with a dot", "cc.CSLoader:createTimeline has wrong number of arguments: 0, was expecting 1\n ",
    function() return cc.CSLoader.createTimeline(SCENE) end },
  { "getInstance with a dot", "cc.CSLoader:getInstance has wrong number of arguments: -1, was expecting 0\n ",
    function() return cc.CSLoader.getInstance() end },
  { "loadNodeWithFile reads a text", "invalid arguments in function 'lua_cocos2dx_csloader_CSLoader_loadNodeWithFile'",
    function() return loader:loadNodeWithFile({}) end },
  { "setRecordJsonPath reads a boolean", "invalid arguments in function 'lua_cocos2dx_csloader_CSLoader_setRecordJsonPath'",
    function() return loader:setRecordJsonPath(1) end },
  { "bindCallback counts", "cc.CSLoader:bindCallback has wrong number of arguments: 3, was expecting 4 \n",
    function() return loader:bindCallback("a", "Click", ccui.Button:create()) end },
  { "bindCallback reads a widget", "invalid arguments in function 'lua_cocos2dx_csloader_CSLoader_bindCallback'",
    function() return loader:bindCallback("a", "Click", cc.Node:create(), cc.Node:create()) end },
  { "a loader method on a node", "invalid arguments in function 'lua_cocos2dx_csloader_CSLoader_getJsonPath'",
    function() return cc.CSLoader.getJsonPath(cc.Node:create()) end },
  { "frame handler counts", "'setFrameEventCallFunc' function of ActionTimeline has wrong number of arguments: 0, was expecting 1\n",
    function() return ccs.ActionTimeline:create():setFrameEventCallFunc() end },
  { "timeline cache getInstance counts", "ccs.ActionTimelineCache:getInstance has wrong number of arguments: 1, was expecting 0\n ",
    function() return ccs.ActionTimelineCache:getInstance(1) end },
  { "asynchronous armature load with a table path", "invalid arguments in function 'lua_cocos2dx_studio_ArmatureDataManager_addArmatureFileInfoAsync'",
    function() return ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync({}, function() end) end },
  { "asynchronous armature load with a boolean plist", "invalid arguments in function 'lua_cocos2dx_studio_ArmatureDataManager_addArmatureFileInfoAsync'",
    function() return ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync("a.png", true, "a.json", function() end) end },
}
local cases = {}
for _, case in ipairs(exact) do
  cases[#cases + 1] = { case[1], function() t.fails_exactly(case[2], case[3]) end }
end

-- The root's descendant at the path of names.
local function find(root, ...)
  local node = root
  for _, name in ipairs({ ... }) do node = node and node:getChildByName(name) end
  return node
end

local more = {
  { "the shared loader and script-owned ones", function()
      t.check(rawequal(cc.CSLoader:getInstance(), loader), "one box for the shared loader")
      local own = cc.CSLoader:new()
      t.equal(tolua.type(own), "cc.CSLoader", "type of a new loader")
      t.check(not rawequal(own, loader), "a new loader is not the shared one")
      t.check(own:setJsonPath("a/") == own and own:getJsonPath() == "a/", "setters chain")
      t.equal(loader:getJsonPath(), "", "the shared loader keeps its own path")
      own = nil
      collectgarbage()  -- frees the owned loader (the sanitizer build sees how)
      local made = {}
      for i = 1, 20 do made[i] = cc.CSLoader:new():setRecordJsonPath(i % 2 == 0) end
      t.check(made[4]:isRecordJsonPath() and not made[5]:isRecordJsonPath(), "each loader its flag")
    end },
  { "destroyInstance detaches the shared box", function()
      local old = cc.CSLoader:getInstance()
      old:setJsonPath("kept/")
      t.check(rawequal(cc.CSLoader:destroyInstance(), cc.CSLoader), "answers the class table")
      t.fails("invalid arguments in function 'lua_cocos2dx_csloader_CSLoader_getJsonPath'",
              old.getJsonPath, old)
      loader = cc.CSLoader:getInstance()
      t.equal(loader:getJsonPath(), "", "a new shared loader")
      t.check(loader:isRecordJsonPath(), "records JSON paths by default")
    end },
  { "JSON path recording", function()
      t.check(loader:setRecordJsonPath(true):isRecordJsonPath(), "round trip")
      t.check(loader:createNodeFromJson(SCENE) ~= nil, "loads")
      t.equal(loader:getJsonPath(), "fixtures/", "the file's folder is recorded")
      loader:setRecordJsonPath(false)
      local root = loader:createNodeFromJson(SCENE)
      t.equal(loader:getJsonPath(), "", "not recording clears it")
      t.close(find(root, "hero"):getContentSize(), { width = 0, height = 0 },
              "the texture is not found without the path")
      t.check(loader:init() == loader and loader:isRecordJsonPath(), "init records again")
    end },
  { "loads that give no node", function()
      t.equal(cc.CSLoader:createNode("fixtures/missing.json"), nil, "a missing file")
      t.equal(cc.CSLoader:createNode("fixtures/scene.csb"), nil, "flat buffers are not read")
      t.equal(loader:createNodeWithFlatBuffersFile(SCENE), nil, "flat buffers by name")
      t.equal(loader:createNodeWithFlatBuffersForSimulator(SCENE), nil, "the simulator's form")
      t.equal(loader:loadNodeWithContent("{ not json"), nil, "broken content")
      t.equal(loader:loadNodeWithContent('{"nodeTree": {"classname": "Mystery"}}'), nil,
              "an unknown root class")
      t.equal(cc.CSLoader:createTimeline("fixtures/missing.json"), nil, "a missing timeline")
      t.equal(cc.CSLoader:createTimeline(nil), nil, "nil asks for the empty file name")
      -- a file that is no text gives no result at all, and raises nothing
      t.equal(select("#", cc.CSLoader:createTimeline({})), 0, "a table gives no result")
      t.equal(select("#", cc.CSLoader:createTimeline(print)), 0, "a function gives no result")
    end },
  { "content in memory", function()
      local node = loader:loadNodeWithContent(
        '{"nodeTree": {"classname": "Widget", "name": "w", "tag": 7, "touchEnabled": true,' ..
        ' "children": [{"classname": "CheckBox", "selected": true}]}}')
      t.equal(tolua.type(node), "ccui.Widget", "a widget root")
      t.check(node:getName() == "w" and node:getTag() == 7 and node:isTouchEnabled(), "its fields")
      t.check(node:getChildren()[1]:isSelected(), "a checked box")
    end },
  { "createNode ignores its callable", function()
      local called = false
      local root = cc.CSLoader:createNode(SCENE, function() called = true end)
      t.equal(root:getName(), "root", "the tree is built")
      t.check(not called, "the script's function is never called")
    end },
  { "the scene tree", function()
      local root = cc.CSLoader:createNode(SCENE)
      t.equal(tolua.type(root), "cc.Node", "root type")
      t.close(root:getContentSize(), { width = 480, height = 320 }, "root size")
      t.equal(#root:getChildren(), 2, "root children")
      local hero = root:getChildByTag(10)
      t.check(rawequal(hero, find(root, "hero")), "by tag and by name")
      t.equal(tolua.type(hero), "cc.Sprite", "hero type")
      t.close(hero:getContentSize(), { width = 64, height = 32 }, "the texture beside the file")
      t.close(hero:getAnchorPoint(), { x = 0.5, y = 0 }, "anchor")
      t.close({ hero:getPosition() }, { 100, 50 }, "position")
      local panel = find(root, "panel")
      t.equal(tolua.type(panel), "ccui.Layout", "panel type")
      t.equal(panel:getLocalZOrder(), 2, "z order")
      local back = panel:getBackGroundImageTextureSize()
      t.equal(back.width .. " " .. back.height, "64 32", "its image named beside the scene file")
      t.equal(#panel:getChildren(), 3, "the unknown class is left out")
      local start = panel:getChildByTag(21)
      t.equal(tolua.type(start), "ccui.Button", "button type")
      t.equal(start:getTitleText(), "Start", "button title")
      t.check(start:isTouchEnabled(), "touch enabled")
      t.check(start:getScaleX() == 2 and start:getScaleY() == 0.5, "scale")
      t.equal(start:getCallbackName(), "onStart", "callback name")
      t.equal(start:getCallbackType(), "Click", "callback type")
      local title = find(root, "panel", "title")
      t.equal(title:getString(), "Battle", "text")
      t.equal(title:getOpacity(), 128, "opacity")
      t.check(not title:isVisible() and title:getRotation() == 30, "visibility and rotation")
      t.equal(find(root, "panel", "hp"):getPercent(), 75, "loading bar percent")
      t.equal(loader:bindCallback("onStart", "Click", start, root), false,
              "a plain node is no callback handler")
    end },
  { "fonts, colours, skews, flips, blending and a nested scene", function()
      local root = cc.CSLoader:createNode("fixtures/scene_fields.json")
      local title = find(root, "title")
      t.close({ size = title:getFontSize(), font = title:getFontName(), color = title:getColor(),
                skewX = title:getSkewX(), skewY = title:getSkewY(), flipX = title:isFlippedX(),
                flipY = title:isFlippedY() },
              { size = 31, font = "Arial", color = { r = 200, g = 100, b = 50 }, skewX = 10,
                skewY = -5, flipX = true, flipY = false }, "the text", 0)
      local hero = find(root, "hero")
      t.close({ flipX = hero:isFlippedX(), flipY = hero:isFlippedY(), rx = hero:getRotationSkewX(),
                ry = hero:getRotationSkewY(), blend = hero:getBlendFunc(), color = hero:getColor() },
              { flipX = false, flipY = true, rx = 20, ry = 25, blend = { src = 770, dst = 1 },
                color = { r = 255, g = 0, b = 255 } }, "the sprite", 0)
      t.equal(find(root, "go"):getTitleFontSize(), 22, "the button's title size")
      local inner = find(root, "inner")
      t.close({ name = inner:getName(), tag = inner:getTag(), x = inner:getPositionX(),
                y = inner:getPositionY(), children = #inner:getChildren() },
              { name = "inner", tag = 5, x = 40, y = 60, children = 1 },
              "the nested scene, dressed by its entry; the copy of itself is refused", 0)
      t.close(find(inner, "badge"):getContentSize(), { width = 64, height = 32 },
              "its texture beside the nested file")
    end },
  { "animation-info tables", function()
      local tl = cc.CSLoader:createTimeline(SCENE)
      t.close(tl:getAnimationInfo("walk"), { name = "walk", startIndex = 0, endIndex = 30 },
              "read from the scene file")
      tl:addAnimationInfo({ startIndex = "7", endIndex = 3.9 })
      t.close(tl:getAnimationInfo(""), { name = "", startIndex = 7, endIndex = 3 },
              "numeric texts count, numbers truncate")
      tl:addAnimationInfo(setmetatable({}, { __index = { name = 5, startIndex = 2, endIndex = 4 } }))
      t.close(tl:getAnimationInfo("5"), { name = "5", startIndex = 2, endIndex = 4 },
              "read through metamethods")
      t.fails("invalid arguments in function 'lua_cocos2dx_studio_ActionTimeline_addAnimationInfo'",
              tl.addAnimationInfo, tl, nil)
    end },
  { "the timeline cache's shared box", function()
      local cache = ccs.ActionTimelineCache:getInstance()
      t.equal(tolua.type(cache), "ccs.ActionTimelineCache", "its type")
      t.check(rawequal(cache, ccs.ActionTimelineCache:getInstance()), "one box while it lives")
      t.check(cache:loadAnimationActionWithFile(SCENE):getDuration() == 30, "it reads scene files")
    end },
  { "frame handlers are given back when replaced", function()
      local tl = ccs.ActionTimeline:create()
      local weak = setmetatable({}, { __mode = "v" })
      local first = function() end
      weak[1] = first
      tl:setFrameEventCallFunc(first)
      first = nil
      tl:setFrameEventCallFunc(function() end)
      collectgarbage()
      collectgarbage()
      t.equal(weak[1], nil, "the replaced handler is released")
    end },
}
for _, case in ipairs(more) do cases[#cases + 1] = case end
t.run(cases)

-- Over frames: the scene runs its timeline once; a handler registered inside a finished
-- coroutine still receives the frame, the last-frame callback runs once, and a step called by the
-- script keeps its own results although a frame event runs inside it.
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local root = cc.CSLoader:createNode(SCENE)
scene:addChild(root)
local hero = find(root, "hero")
local timeline = cc.CSLoader:createTimeline(SCENE)
t.check(timeline ~= nil and timeline:getDuration() == 30, "the scene's timeline")
-- A nested scene plays its own timeline: the badge of nested/inner.json moves along x.
local nested = cc.CSLoader:createNode("fixtures/scene_fields.json")
scene:addChild(nested)
local badge = find(nested, "inner", "badge")
t.check(find(nested, "inner"):getActionByTag(5) ~= nil,
        "the nested timeline carries its node's tag, for the outer timeline's inner-action frames")
local events, lasts = {}, 0
coroutine.wrap(function()
  timeline:setFrameEventCallFunc(function(frame)
    events[#events + 1] = { tolua.type(frame), frame:getEvent(), frame:getFrameIndex() }
  end)
end)()
timeline:setLastFrameCallFunc(function() lasts = lasts + 1 end)
root:runAction(timeline)
timeline:play("walk", false)

local stepped = ccs.ActionTimeline:create()
local steppedEvents = 0
local stepTrack = ccs.Timeline:create()
stepTrack:addFrame(ccs.EventFrame:create():setFrameIndex(1):setEvent("inside"))
stepped:setDuration(2):addTimeline(stepTrack)
stepped:setFrameEventCallFunc(function() steppedEvents = steppedEvents + 1 end)
cc.Node:create():runAction(stepped)
stepped:gotoFrameAndPlay(0, false)
local answer = stepped:step(1 / 60)
t.check(steppedEvents == 1, "the event ran inside the step")
t.check(rawequal(answer, stepped), "the step's own result is kept")

t.at_frames {
  [8] = function()
    t.later(hero:getPositionX() > 100 and hero:getPositionX() < 160,
            "between the key frames: " .. hero:getPositionX())
    t.later(#events == 0, "no event before frame 15")
    t.later(badge:getPositionX() > 0 and badge:getPositionX() < 30,
            "the nested timeline moves its badge: " .. badge:getPositionX())
  end,
  [36] = function()
    t.later(t.same(events, { { "ccs.EventFrame", "step", 15 } }), "one event: " .. t.describe(events))
    t.later(hero:getPositionX() == 160, "the last key frame: " .. hero:getPositionX())
    t.later(lasts == 1, "the last-frame callback ran once: " .. lasts)
    t.later(not timeline:isPlaying(), "played once")
    t.done()
  end,
}
