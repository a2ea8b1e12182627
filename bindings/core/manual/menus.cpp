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
    const int argc = lua_gettop(L) - 1;
    if (argc < 0) return luaL_error(L, bindings::error_text::kWrongCountMenuCreate, argc, 0);
    auto* menu = bindings::make_autoreleased<cocos2d::Menu>();
    if (menu) {
        for (int i = 2; i <= argc + 1; ++i) {
            cocos2d::Node* item = bindings::node_at(L, i);
            if (item && !item->getParent()) menu->addChild(item);
        }
    }
    bindings::push_object(L, "cc.Menu", menu);
    return 1;
}

// The row or column counts of the menu's layout, kept as the menu's state.
int align_items(lua_State* L, const char* method, const char* key) {
    auto* self = bindings::self_of<cocos2d::Menu>(L, "cc.Menu", method);
    const int argc = lua_gettop(L) - 1;
    if (argc < 1) {
        return luaL_error(L, bindings::error_text::kWrongCountMenuAlign, method, method, argc, 1);
    }
    cocos2d::ValueVector counts;
    luaargs_to_valuevector(L, argc, &counts);
    cocos2d::standin::record("Menu", key,
                             {cocos2d::standin::text(static_cast<double>(counts.size()))});
    cocos2d::standin::put(self, key, counts);
    return 0;
}

int lua_cocos2dx_Menu_alignItemsInRows(lua_State* L) {
    return align_items(L, "alignItemsInRows", "alignItemsInRowsWithArray");
}
int lua_cocos2dx_Menu_alignItemsInColumns(lua_State* L) {
    return align_items(L, "alignItemsInColumns", "alignItemsInColumnsWithArray");
}

}  // namespace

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
    auto* self = bindings::self_of<cocos2d::MenuItem>(
        L, "cc.MenuItem", "lua_cocos2dx_MenuItem_registerScriptTapHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return bindings::wrong_count(L, "cc.MenuItem:registerScriptTapHandler", argc, 1);
    const int handler = toluafix_store_function(L, 2);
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
    if (argc != 0 && argc != 2 && argc != 3)
        return bindings::wrong_count(L, "cc.MenuItemImage:create", argc, 0);
    auto* item = bindings::make_autoreleased<cocos2d::MenuItemImage>();
    if (item) {
        const char* keys[] = {"NormalImage", "SelectedImage", "DisabledImage"};
        for (int i = 0; i < argc; ++i) {
            std::string file;
            luaval_to_std_string(L, i + 2, &file, "cc.MenuItemImage:create");
            rows::menu::hold_child(item, keys[i], cocos2d::Sprite::create(file));
        }
    }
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
    auto* item = bindings::make_autoreleased<cocos2d::MenuItemLabel>();
    if (item) rows::menu::hold_child(item, "Label", bindings::node_at(L, 2));
    bindings::push_object(L, "cc.MenuItemLabel", item);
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
    luaval_to_std_string(L, 2, &text, "cc.MenuItemFont:create");
    auto* item = bindings::make_autoreleased<cocos2d::MenuItemFont>();
    cocos2d::Label* label = item ? cocos2d::Label::create() : nullptr;
    if (label) {
        label->setString(text);
        label->setSystemFontName(rows::menu::menu_font_name());
        label->setSystemFontSize(static_cast<float>(rows::menu::menu_font_size()));
        item->setFontNameObj(rows::menu::menu_font_name());
        item->setFontSizeObj(rows::menu::menu_font_size());
        rows::menu::hold_child(item, "Label", label);
    }
    bindings::push_object(L, "cc.MenuItemFont", item);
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
    auto* item = bindings::make_autoreleased<cocos2d::MenuItemSprite>();
    if (item) {
        const char* keys[] = {"NormalImage", "SelectedImage", "DisabledImage"};
        for (int i = 0; i < argc; ++i)
            rows::menu::hold_child(item, keys[i], bindings::node_at(L, i + 2));
    }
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
    auto* toggle = bindings::make_autoreleased<cocos2d::MenuItemToggle>();
    if (!toggle) return 0;
    for (int i = 2; i <= argc + 1; ++i) {
        cocos2d::MenuItem* item = nullptr;
        if (bindings::read_object(L, i, "cc.MenuItem", &item)) rows::menu::toggle_add(toggle, item);
    }
    toggle->setSelectedIndex(0);
    bindings::push_object(L, "cc.MenuItemToggle", toggle);
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemToggle_extend(lua_State* L) {
    bindings::extend_class(L, "cc.MenuItemToggle",
                           {{"create", lua_cocos2dx_MenuItemToggle_create}});
    return 0;
}
