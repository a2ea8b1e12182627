/*
 * Collects triangles from attachments into one vertex array and one 16-bit index array, offsetting
 * each attachment's indices by the vertices already held, and hands the whole set to the renderer
 * in flush. add flushes by itself when the texture changes or room runs out. Blend, transform and
 * program state are read only at flush time, so a change applies to every triangle still pending.
 */
#include "skeletal-animation/PolygonBatch.h"

#include <new>

#include "base/Director.h"
#include "renderer/CCRenderer.h"
#include "skeletal-animation/extension.h"

namespace spine {

namespace {
// Index values run 0..65535, so a batch of this many vertices is the most one draw can address.
constexpr int kMaxIndexedVertices = 65536;  // what 16-bit indices reach
}

PolygonBatch* PolygonBatch::createWithCapacity(int capacity) {
    PolygonBatch* batch = new (std::nothrow) PolygonBatch();
    if (!batch) return nullptr;
    // On failure the object is deleted directly, since it was never autoreleased.
    if (!batch->allocate(capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

PolygonBatch::~PolygonBatch() {
    spFree(_vertices);
    spFree(_triangles);
}

bool PolygonBatch::allocate(int capacity) {
    // The new arrays are made before the old ones are freed, so on failure the batch keeps its old
    // buffers and capacity. Contents are not copied: add grows the batch only right after a flush
    // has emptied it.
    if (capacity < 1 || capacity > kMaxIndexedVertices) return false;
    auto* vertices = SP_NEW_ARRAY(cocos2d::V2F_C4B_T2F, capacity);
    auto* triangles = SP_NEW_ARRAY(std::uint16_t, (size_t)capacity * 3);
    if (!vertices || !triangles) {
        spFree(vertices);
        spFree(triangles);
        return false;
    }
    spFree(_vertices);
    spFree(_triangles);
    _vertices = vertices;
    _triangles = triangles;
    _capacity = capacity;
    return true;
}

bool PolygonBatch::add(const cocos2d::Texture2D* texture, const float* vertices, const float* uvs,
                       int vertexFloatCount, const int* triangles, int indexCount,
                       const cocos2d::Color4B& color) {
    const int added = vertexFloatCount / 2;
    // An odd float count drops the trailing float. Bad input is rejected before the batch is
    // flushed or touched.
    if (added <= 0 || indexCount < 0 || added > kMaxIndexedVertices) return false;
    for (int i = 0; i < indexCount; ++i)
        if (triangles[i] < 0 || triangles[i] >= added) return false;

    if (texture != _texture || _capacity < _verticesCount + added ||
        _capacity * 3 < _trianglesCount + indexCount) {
        flush();
        _texture = texture;
    }
    // One attachment larger than the whole batch: grow it (the batch is empty here).
    const int needed = added > (indexCount + 2) / 3 ? added : (indexCount + 2) / 3;
    if (needed > _capacity && !allocate(needed)) return false;

    // Indices are offset by the vertices already held. Those plus the added ones never exceed
    // capacity, which is at most 65536, so every offset index fits in 16 bits.
    for (int i = 0; i < indexCount; ++i)
        _triangles[_trianglesCount++] = (std::uint16_t)(triangles[i] + _verticesCount);
    for (int i = 0; i < vertexFloatCount - 1; i += 2) {
        cocos2d::V2F_C4B_T2F& v = _vertices[_verticesCount++];
        v.vertices = cocos2d::Vec2(vertices[i], vertices[i + 1]);
        v.colors = color;
        v.texCoords = {uvs[i], uvs[i + 1]};
    }
    return true;
}

void PolygonBatch::flush() {
    if (_verticesCount == 0) return;
    cocos2d::DrawnBatch batch;
    batch.texture = _texture;
    batch.blend = _blend;
    batch.modelView = _transform;
    batch.vertices.assign(_vertices, _vertices + _verticesCount);
    batch.indices.assign(_triangles, _triangles + _trianglesCount);
    cocos2d::Director::getInstance()->getRenderer()->drawTriangles(_state, std::move(batch));
    // The texture is kept, so a following add with the same texture does not flush again.
    _verticesCount = 0;
    _trianglesCount = 0;
}

}  // namespace spine
