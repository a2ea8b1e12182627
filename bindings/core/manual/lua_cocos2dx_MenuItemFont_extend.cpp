/*
 * Provides cc.MenuItemFont:create(text), which makes an autoreleased item and a label showing the
 * text. The label takes the class-wide system font name and size, the item keeps the same font
 * settings, and the label is held as the item's "Label" child.
 */
#include "bindings/core/manual/menu_making.h"
#include "bindings/core/manual/extend_support.h"
#include "core_standins.h"

namespace {

// cc.MenuItemFont:create(text): an item with a system-font label in the class-wide font.
int lua_cocos2dx_MenuItemFont_create(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    // The class table is not counted; only the text is expected.
    if (argc != 1) return bindings::wrong_count(L, "cc.MenuItemFont:create", argc, 1);
    std::string text;
    luaval_to_std_string(L, 2, &text, "cc.MenuItemFont:create");
    auto* item = text_manual::make_autoreleased<cocos2d::MenuItemFont>();
    // No label is made when the item could not be made, but the item is pushed either way.
    cocos2d::Label* label = item ? cocos2d::Label::create() : nullptr;
    if (label) {
        label->setString(text);
        label->setSystemFontName(text_rows::menu_font_name());
        label->setSystemFontSize(static_cast<float>(text_rows::menu_font_size()));
        // The item keeps its own copy of the font name and size alongside the label's.
        item->setFontNameObj(text_rows::menu_font_name());
        item->setFontSizeObj(text_rows::menu_font_size());
        text_rows::hold_child(item, "Label", label);
    }
    bindings::push_object(L, "cc.MenuItemFont", item);
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemFont_extend(lua_State* L)
{
    bindings::extend_class(L, "cc.MenuItemFont", {{"create", lua_cocos2dx_MenuItemFont_create}});
    return 0;
}
