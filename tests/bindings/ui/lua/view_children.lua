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
