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
#include "renderer/VertexTypes.h"

namespace cocos2d {

class Texture2D;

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

    // Sets the capacity; a lower one drops the quads past it. False (nothing changed) for a
    // negative one.
    bool resizeCapacity(ssize_t capacity);
    // Index beyond the quads in use appends. A full atlas grows by a third and one first.
    void insertQuad(const V3F_C4B_T2F_Quad& quad, ssize_t index);
    // Replaces the quad at an index below the capacity (blank quads fill up to it); any other
    // index changes nothing.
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
