#pragma once
// Menu rows: the toggle's sub-items with a checked selected index.

#include <lua.hpp>

#include <string>

#include "bindings/core/manual/rows_support.h"
#include "bindings/support/error_texts.h"

namespace rows::menu {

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
