// cc.ParticleSystem3D's particle pool.

#include "bindings/extension/manual/extension_entries.h"

void rows::extension::register_particle_entries(lua_State*) {}
