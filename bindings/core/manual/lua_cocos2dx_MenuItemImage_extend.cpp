/*
 * Provides cc.MenuItemImage:create with zero, two or three file names. Each file becomes a sprite
 * held as the item's normal, selected and disabled image, in that order.
 */
#include "2d/Sprite.h"
#include "bindings/core/manual/menu_making.h"
#include "bindings/core/manual/extend_support.h"
#include "core_standins.h"

namespace {

// cc.MenuItemImage:create([normal, selected[, disabled]]): images named by file.
int lua_cocos2dx_MenuItemImage_create(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    // A single file name is refused; the error reports 0 as the expected count.
    if (argc != 0 && argc != 2 && argc != 3) return bindings::wrong_count(L, "cc.MenuItemImage:create", argc, 0);
    auto* item = text_manual::make_autoreleased<cocos2d::MenuItemImage>();
    if (item) {
        const char* keys[] = {"NormalImage", "SelectedImage", "DisabledImage"};
        // The argument index picks the key, so two arguments fill only the normal and selected
        // images.
        for (int i = 0; i < argc; ++i) {
            std::string file;
            luaval_to_std_string(L, i + 2, &file, "cc.MenuItemImage:create");
            text_rows::hold_child(item, keys[i], cocos2d::Sprite::create(file));
        }
    }
    bindings::push_object(L, "cc.MenuItemImage", item);
    return 1;
}

}  // namespace

int lua_cocos2dx_MenuItemImage_extend(lua_State* L)
{
    bindings::extend_class(L, "cc.MenuItemImage", {{"create", lua_cocos2dx_MenuItemImage_create}});
    return 0;
}
