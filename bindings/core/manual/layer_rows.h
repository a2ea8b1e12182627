#pragma once
// Layer rows: the multiplexer's index, refused when it names no layer of the list.

#include <lua.hpp>

#include "bindings/support/error_texts.h"

namespace rows::layer {

// Switches to the layer at the index; with release, the multiplexer lets go of the one shown.
template <class Multiplex>
void multiplex_switch(lua_State* L, Multiplex* self, int index, const char* c_name, bool release) {
    if (index < 0 || index >= self->getLayerCount()) {
        luaL_error(L, bindings::error_text::kLayerIndexOutOfRange, c_name, index,
                   self->getLayerCount());
        return;
    }
    if (release) {
        self->switchToAndReleaseMe(index);
    } else {
        self->switchTo(index);
    }
}

}  // namespace rows::layer
