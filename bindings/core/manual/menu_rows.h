#pragma once
// Menu rows: images and labels held as the item's children, the class-wide font of font items, and
// the toggle's sub-items with a checked selected index.

#include <lua.hpp>

#include <string>

#include "bindings/core/manual/rows_support.h"
#include "bindings/support/error_texts.h"

namespace rows::menu {

// Replaces the node held under the key, which is also the item's child.
inline void hold_child(cocos2d::Node* item, const char* key, cocos2d::Node* node) {
    cocos2d::Node* old = held<cocos2d::Node>(item, key);
    if (old == node) return;
    if (old && old->getParent() == item) item->removeChild(old, true);
    hold(item, key, node);
    if (node && !node->getParent()) item->addChild(node);
}

inline std::string& menu_font_name() {
    static std::string name = "Marker Felt";
    return name;
}

inline int& menu_font_size() {
    static int size = 32;
    return size;
}

template <class Toggle>
void toggle_select(lua_State* L, Toggle* self, unsigned int index, const char* c_name) {
    const auto& items = self->getSubItems();
    if (index >= items.size()) {
        luaL_error(L, bindings::error_text::kItemIndexOutOfRange, c_name, index,
                   static_cast<int>(items.size()));
        return;
    }
    self->setSelectedIndex(index);
}

}  // namespace rows::menu
