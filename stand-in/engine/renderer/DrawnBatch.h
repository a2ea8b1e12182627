#pragma once
// Triangle batches as render commands hand them to the renderer: interleaved vertices with
// 16-bit indices, drawn with one texture and one blend function. The renderer counts them and
// keeps those of the last frame, so the frame can be read back.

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
    const Texture2D* texture = nullptr;  // not retained: for identification only
    BlendFunc blend;
    Mat4 modelView;
    std::vector<V2F_C4B_T2F> vertices;
    std::vector<std::uint16_t> indices;
};

}  // namespace cocos2d
