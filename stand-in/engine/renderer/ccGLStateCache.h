#pragma once
// The engine's cache of GL state that drawing code toggles often.

#include <cstdint>

namespace cocos2d {
namespace GL {

// Vertex attribute arrays 0..15: each bit set is enabled, each bit clear disabled; only the
// arrays whose state changes since the last call reach GL.
void enableVertexAttribs(std::uint32_t flags);
// Turns one array on or off outside the drawing that the cache serves (a script's GL calls): the
// cache takes it too, so the next enableVertexAttribs leaves the arrays as its flags say.
void setVertexAttribArrayEnabled(std::uint32_t index, bool enabled);
// Forgets the cached state (a new context starts with every array disabled).
void invalidateStateCache();

}  // namespace GL
}  // namespace cocos2d
