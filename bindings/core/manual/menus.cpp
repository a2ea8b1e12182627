// The hand-written functions of the menus row family (menus.lua): the creates of "cc.Menu" and
// its items, the menu's row and column layouts, and the item's tap handler.

#include <string>

#include "2d/Sprite.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/error_texts.h"
#include "bindings/support/made_objects.h"
#include "core_standins.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/toluafix.h"

namespace {

// cc.Menu:create([item, ...]): a menu holding the items given; nil and other values are skipped.
int lua_cocos2dx_Menu_create(lua_State* L) {
    // The first stack slot holds the class table of the colon call, so arguments start at slot 2
    // and argc is -1 only when the stack is empty.
    const int argc = lua_gettop(L) - 1;
    if (argc < 0) return luaL_error(L, bindings::error_text::kWrongCountMenuCreate, argc, 0);
    cocos2d::Vector<cocos2d::MenuItem*> items;
    // Every slot from 2 to argc + 1 is read as a node; a slot whose node is not a MenuItem comes
    // back null from the dynamic_cast.
    for (int i = 2; i <= argc + 1; ++i) {
        items.pushBack(dynamic_cast<cocos2d::MenuItem*>(bindings::node_at(L, i)));
    }
    // The menu is built from the collected vector in one call and pushed as a "cc.Menu" object,
    // which is the only value returned.
    bindings::push_object(L, "cc.Menu", cocos2d::Menu::createWithArray(items));
    return 1;
}

// Lays the items out in rows or columns of the counts given.
int align_items(lua_State* L, const char* method,
                void (cocos2d::Menu::*align)(const cocos2d::ValueVector&)) {
    // The member pointer lets the row and column layouts share one argument check and one
    // conversion; only the engine method called differs.
    auto* self = bindings::self_of<cocos2d::Menu>(L, "cc.Menu", method);
    const int argc = lua_gettop(L) - 1;
    if (argc < 1) {
        return luaL_error(L, bindings::error_text::kWrongCountMenuAlign, method, method, argc, 1);
    }
    cocos2d::ValueVector counts;
    // The argc arguments after self fill counts; for menu:alignItemsInRows(3, 2), argc is 2 and
    // counts gets two values.
    luaargs_to_valuevector(L, argc, &counts);
    (self->*align)(counts);
    return 0;
}

int lua_cocos2dx_Menu_alignItemsInRows(lua_State* L) {
    // Binds the shared helper to the row layout, with "alignItemsInRows" as the name its errors
    // report.
    return align_items(L, "alignItemsInRows", &cocos2d::Menu::alignItemsInRowsWithArray);
}
int lua_cocos2dx_Menu_alignItemsInColumns(lua_State* L) {
    return align_items(L, "alignItemsInColumns", &cocos2d::Menu::alignItemsInColumnsWithArray);
}

}  // namespace

// Installs create and both layouts into "cc.Menu" and leaves no value on the stack for the caller.
int lua_cocos2dx_Menu_extend(lua_State* L) {
    bindings::extend_class(L, "cc.Menu",
                           {{"create", lua_cocos2dx_Menu_create},
                            {"alignItemsInRows", lua_cocos2dx_Menu_alignItemsInRows},
                            {"alignItemsInColumns", lua_cocos2dx_Menu_alignItemsInColumns}});
    return 0;
}

