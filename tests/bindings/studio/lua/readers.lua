-- The widget and scene readers from a script: the rows of ccs.GUIReader, ccs.SceneReader and
-- ccs.CustomGUIReader, a widget file whose custom class is made and dressed by Lua functions, a
-- scene file whose GUI component reaches the same functions, and a custom reader released by a
-- script, which takes its class with it.
local t = require("harness")
local cjson = require("cjson")

local MENU, BATTLE = "fixtures/readers/menu.json", "fixtures/readers/battle.json"

-- The custom class "HeroBadge": every call of the two functions is recorded.
local made, dressed = {}, {}
local function makeBadge()
  local badge = ccui.Widget:create()
  made[#made + 1] = badge
  return badge
end
local function dressBadge(...)
  dressed[#dressed + 1] = { n = select("#", ...), ... }
end
local badgeReader = ccs.CustomGUIReader:create("HeroBadge", makeBadge, dressBadge)

t.run({
  { "custom reader rows", function()
    t.equal(tolua.type(badgeReader), "ccs.CustomGUIReader", "create gives the reader")
    t.equal(badgeReader:getReferenceCount(), 2, "the widget reader's reference and the box's")
    local count = "ccs.CustomGUIReader:create has wrong number of arguments: %d, was expecting 3"
    t.fails_exactly(count:format(2), ccs.CustomGUIReader.create, ccs.CustomGUIReader, "A", makeBadge)
    t.fails_exactly(count:format(3), ccs.CustomGUIReader.create, ccs.CustomGUIReader, {}, makeBadge,
                    dressBadge)
  end },
  { "widget reader rows", function()
    local reader = t.one(ccs.GUIReader.getInstance, ccs.GUIReader)
    t.equal(tolua.type(reader), "ccs.GUIReader", "getInstance")
    t.check(rawequal(ccs.GUIReader:getInstance(), reader), "one reader")
    t.fails_exactly("ccs.GUIReader:getInstance has wrong number of arguments: -1, was expecting 0\n ",
                    ccs.GUIReader.getInstance)
    t.check(rawequal(reader:setFilePath("some/where/"), reader), "setFilePath chains")
    t.equal(reader:getFilePath(), "some/where/", "file path")
    local versions = { { "1.6.0.0", 1600 }, { "2.1.3.4", 2134 }, { "1.6", 0 } }
    for _, v in ipairs(versions) do t.equal(reader:getVersionInteger(v[1]), v[2], v[1]) end
    t.fails_exactly("invalid arguments in function 'lua_cocos2dx_studio_GUIReader_getVersionInteger'",
                    reader.getVersionInteger, reader, {})
    t.equal(reader:widgetFromJsonFile("fixtures/readers/missing.json"), nil, "a missing file")
    t.equal(reader:widgetFromBinaryFile(MENU), nil, "no flat-buffer files")
  end },
  { "a widget file with a custom class", function()
    local root = ccs.GUIReader:getInstance():widgetFromJsonFile(MENU)
    t.equal(tolua.type(root), "ccui.Layout", "the root")
    t.equal(root:getChildrenCount(), 4, "children")
    local expected = {
      { "start", "ccui.Button", 2 }, { "title", "ccui.Text", 3 }, { "list", "ccui.ListView", 4 },
      { "badge", "ccui.Widget", 5 },
    }
    for _, e in ipairs(expected) do
      local child = root:getChildByName(e[1])
      t.equal(tolua.type(child), e[2], e[1])
      t.equal(child:getTag(), e[3], e[1] .. " tag")
    end
    t.equal(root:getChildByName("start"):getTitleText(), "Start", "button title")
    t.equal(#made, 1, "the create function made the badge")
    t.check(rawequal(root:getChildByName("badge"), made[1]), "the widget the function returned")
    t.equal(#dressed, 1, "the property function was called once")
    local call = dressed[1]
    t.equal(call.n, 3, "three arguments")
    t.equal(call[1], "HeroBadge", "class name")
    t.check(rawequal(call[2], made[1]), "the widget")
    local outside = call[3]:gsub('"a \\"brave\\" one"', "")
    t.check(not outside:find("[ \n]"), "no blanks outside texts: " .. call[3])
    t.close(cjson.decode(call[3]), { level = 7, title = 'a "brave" one', speed = 0.1, ratio = 2.5,
                                     far = 1234567.5, tiny = 1e-7, third = 1 / 3 }, "options", 0)
    t.check(call[3]:find('"speed":0.1,', 1, true) and call[3]:find('"far":1234567.5,', 1, true),
            "numbers in their shortest form: " .. call[3])
  end },
  { "a custom class made from a widget file of its own", function()
    local reader = ccs.GUIReader:getInstance()
    local slotReader = ccs.CustomGUIReader:create("ItemSlot", function()
      return reader:widgetFromJsonFile("fixtures/readers/nested/slot.json")
    end, function() end)
    local root = reader:widgetFromJsonFile("fixtures/readers/composite.json")
    t.equal(root:getChildByName("slot"):getContentSize().width, 64, "the slot from its file")
    t.close(root:getChildByName("after"):getVirtualRendererSize(), { width = 16, height = 24 },
            "a later widget's image is still found beside its own file")
    slotReader:release()
  end },
  { "scene reader rows", function()
    local reader = ccs.SceneReader:getInstance()
    t.equal(tolua.type(reader), "ccs.SceneReader", "getInstance")
    t.equal(ccs.SceneReader:sceneReaderVersion(), "1.0.0.0", "version")
    t.fails_exactly("ccs.SceneReader:setTarget has wrong number of arguments: 0, was expecting 1 \n",
                    reader.setTarget, reader)
    t.fails_exactly(
      "ccs.SceneReader:createNodeWithSceneFile has wrong number of arguments: 0, was expecting 1 \n",
      reader.createNodeWithSceneFile, reader)
    t.fails_exactly(
      "invalid arguments in function 'lua_cocos2dx_studio_SceneReader_createNodeWithSceneFile'",
      reader.createNodeWithSceneFile, reader, BATTLE, "render")
    t.equal(reader:createNodeWithSceneFile("fixtures/readers/missing.json"), nil, "a missing file")
  end },
  { "a scene file with its components", function()
    local reader = ccs.SceneReader:getInstance()
    local targeted = 0
    t.check(rawequal(reader:setTarget(function() targeted = targeted + 1 end), reader), "setTarget")
    local before = #made
    local scene = reader:createNodeWithSceneFile(BATTLE)
    t.equal(tolua.type(scene), "cc.Node", "the scene root")
    t.equal(targeted, 0, "setTarget hands the reader no Lua function")
    t.equal(reader:getAttachComponentType(), 0, "entity nodes by default")
    t.equal(tolua.type(scene:getComponent("stats")), "ccs.ComAttribute", "attribute component")
    t.equal(scene:getComponent("stats"):getInt("hp"), 120, "its file")
    local tree = reader:getNodeByTag(11)
    t.equal(tree:getName(), "tree", "getNodeByTag")
    local rustle = tree:getComponent("rustle")
    t.equal(tolua.type(rustle), "ccs.ComAudio", "audio component")
    t.equal(rustle:isLoop(), true, "its loop flag")
    t.equal(tolua.type(tree:getComponent("treeSprite"):getNode()), "cc.Sprite", "render component")
    t.equal(#made, before + 1, "the GUI component's widget file made a badge through Lua")
    t.check(rawequal(dressed[#dressed][2], made[#made]), "and dressed it")
    t.equal(reader:getNodeByTag(99), nil, "no such tag")
    reader:createNodeWithSceneFile(BATTLE, 1)
    t.equal(reader:getAttachComponentType(), 1, "render nodes")
    t.equal(tolua.type(reader:getNodeByTag(11)), "cc.Sprite", "the object is its render node")
    t.check(rawequal(ccs.SceneReader:destroyInstance(), ccs.SceneReader), "destroyInstance")
    t.fails("invalid arguments", reader.getNodeByTag, reader, 11)
  end },
  { "a reader without property function replaces the first", function()
    local live = luarun.liveObjects()
    local plain = ccs.CustomGUIReader:create("HeroBadge", makeBadge, "not a function")
    t.equal(badgeReader:getReferenceCount(), 1, "the widget reader lets the replaced one go")
    t.equal(luarun.liveObjects(), live + 1, "the new reader, and the old one its box holds")
    badgeReader:release()  -- as scripts written for the engine give back what they made
    t.check(tolua.isnull(badgeReader), "the released reader is gone")
    t.equal(luarun.liveObjects(), live, "one reader for the other")
    local calls = #dressed
    local root = ccs.GUIReader:getInstance():widgetFromJsonFile(MENU)
    t.check(root:getChildByName("badge") ~= nil, "the later reader makes the badge")
    t.equal(#dressed, calls, "and applies no options")
    t.equal(plain:getReferenceCount(), 2, "held by the widget reader and its box")
    plain:release()
    t.equal(plain:getReferenceCount(), 1, "a released reader is still the widget reader's")
    t.check(ccs.GUIReader:getInstance():widgetFromJsonFile(MENU):getChildByName("badge") ~= nil,
            "and still makes its class")
  end },
  { "readers end with the widget reader", function()
    t.check(rawequal(ccs.GUIReader:destroyInstance(), ccs.GUIReader), "destroyInstance")
    local calls = #made
    local root = ccs.GUIReader:getInstance():widgetFromJsonFile(MENU)
    t.equal(root:getChildByName("badge"), nil, "no reader makes the class any more")
    t.equal(#made, calls, "the ended reader's function is not called")
    t.equal(root:getChildrenCount(), 3, "the rest of the tree")
  end },
  { "a failing create function makes no widget", function()
    local failing = ccs.CustomGUIReader:create("HeroBadge", function() error("no badge today") end,
                                               dressBadge)
    local calls, reported = #dressed, {}
    local trackback = __G__TRACKBACK__
    __G__TRACKBACK__ = function(message) reported[#reported + 1] = message end
    local root = ccs.GUIReader:getInstance():widgetFromJsonFile(MENU)
    __G__TRACKBACK__ = trackback
    t.equal(root:getChildByName("badge"), nil, "nothing made")
    t.equal(#dressed, calls, "nothing dressed")
    t.equal(#reported, 1, "the error goes to the trackback")
    t.check(tostring(reported[1]):find("no badge today", 1, true), "with its text")
    t.check(not tolua.isnull(failing), "the reader stays")
  end },
  { "a scene read goes on whatever its custom classes do to the scene reader", function()
    -- The widget file of the first object makes a badge whose function reads another scene
    -- (in another folder) or ends the scene reader; the second object's sprite is still found
    -- beside the scene file, and the scene is whole.
    local SCENE = "fixtures/readers/called_back_scene.json"
    local calls = {
      { "another scene read", function()
        ccs.SceneReader:getInstance():createNodeWithSceneFile("fixtures/readers/nested/other_scene.json")
      end },
      { "the reader ended", function() ccs.SceneReader:destroyInstance() end },
    }
    for _, c in ipairs(calls) do
      local what, call = c[1], c[2]
      local reader = ccs.CustomGUIReader:create("HeroBadge", function()
        call()
        return ccui.Widget:create()
      end, function() end)
      local scene = ccs.SceneReader:getInstance():createNodeWithSceneFile(SCENE)
      t.equal(tolua.type(scene), "cc.Node", what .. ": the scene")
      t.check(scene:getChildByName("hud"):getChildren()[1]:getChildByName("badge") ~= nil,
              what .. ": the badge")
      local look = scene:getChildByTag(21):getComponent("look")
      t.equal(tolua.type(look and look:getNode()), "cc.Sprite", what .. ": the later sprite")
      reader:release()
    end
  end },
})

-- Version integers: a part beyond int is clamped and the sum wraps as an int, never overflowing.
t.equal(ccs.GUIReader:getInstance():getVersionInteger("1.2.3.4"), 1234, "version 1.2.3.4")
t.equal(ccs.GUIReader:getInstance():getVersionInteger("-2147483648.0.0.0"), 0, "a version part of INT_MIN")
t.equal(ccs.GUIReader:getInstance():getVersionInteger("99999999999.0.0.0"), -1000, "a version part beyond int")
