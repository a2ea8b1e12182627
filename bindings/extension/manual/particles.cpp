// cc.ParticleSystem3D:getParticlePool. No registration declares the pool's Lua type, so the pool
// reaches scripts as nil (never as another value left on the stack).

#include "bindings/core/manual/extend_support.h"
#include "bindings/extension/manual/extension_entries.h"
#include "bindings/support/binding_support.h"

namespace {

int getParticlePool(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc != 0)
        return bindings::wrong_count_member(L, "cc.ParticleSystem3D:getParticlePool", argc, 0);
    lua_pushnil(L);
    return 1;
}

}  // namespace

void rows::extension::register_particle_entries(lua_State* L) {
    bindings::extend_class(L, "cc.ParticleSystem3D", {{"getParticlePool", getParticlePool}});
}
