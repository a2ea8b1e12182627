// Menus and items: activation reaching the tap handler, the create functions, item states, the
// class-wide font of font items, toggles and multiplexers with their checked indexes.

#include "text_fixture.h"

namespace text_test {
namespace {

// Adds nothing to TextFixture: each test drives menus through its ok and run helpers.
class Menus : public TextFixture {};

// The handler receives the item's tag and the item itself.
TEST_F(Menus, ActivationReachesTheTapHandler) {
    // activate answers the item. A disabled item calls nothing, and once the handler is
    // unregistered activation calls nothing either, so got stays at one call.
    ok(R"(
        local item = cc.MenuItemFont:create('Start')
        item:setTag(7)
        local got = {}
        item:registerScriptTapHandler(function(tag, sender) got[#got + 1] = {tag, sender} end)
        assert(item:activate() == item)
        assert(#got == 1 and got[1][1] == 7 and got[1][2] == item)
        item:setEnabled(false):activate()
        assert(#got == 1, 'a disabled item is not activated')
        item:setEnabled(true)
        item:unregisterScriptTapHandler()
        item:activate()
        assert(#got == 1)
    )");
}

// Items made from files, from nodes and from labels, and menus made from items.
TEST_F(Menus, CreateFunctions) {
    // Menu:create skips the nil between a and b, giving 2 children. alignItemsInColumns answers
    // nil rather than the menu. A MenuItemSprite given two nodes has no disabled image. An image
    // item built from files that do not load, or from nothing, has no normal image.
    ok(R"(
        local hero = '../services/fixtures/hero.png'
        local a, b = cc.MenuItemFont:create('A'), cc.MenuItemImage:create(hero, hero, hero)
        assert(tolua.type(b) == 'cc.MenuItemImage' and b:getNormalImage() and b:getDisabledImage())
        local missing = cc.MenuItemImage:create('n.png', 's.png', 'd.png')
        assert(missing:getNormalImage() == nil, 'a file that does not load makes no image')
        assert(cc.MenuItemImage:create():getNormalImage() == nil)
        local menu = cc.Menu:create(a, nil, b)
        assert(menu:getChildrenCount() == 2 and cc.Menu:create():getChildrenCount() == 0)
        assert(menu:alignItemsInColumns(3, 2) == nil)
        local label = cc.Label:create()
        local li = cc.MenuItemLabel:create(label)
        assert(li:getLabel() == label)
        local s = cc.MenuItemSprite:create(cc.Node:create(), cc.Node:create())
        assert(s:getDisabledImage() == nil and s:getSelectedImage() ~= nil)
        assert(tolua.type(a:getLabel()) == 'cc.Label' and a:getLabel():getString() == 'A')
        s:selected()
        assert(s:isSelected() and s:isEnabled())
        local r = s:rect()
        assert(r.x and r.y and r.width and r.height)
    )");
}

// The font name and size live on the class table and apply to items created afterwards.
TEST_F(Menus, FontDefaultsOnTheClassTable) {
    // The last two calls put back 'Marker Felt' and 32 so later tests see the class defaults
    // again.
    ok(R"(
        assert(cc.MenuItemFont:getFontName() == 'Marker Felt' and cc.MenuItemFont:getFontSize() == 32)
        cc.MenuItemFont:setFontSize(30)
        cc.MenuItemFont:setFontName('Arial')
        local item = cc.MenuItemFont:create('x')
        assert(item:getFontSizeObj() == 30 and item:getFontNameObj() == 'Arial')
        assert(item:getLabel():getSystemFontSize() == 30)
        cc.MenuItemFont:setFontSize(32)
        cc.MenuItemFont:setFontName('Marker Felt')
    )");
}

// Checks which item a toggle selects and which layer a multiplexer shows.
TEST_F(Menus, TogglesAndMultiplexers) {
    // setSubItems({b}) keeps b as the selected item. LayerMultiplex:create(l1, 5, l2) skips the 5.
    // Only the first layer is a child at first. switchTo(1) swaps l1 out for l2.
    // switchToAndReleaseMe(2) moves to the added third layer and detaches l2.
    ok(R"(
        local a, b = cc.MenuItemFont:create('on'), cc.MenuItemFont:create('off')
        local t = cc.MenuItemToggle:create(a, b)
        assert(t:getSelectedIndex() == 0 and t:getSelectedItem() == a)
        t:setSelectedIndex(1)
        assert(tolua.type(t:getSelectedItem()) == 'cc.MenuItemFont' and t:getSelectedItem() == b)
        t:setSubItems({b})
        assert(t:getSelectedItem() == b)

        local l1, l2 = cc.Layer:create(), cc.LayerColor:create()
        local m = cc.LayerMultiplex:create(l1, 5, l2)
        assert(m:getChildrenCount() == 1 and l1:getParent() == m)
        m:switchTo(1)
        assert(l1:getParent() == nil and l2:getParent() == m)
        m:addLayer(cc.Layer:create()):switchToAndReleaseMe(2)
        assert(l2:getParent() == nil)
    )");
}

// Expected texts are copied exactly, trailing newlines and spaces included.
TEST_F(Menus, ErrorTexts) {
    // cc.Menu.create() is called with a dot, so there is no self and the reported count is -1. The
    // out-of-range rows show setSelectedIndex printing -1 as the unsigned 4294967295, while
    // switchToAndReleaseMe prints -1 as given.
    const std::vector<ErrorCase> cases = {
        {"cc.MenuItemImage:create('n.png')",
         "cc.MenuItemImage:create has wrong number of arguments: 1, was expecting 0\n"},
        {"cc.MenuItemFont:setFontSize()",
         "cc.MenuItemFont:setFontSize has wrong number of arguments: 0, was expecting 1\n "},
        {"cc.MenuItemToggle:create()",
         "cc.MenuItemToggle:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.Menu.create()", "create wrong number of arguments: -1, was expecting 0\n"},
        {"cc.Menu:create():alignItemsInRows()",
         "'alignItemsInRows' has wrong number of arguments in "
         "tolua_cocos2dx_Menu_alignItemsInRows: 0, was expecting 1\n"},
        {"cc.LayerMultiplex:create()",
         "cc.LayerMultiplex:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.LayerMultiplex:create(cc.Layer:create(), io.stdout)",
         "error in tolua_cocos2dx_LayerMultiplex_create \n"},
        {"cc.MenuItemToggle:create(cc.MenuItemFont:create('a')):setSubItems(5)",
         "invalid arguments in function 'lua_cocos2dx_MenuItemToggle_setSubItems'"},
        {"cc.LayerMultiplex:create(cc.Layer:create()):addLayer(5)",
         "invalid arguments in function 'lua_cocos2dx_LayerMultiplex_addLayer'"},
        // Regression: indexes beyond the items or layers reached ones that do not exist.
        {"cc.MenuItemToggle:create(cc.MenuItemFont:create('a')):setSelectedIndex(1)",
         "lua_cocos2dx_MenuItemToggle_setSelectedIndex: item index 1 out of range (the toggle "
         "holds 1 items)"},
        {"cc.MenuItemToggle:create(cc.MenuItemFont:create('a')):setSelectedIndex(-1)",
         "lua_cocos2dx_MenuItemToggle_setSelectedIndex: item index 4294967295 out of range (the "
         "toggle holds 1 items)"},
        {"cc.LayerMultiplex:create(cc.Layer:create()):switchTo(1)",
         "lua_cocos2dx_LayerMultiplex_switchTo: layer index 1 out of range (the multiplexer holds "
         "1 layers)"},
        {"cc.LayerMultiplex:create(cc.Layer:create()):switchToAndReleaseMe(-1)",
         "lua_cocos2dx_LayerMultiplex_switchToAndReleaseMe: layer index -1 out of range (the "
         "multiplexer holds 1 layers)"},
    };
    // run's answer must equal the whole message; the chunk names the failing row.
    for (const ErrorCase& c : cases) EXPECT_EQ(run(c.code), c.message) << c.code;
}

}  // namespace
}  // namespace text_test
