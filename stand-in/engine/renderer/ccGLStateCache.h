#pragma once
// The engine's cache of GL state that drawing code toggles often.

#include <cstdint>

namespace cocos2d {
namespace GL {

// Vertex attribute arrays 0..15: each bit set is enabled, each bit clear disabled; only the
// arrays whose state changes since the last call reach GL.
void enableVertexAttribs(std::uint32_t flags);
// Forgets the cached state (a new context starts with every array disabled).
void invalidateStateCache();

}  // namespace GL
}  // namespace cocos2d
