#pragma once
// The quads a batching node draws from one texture: a capacity, the quads in use, and the
// texture held with a reference.

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/Color.h"
#include "base/Ref.h"
#include "math/Vec3.h"

namespace cocos2d {

class Texture2D;

struct Tex2F {
    float u = 0;
    float v = 0;
};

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

class TextureAtlas : public Ref {
public:
    // Capacities beyond this are taken as this (no batch draws more quads in one go).
    static constexpr ssize_t kMaxCapacity = ssize_t{1} << 24;

    // Null when the image does not load or the texture is null.
    static TextureAtlas* create(const std::string& file, ssize_t capacity);
    static TextureAtlas* createWithTexture(Texture2D* texture, ssize_t capacity);
    TextureAtlas() = default;
    ~TextureAtlas() override;

    bool initWithFile(const std::string& file, ssize_t capacity);
    bool initWithTexture(Texture2D* texture, ssize_t capacity);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    ssize_t getCapacity() const { return _capacity; }
    ssize_t getTotalQuads() const { return static_cast<ssize_t>(_quads.size()); }
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }

    // Grows the capacity (never shrinks below the quads in use); false when asked for less.
    bool resizeCapacity(ssize_t capacity);
    // Index beyond the quads in use appends. Grows the capacity when full.
    void insertQuad(const V3F_C4B_T2F_Quad& quad, ssize_t index);
    void updateQuad(const V3F_C4B_T2F_Quad& quad, ssize_t index);
    void removeQuadAtIndex(ssize_t index);
    void removeAllQuads() { _quads.clear(); }
    void drawQuads() { ++_draws; }
    int getDrawCount() const { return _draws; }

private:
    Texture2D* _texture = nullptr;
    ssize_t _capacity = 0;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    int _draws = 0;
};

}  // namespace cocos2d
