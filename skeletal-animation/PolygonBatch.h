// Gathers textured triangles of one texture and blend function into a batch and hands each full
// batch to the engine's renderer as one draw.
#pragma once

#include <cstdint>

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "base/Ref.h"
#include "math/Mat4.h"
#include "renderer/DrawnBatch.h"

namespace cocos2d {
class GLProgramState;
class Texture2D;
}  // namespace cocos2d

namespace spine {

class PolygonBatch : public cocos2d::Ref {
public:
    // Null when the arrays cannot be allocated. Autoreleased.
    static PolygonBatch* createWithCapacity(int capacity);
    ~PolygonBatch() override;

    // Appends the triangles of one attachment: vertexFloatCount floats of x, y pairs with as
    // many uv floats, and indexCount indices into them. The batch is flushed first when the
    // texture changes or the triangles do not fit; triangles larger than the whole batch grow it.
    // Returns false (adding nothing) when they can never be drawn: more vertices than 16-bit
    // indices reach, an index outside the vertices, or no memory to grow.
    bool add(const cocos2d::Texture2D* texture, const float* vertices, const float* uvs,
             int vertexFloatCount, const int* triangles, int indexCount,
             const cocos2d::Color4B& color);
    // Draws what the batch holds (nothing when empty) and empties it.
    void flush();

    // The state the following draws use; changing it does not flush.
    void setBlendFunc(const cocos2d::BlendFunc& blend) { _blend = blend; }
    const cocos2d::BlendFunc& getBlendFunc() const { return _blend; }
    void setTransform(const cocos2d::Mat4& transform) { _transform = transform; }
    // The program state the following draws use (not held: its node holds it while it draws).
    void setProgramState(cocos2d::GLProgramState* state) { _state = state; }

    int getCapacity() const { return _capacity; }
    int getVertexCount() const { return _verticesCount; }
    int getIndexCount() const { return _trianglesCount; }

private:
    PolygonBatch() = default;
    bool allocate(int capacity);

    int _capacity = 0;  // in vertices; the index array holds capacity * 3
    cocos2d::V2F_C4B_T2F* _vertices = nullptr;
    int _verticesCount = 0;
    std::uint16_t* _triangles = nullptr;
    int _trianglesCount = 0;
    const cocos2d::Texture2D* _texture = nullptr;
    cocos2d::BlendFunc _blend = cocos2d::BlendFunc::ALPHA_PREMULTIPLIED;
    cocos2d::Mat4 _transform;
    cocos2d::GLProgramState* _state = nullptr;
};

}  // namespace spine
