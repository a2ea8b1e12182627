#pragma once
// Particle rows: the table form of an emitter's create, and the batch node's index check. The
// emitters' behaviour is the stand-in's (stand-in/engine/2d/ParticleSystem.h).

#include <lua.hpp>

#include "bindings/core/manual/rows_support.h"
#include "bindings/support/error_texts.h"

namespace rows::particle {

// The table form of create: a table that reads as a dictionary of the particle-file keys;
// anything else ends the overload chain with its count error.
template <class System>
System* particles_from_table(lua_State* L, int argc) {
    cocos2d::ValueMap dict;
    if (!lua_istable(L, 2) || !luaval_to_valuemap(L, 2, &dict, "cc.ParticleSystemQuad:create")) {
        bindings::wrong_count_chain(L, "cc.ParticleSystemQuad:create", argc, 1);
        return nullptr;
    }
    return System::create(dict);
}

// An index outside the batch node's emitters is refused with a Lua error.
template <class Batch>
void batch_remove(lua_State* L, Batch* self, int index, bool cleanup, const char* c_name) {
    const auto& children = self->getChildren();
    if (index < 0 || static_cast<size_t>(index) >= children.size()) {
        luaL_error(L, bindings::error_text::kChildIndexOutOfRange, c_name, index,
                   static_cast<int>(children.size()));
        return;
    }
    self->removeChildAtIndex(index, cleanup);
}

}  // namespace rows::particle
