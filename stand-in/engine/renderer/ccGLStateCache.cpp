/*
 * Keeps a 16-bit mirror of which vertex attribute arrays are enabled, so enableVertexAttribs
 * issues GL calls only for the arrays whose state differs. The single-array setter and the
 * invalidation keep that mirror in step with GL.
 */
#include "renderer/ccGLStateCache.h"

#include <GL/glew.h>

namespace cocos2d {
namespace GL {

namespace {
std::uint32_t g_enabledAttribs = 0;
}

void enableVertexAttribs(std::uint32_t flags) {
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t bit = 1u << i;
        const bool wanted = (flags & bit) != 0;
        // With cached 0b011 and flags 0b110, only array 0 is disabled and array 2 enabled.
        if (wanted == ((g_enabledAttribs & bit) != 0)) continue;
        if (wanted)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    // Bits above 15 are dropped, since the loop never applied them.
    g_enabledAttribs = flags & 0xFFFFu;
}

void setVertexAttribArrayEnabled(std::uint32_t index, bool enabled) {
    if (enabled)
        glEnableVertexAttribArray(index);
    else
        glDisableVertexAttribArray(index);
    if (index >= 16) return;  // arrays the cache does not serve
    if (enabled)
        g_enabledAttribs |= 1u << index;
    else
        g_enabledAttribs &= ~(1u << index);
}

void invalidateStateCache() { g_enabledAttribs = 0; }

}  // namespace GL
}  // namespace cocos2d
