#pragma once
// Triangle batches as they are drawn: interleaved vertices with 16-bit indices of triangles,
// drawn with one texture and one blend function. The renderer keeps those of the last frame, so
// the frame can be read back: the quads it batches itself (in world space), the vertices it
// draws in triangles, strips or fans (in the node's space, with its model-view), and the indexed
// triangles commands have it draw (the skeletons').

#include <cstdint>
#include <vector>

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class Texture2D;

struct DrawnBatch {
    const Texture2D* texture = nullptr;  // not retained: for identification only (may be null)
    unsigned int textureName = 0;        // the GL texture drawn with (0: none)
    int textureWidth = 0, textureHeight = 0;
    BlendFunc blend;
    Mat4 modelView;
    std::vector<V2F_C4B_T2F> vertices;
    std::vector<std::uint16_t> indices;
};

}  // namespace cocos2d
