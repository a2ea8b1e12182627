#pragma once
// The interleaved vertex layouts the drawing classes share: texture coordinates, 2D and 3D
// vertices with a colour and texture coordinates, and the quad of four 3D vertices.

#include "base/Color.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace cocos2d {

struct Tex2F {
    float u = 0;
    float v = 0;
};

// Position, colour and texture coordinates of one 2D vertex: 20 bytes.
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V2F_C4B_T2F) == 20);

struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Corners in the engine's order: top left, bottom left, top right, bottom right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

}  // namespace cocos2d