// The item's tap handler (kind 1): called with the item's tag and the item when it is activated.
namespace {

int lua_cocos2dx_MenuItem_registerScriptTapHandler(lua_State* L) {
    // Raises through self_of when slot 1 is not a "cc.MenuItem", before the argument count is
    // checked.
    auto* self = bindings::self_of<cocos2d::MenuItem>(
        L, "cc.MenuItem", "lua_cocos2dx_MenuItem_registerScriptTapHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count(L, "cc.MenuItem:registerScriptTapHandler", argc, 1);
    // Slot 2 is stored by toluafix, and the returned integer is what the handler manager keeps;
    // the Lua function itself is not held here.
    const int handler = toluafix_store_function(L, 2);
    // The handler is keyed by the item and the kind HANDLER_MENU_ITEM_ACTIVATE, which the
    // unregister function below uses to find it again.
    cocos2d::ScriptHandlerMgr::getInstance()->registerScriptHandler(
        self, handler, cocos2d::ScriptHandlerKind::HANDLER_MENU_ITEM_ACTIVATE);
    return 0;
}

int lua_cocos2dx_MenuItem_unregisterScriptTapHandler(lua_State* L) {
    auto* self = bindings::self_of<cocos2d::MenuItem>(
        L, "cc.MenuItem", "lua_cocos2dx_MenuItem_unregisterScriptTapHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return bindings::wrong_count(L, "cc.MenuItem:unregisterScriptTapHandler", argc, 0);
    // Removes whatever handler of the activate kind is registered for this item; it takes no
    // handler argument.
    cocos2d::ScriptHandlerMgr::getInstance()->unregisterScriptHandler(
        self, cocos2d::ScriptHandlerKind::HANDLER_MENU_ITEM_ACTIVATE);
    return 0;
}

}  // namespace

int lua_cocos2dx_MenuItem_extend(lua_State* L) {
    bindings::extend_class(
        L, "cc.MenuItem",
        {{"registerScriptTapHandler", lua_cocos2dx_MenuItem_registerScriptTapHandler},
         {"unregisterScriptTapHandler", lua_cocos2dx_MenuItem_unregisterScriptTapHandler}});
    return 0;
}

namespace {

// cc.MenuItemImage:create([normal, selected[, disabled]]): images named by file.
int lua_cocos2dx_MenuItemImage_create(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    // Only 0, 2 or 3 file names are accepted; one name, or more than three, ends in the count
    // error.
    if (argc != 0 && argc != 2 && argc != 3)
        return bindings::wrong_count(L, "cc.MenuItemImage:create", argc, 0);
    // Holds up to three names; with argc 2 the third stays default-constructed and is still passed
    // to the three-name create.
    std::string files[3];
    for (int i = 0; i < argc; ++i)
        luaval_to_std_string(L, i + 2, &files[i], "cc.MenuItemImage:create");
    cocos2d::MenuItemImage* item =
        argc == 0 ? cocos2d::MenuItemImage::create()
                  : cocos2d::MenuItemImage::create(files[0], files[1], files[2]);
    bindings::push_object(L, "cc.MenuItemImage", item);
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemImage_extend(lua_State* L) {
    bindings::extend_class(L, "cc.MenuItemImage", {{"create", lua_cocos2dx_MenuItemImage_create}});
    return 0;
}

namespace {

// cc.MenuItemLabel:create(label): an item showing the label node.
int lua_cocos2dx_MenuItemLabel_create(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count(L, "cc.MenuItemLabel:create", argc, 1);
    // Slot 2 is read as a node and handed directly to MenuItemLabel::create as its label.
    bindings::push_object(L, "cc.MenuItemLabel",
                          cocos2d::MenuItemLabel::create(bindings::node_at(L, 2)));
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemLabel_extend(lua_State* L) {
    bindings::extend_class(L, "cc.MenuItemLabel", {{"create", lua_cocos2dx_MenuItemLabel_create}});
    return 0;
}

namespace {

// cc.MenuItemFont:create(text): an item with a system-font label in the class-wide font.
int lua_cocos2dx_MenuItemFont_create(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count(L, "cc.MenuItemFont:create", argc, 1);
    std::string text;
    // Slot 2 is converted to a string, and the converted text is what the item's label shows.
    luaval_to_std_string(L, 2, &text, "cc.MenuItemFont:create");
    bindings::push_object(L, "cc.MenuItemFont", cocos2d::MenuItemFont::create(text));
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemFont_extend(lua_State* L) {
    bindings::extend_class(L, "cc.MenuItemFont", {{"create", lua_cocos2dx_MenuItemFont_create}});
    return 0;
}

namespace {

// cc.MenuItemSprite:create(normal, selected[, disabled]): an item showing the nodes given.
int lua_cocos2dx_MenuItemSprite_create(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 2 && argc != 3)
        return bindings::wrong_count(L, "cc.MenuItemSprite:create", argc, 3);
    // Slots 2 and 3 are always read; the disabled node is null unless a third argument is given.
    auto* item = cocos2d::MenuItemSprite::create(bindings::node_at(L, 2), bindings::node_at(L, 3),
                                                 argc == 3 ? bindings::node_at(L, 4) : nullptr);
    bindings::push_object(L, "cc.MenuItemSprite", item);
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemSprite_extend(lua_State* L) {
    bindings::extend_class(L, "cc.MenuItemSprite",
                           {{"create", lua_cocos2dx_MenuItemSprite_create}});
    return 0;
}

namespace {

// cc.MenuItemToggle:create(item, ...): a toggle over the items given, the first selected.
int lua_cocos2dx_MenuItemToggle_create(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc < 1) return bindings::wrong_count(L, "cc.MenuItemToggle:create", argc, 1);
    // The toggle starts empty, and a null result returns no value instead of raising.
    auto* toggle = cocos2d::MenuItemToggle::create();
    if (!toggle) return 0;
    for (int i = 2; i <= argc + 1; ++i) {
        cocos2d::MenuItem* item = nullptr;
        // Only arguments that read as "cc.MenuItem" objects are added, in call order; any other
        // argument is skipped without an error.
        if (bindings::read_object(L, i, "cc.MenuItem", &item)) toggle->addSubItem(item);
    }
    // Selecting index 0 after all the items are added shows the first accepted item.
    toggle->setSelectedIndex(0);
    bindings::push_object(L, "cc.MenuItemToggle", toggle);
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemToggle_extend(lua_State* L) {
    // Installs only create on "cc.MenuItemToggle".
    bindings::extend_class(L, "cc.MenuItemToggle",
                           {{"create", lua_cocos2dx_MenuItemToggle_create}});
    return 0;
}
