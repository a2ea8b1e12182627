-- Scroll, list and page views answer the children added to them (a scroll view's live in its
-- inner container), so searches by name and tag reach inside them, and a clone copies each child
-- once.
local t = require("harness")

local root = ccui.Layout:create()
local scroll, list, pages = ccui.ScrollView:create(), ccui.ListView:create(), ccui.PageView:create()
for _, view in ipairs({ scroll, list, pages }) do root:addChild(view) end

local deep = ccui.Button:create()
deep:setName("deep")
deep:setTag(41)
local inner = ccui.Layout:create()
inner:addChild(deep)
scroll:addChild(ccui.Text:create("a", "", 12))
scroll:addChild(inner)
list:pushBackCustomItem(ccui.ImageView:create())
local item = ccui.Text:create("b", "", 12)
item:setName("item")
list:pushBackCustomItem(item)
local page = ccui.Layout:create()
local onPage = ccui.Widget:create()
onPage:setName("onPage")
page:addChild(onPage)
pages:addPage(page)

for _, case in ipairs({
  { scroll, 2, inner }, { list, 2, item }, { pages, 1, page },
}) do
  local view, count, last = case[1], case[2], case[3]
  local children = view:getChildren()
  t.equal(#children, count, tolua.type(view) .. " children")
  t.equal(view:getChildrenCount(), count, tolua.type(view) .. " children count")
  t.check(rawequal(children[count], last), tolua.type(view) .. " answers what was added")
end
t.check(rawequal(list:getChildByName("item"), item), "a child by name inside a list view")
inner:setTag(7)
t.check(rawequal(scroll:getChildByTag(7), inner), "a child by tag inside a scroll view")

for _, case in ipairs({ { "deep", deep }, { "item", item }, { "onPage", onPage } }) do
  t.check(rawequal(ccui.Helper:seekWidgetByName(root, case[1]), case[2]), "seekWidgetByName " .. case[1])
end
t.check(rawequal(ccui.Helper:seekWidgetByTag(root, 41), deep), "seekWidgetByTag inside a scroll view")

scroll:removeChild(inner)
t.equal(#scroll:getChildren(), 1, "removing from a scroll view")

for _, case in ipairs({ { scroll, 1 }, { list, 2 }, { pages, 1 } }) do
  t.equal(#case[1]:clone():getChildren(), case[2], tolua.type(case[1]) .. " clone copies each child once")
end

-- A page or an item that is the view itself or holds it is refused: the view keeps nothing it
-- cannot show (sizing a page view that kept itself as a page recursed without end).
local outer = ccui.Layout:create()
local ownPages, ownList = ccui.PageView:create(), ccui.ListView:create()
outer:addChild(ownPages)
outer:addChild(ownList)
ownPages:addPage(ccui.Layout:create())
for _, add in ipairs({
  function() ownPages:addPage(ownPages) end, function() ownPages:addPage(outer) end,
  function() ownPages:insertPage(ownPages, 0) end, function() ownPages:insertPage(outer, 0) end,
}) do add() end
t.equal(#ownPages:getPages(), 1, "a page view keeps no page that holds it")
t.check(rawequal(ownPages:getPage(0):getParent(), ownPages), "its page is shown")
outer:setContentSize({ width = 50, height = 40 })
ownPages:setContentSize({ width = 30, height = 20 })
t.check(t.same(ownPages:getPage(0):getContentSize(), { width = 30, height = 20 }), "its page sized")
local outerX, outerY = outer:getPosition()
t.check(outerX == 0 and outerY == 0, "the view's parent is not placed as a page")

ownList:pushBackCustomItem(ccui.Widget:create())
for _, add in ipairs({
  function() ownList:pushBackCustomItem(ownList) end, function() ownList:pushBackCustomItem(outer) end,
  function() ownList:insertCustomItem(ownList, 0) end, function() ownList:insertCustomItem(outer, 0) end,
}) do add() end
t.equal(#ownList:getItems(), 1, "a list view keeps no item that holds it")
t.equal(ownList:getIndex(ownList:getItem(0)), 0, "its item")

-- A scroll or list view made by new (no inner container yet) holds no children or items and says
-- so.
for _, class in ipairs({ ccui.ScrollView, ccui.ListView }) do
  local bare = class:new()
  local what = tolua.type(bare) .. " made by new"
  bare:addChild(ccui.Widget:create())
  t.equal(#bare:getChildren(), 0, what .. ": children")
  t.equal(bare:getChildrenCount(), 0, what .. ": children count")
  t.equal(bare:getChildByName("x"), nil, what .. ": a child by name")
  t.equal(bare:getChildByTag(1), nil, what .. ": a child by tag")
  if bare.insertCustomItem then
    bare:insertCustomItem(ccui.Widget:create(), 0)
    bare:pushBackCustomItem(ccui.Widget:create())
    t.equal(#bare:getItems(), 0, what .. ": items")
  end
end
