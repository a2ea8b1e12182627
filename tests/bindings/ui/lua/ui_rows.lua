-- Table "ccui": its classes, and where their rows depart from the common generated form (wrong
-- counts of overloads and optional arguments, opacities kept to a byte, colours read with alpha 0,
-- the always-refusing keyboard functions, the hand-written listeners, margins and focus
-- functions), as tables of cases. A failed check raises.

local t = require("harness")

-- ---- the module
local names = {
  "Widget", "Layout", "RelativeBox", "CheckBox", "TextAtlas", "TextBMFont", "LoadingBar", "TextField",
  "Scale9Sprite", "VBox", "RichElement", "RichElementCustomNode", "Slider", "ScrollView", "ListView",
  "LayoutComponent", "Button", "LayoutParameter", "LinearLayoutParameter", "ImageView", "HBox",
  "RichElementText", "PageView", "Helper", "EditBox", "Text", "RichText", "RichElementImage",
  "RelativeLayoutParameter",
}
local count = 0
for _ in pairs(ccui) do count = count + 1 end
t.equal(count, #names, "classes in ccui")
for _, name in ipairs(names) do assert(type(ccui[name]) == "table", "ccui." .. name .. " missing") end

-- ---- raises, as {what, call, the end of the message}
local size = { width = 10, height = 10 }
local function widget() return ccui.Widget:create() end
local raises = {
  { "Button:create overload count", function() ccui.Button:create({}) end,
    "ccui.Button:create has wrong number of arguments: 1, was expecting 0" },
  { "CheckBox:create with one", function() ccui.CheckBox:create("a") end,
    "ccui.CheckBox:create has wrong number of arguments: 1, was expecting 2" },
  { "CheckBox:create with four", function() ccui.CheckBox:create("a", "b", "c", "d") end,
    "ccui.CheckBox:create has wrong number of arguments: 4, was expecting 2" },
  { "Button:loadTextures with five", function() ccui.Button:create():loadTextures("a", "b", "c", 0, "e") end,
    "ccui.Button:loadTextures has wrong number of arguments: 5, was expecting 2 \n" },
  { "LoadingBar:create with a non-number percent", function() ccui.LoadingBar:create("a", "b") end,
    "ccui.LoadingBar:create has wrong number of arguments: 2, was expecting 2" },
  { "Widget:updateSizeAndPosition(5)", function() widget():updateSizeAndPosition(5) end,
    "ccui.Widget:updateSizeAndPosition has wrong number of arguments: 1, was expecting 0 \n" },
  { "Widget:create static count", function() ccui.Widget:create(1) end,
    "ccui.Widget:create has wrong number of arguments: 1, was expecting 0\n " },
  { "Widget:hitTest of no point", function() widget():hitTest("x") end,
    "invalid arguments in function 'lua_cocos2dx_ui_Widget_hitTest'" },
  { "Layout:setBackGroundColor of a string", function() ccui.Layout:create():setBackGroundColor("x") end,
    "ccui.Layout:setBackGroundColor has wrong number of arguments: 1, was expecting 1 \n" },
  { "Layout:setBackGroundImage with three", function() ccui.Layout:create():setBackGroundImage("a", 0, 1) end,
    "ccui.Layout:setBackGroundImage has wrong number of arguments: 3, was expecting 1 \n" },
  { "HBox:create of a number", function() ccui.HBox:create(5) end,
    "ccui.HBox:create has wrong number of arguments: 1, was expecting 0" },
  { "EditBox:keyboardDidShow always refuses", function() ccui.EditBox:new():keyboardDidShow(1) end,
    "invalid arguments in function 'lua_cocos2dx_ui_EditBox_keyboardDidShow'" },
  { "EditBox:keyboardWillHide count", function() ccui.EditBox:new():keyboardWillHide() end,
    "ccui.EditBox:keyboardWillHide has wrong number of arguments: 0, was expecting 1 \n" },
  { "EditBox:setFontColor of a string", function() ccui.EditBox:new():setFontColor("x") end,
    "ccui.EditBox:setFontColor has wrong number of arguments: 1, was expecting 1 \n" },
  { "EditBox:create with five", function() ccui.EditBox:create(size, "a", "b", "c", "d") end,
    "ccui.EditBox:create has wrong number of arguments: 5, was expecting 2" },
  { "RichText:removeElement of a word", function() ccui.RichText:create():removeElement("x") end,
    "ccui.RichText:removeElement has wrong number of arguments: 1, was expecting 1 \n" },
  { "RichText:setOutLine with three", function() ccui.RichText:create():setOutLine({}, 1, 2) end,
    "ccui.RichText:setOutLine has wrong number of arguments: 3, was expecting 2 \n" },
  { "Scale9Sprite:create of two tables", function() ccui.Scale9Sprite:create({}, {}) end,
    "ccui.Scale9Sprite:create has wrong number of arguments: 2, was expecting 1" },
  { "Scale9Sprite:init with five", function() ccui.Scale9Sprite:new():init(1, 2, 3, 4, 5) end,
    "ccui.Scale9Sprite:init has wrong number of arguments: 5, was expecting 6 \n" },
  { "Slider:create with one", function() ccui.Slider:create("a") end,
    "ccui.Slider:create has wrong number of arguments: 1, was expecting 0" },
  { "Slider:loadSlidBallTextures of a word kind", function() ccui.Slider:create():loadSlidBallTextures("a", "b", "c", "x") end,
    "invalid arguments in function 'lua_cocos2dx_ui_Slider_loadSlidBallTextures'" },
  { "Text:create with two", function() ccui.Text:create("a", "b") end,
    "ccui.Text:create has wrong number of arguments: 2, was expecting 0" },
  { "Text:enableShadow with four", function() ccui.Text:create():enableShadow({}, size, 0, 1) end,
    "ccui.Text:enableShadow has wrong number of arguments: 4, was expecting 0 \n" },
  { "TextAtlas:create with four", function() ccui.TextAtlas:create("1", "a.png", 8, 8) end,
    "ccui.TextAtlas:create has wrong number of arguments: 4, was expecting 0" },
  { "TextField:setPlaceHolderColor of a string", function() ccui.TextField:create():setPlaceHolderColor("x") end,
    "ccui.TextField:setPlaceHolderColor has wrong number of arguments: 1, was expecting 1 \n" },
  { "addTouchEventListener count", function() widget():addTouchEventListener() end,
    "'addTouchEventListener' function of Widget has wrong number of arguments: 0, was expecting 1\n" },
  { "ListView:addScrollViewEventListener count", function() ccui.ListView:create():addScrollViewEventListener(1, 2) end,
    "'addScrollViewEventListener' function of ListView has wrong number of arguments: 2, was expecting 1\n" },
  { "getMargin count", function() ccui.LayoutParameter:create():getMargin(1) end,
    "'getMargin' function of LayoutParameter has wrong number of arguments: 1, was expecting 0\n" },
  { "EventListenerFocus:create count", function() cc.EventListenerFocus:create(1) end,
    "cc.EventListenerFocus:create has wrong number of arguments: 1, was expecting 0\n" },
  { "registerScriptEditBoxHandler count", function() ccui.EditBox:new():registerScriptEditBoxHandler() end,
    "ccui.EditBox:registerScriptEditBoxHandler function of EditBox  has wrong number of arguments: 0, was expecting 1\n" },
  -- Objects the engine would use without a test are refused when nil.
  { "nil list item", function() ccui.ListView:create():pushBackCustomItem(nil) end,
    "invalid arguments in function 'lua_cocos2dx_ui_ListView_pushBackCustomItem'" },
  { "nil page", function() ccui.PageView:create():addPage(nil) end,
    "invalid arguments in function 'lua_cocos2dx_ui_PageView_addPage'" },
  { "nil search root", function() ccui.Helper:seekWidgetByName(nil, "x") end,
    "invalid arguments in function 'lua_cocos2dx_ui_Helper_seekWidgetByName'" },
  { "nil rich element", function() ccui.RichText:create():pushBackElement(nil) end,
    "invalid arguments in function 'lua_cocos2dx_ui_RichText_pushBackElement'" },
  { "setMargin of a number", function() ccui.LayoutParameter:create():setMargin(5) end, "attempt to index" },
}
t.errors(raises)

-- ---- values, as {what, got, expected}
local layout = ccui.Layout:create()
layout:setBackGroundColorOpacity(300)
layout:setBackGroundImageOpacity(-1)
local linear = ccui.LinearLayoutParameter:new()
local margin = ccui.LinearLayoutParameter:create()
margin:setMargin({ left = 1, top = 2, right = 3, bottom = 4 })
local m = margin:getMargin()
local partial = ccui.RelativeLayoutParameter:create()
partial:setMargin({ left = 5 })
local p = partial:getMargin()
local bar = ccui.LoadingBar:create("missing.png", 1)
bar:setDirection(1)
local percent = ccui.Widget:create()
percent:setSizePercent({ x = 0.5 })
local field = ccui.TextField:create()
field:setPlaceHolderColor({ r = 255, g = 0, b = 0 })
local text = ccui.Text:create()
text:setString(12)
local slider = ccui.Slider:create()
slider:setCapInsetProgressBarRebderer({ x = 1, y = 2, width = 3, height = 4 })
local root = ccui.Layout:create()
local leaf = ccui.Button:create()
leaf:setName("leaf") leaf:setTag(7) leaf:setActionTag(9)
root:addChild(leaf)
local relativeClone = ccui.RelativeLayoutParameter:create()
relativeClone:setAlign(5)
local w = ccui.Widget:create()
local values = {
  { "opacity keeps its low 8 bits", layout:getBackGroundColorOpacity(), 44 },
  { "opacity -1 is 255", layout:getBackGroundImageOpacity(), 255 },
  { "new LinearLayoutParameter type and gravity", linear:getLayoutType() .. "," .. linear:getGravity(), "1,0" },
  { "getMargin", m.left .. "," .. m.top .. "," .. m.right .. "," .. m.bottom, "1,2,3,4" },
  { "setMargin of left only", p.left .. "," .. p.top .. "," .. p.right .. "," .. p.bottom, "5,0,0,0" },
  { "LoadingBar:create(file, 1)", bar:getPercent(), 1 },
  { "LoadingBar direction", bar:getDirection(), 1 },
  { "setSizePercent reads a missing y as 0", percent:getSizePercent().y, 0 },
  { "place holder colour read with alpha 0", field:getPlaceHolderColor().a, 0 },
  { "Text:setString of a number", text:getString(), "12" },
  { "Rebderer round trip", slider:getCapInsetsProgressBarRebderer().height, 4 },
  { "Button:createInstance type", tolua.type(ccui.Button:createInstance()), "ccui.Button" },
  { "ScrollView:createInstance type", tolua.type(ccui.ScrollView:createInstance()), "ccui.ScrollView" },
  { "clone of a button", tolua.type(ccui.Button:create():clone()), "ccui.Button" },
  { "clone of a relative parameter", tolua.type(relativeClone:clone()), "ccui.RelativeLayoutParameter" },
  { "cloned alignment", relativeClone:clone():getAlign(), 5 },
  { "enableDpadNavigation answers the class", ccui.Widget:enableDpadNavigation(true), ccui.Widget },
  { "updateSizeAndPosition with a size", w:updateSizeAndPosition(size), w },
  { "updateSizeAndPosition without", w:updateSizeAndPosition(), w },
  { "findNextFocusedWidget with nil", w:findNextFocusedWidget(0, nil), nil },
  { "seekWidgetByName", ccui.Helper:seekWidgetByName(root, "leaf"), leaf },
  { "seekWidgetByTag", ccui.Helper:seekWidgetByTag(root, 7), leaf },
  { "seekActionWidgetByActionTag", ccui.Helper:seekActionWidgetByActionTag(root, 9), leaf },
  { "seekWidgetByName of none", ccui.Helper:seekWidgetByName(root, "none"), nil },
  { "Helper:doLayout answers the class", ccui.Helper:doLayout(root), ccui.Helper },
  { "UTF-8 substring", ccui.Helper:getSubStringOfUTF8String("h\195\169llo", 1, 3), "\195\169ll" },
  { "UTF-8 substring of text that is not valid", ccui.Helper:getSubStringOfUTF8String("\240\159a\195\169", 1, 2), "a\195\169" },
  { "getInnerContainer is one box", ccui.ScrollView:create():getInnerContainer() ~= nil, true },
  { "the hand-written addEventListener", ccui.CheckBox.addEventListener ~= nil, true },
  { "Text real size", ccui.Text:create("Hi there", "Arial", 20):getContentSize().height > 0, true },
  { "Button with a title adapts", ccui.Button:create():setTitleText("Go"):getContentSize().width > 0, true },
}
for _, case in ipairs(values) do t.equal(case[2], case[3], case[1]) end

local view = ccui.ScrollView:create()
t.equal(view:getInnerContainer(), view:getInnerContainer(), "getInnerContainer gives the same box")

-- ---- the focus listener: handlers hear (lost, gained), nil for none
local dispatcher = cc.Director:getInstance():getEventDispatcher()
local listener = cc.EventListenerFocus:create()
local heard = {}
local function name(x) return x and x:getName() or "nil" end
listener:registerScriptHandler(function() heard[#heard + 1] = "first" end)
listener:registerScriptHandler(function(lost, gained) heard[#heard + 1] = name(lost) .. ">" .. name(gained) end)
dispatcher:addEventListenerWithFixedPriority(listener, 1)
local a, b = ccui.Widget:create(), ccui.Widget:create()
a:setName("a") b:setName("b")
a:requestFocus()
b:requestFocus()
t.equal(table.concat(heard, ","), "nil>a,a>b", "focus moves heard by the second handler only")
t.equal(b:getCurrentFocusedWidget(), b, "focused widget")
t.equal(tostring(a:isFocused()) .. tostring(b:isFocused()), "falsetrue", "focus flags")
local copy = listener:clone()
dispatcher:removeEventListener(listener)
listener = nil
collectgarbage()
dispatcher:addEventListenerWithFixedPriority(copy, 1)
heard = {}
a:requestFocus()
t.equal(table.concat(heard, ","), "b>a", "a clone keeps the handler")
local silent = cc.EventListenerFocus:create():clone()
t.equal(tolua.type(silent), "cc.EventListenerFocus", "a clone without a handler")
dispatcher:removeEventListener(copy)

-- ---- a listener of a kind already set replaces its handler: the earlier handler is released
local handlers = debug.getregistry()["toluafix_refid_function_mapping"]
local function held() local n = 0 for _ in pairs(handlers) do n = n + 1 end return n end
local listened = ccui.CheckBox:create()
listened:addTouchEventListener(function() end)
listened:addEventListener(function() end)
listened:addClickEventListener(function() end)
local before = held()
for _ = 1, 5 do
  listened:addTouchEventListener(function() end)
  listened:addEventListener(function() end)
  listened:addClickEventListener(function() end)
end
collectgarbage()
t.equal(held(), before, "replaced listeners hold no handler")
local list = ccui.ListView:create()
list:addEventListener(function() end)
list:addScrollViewEventListener(function() end)
t.equal(held(), before + 2, "list and scroll listeners are two kinds")
