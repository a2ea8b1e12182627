#pragma once
// A sprite that turns to face the camera drawing it: towards the camera's position
// (VIEW_POINT_ORIENTED) or parallel to the view plane (VIEW_PLANE_ORIENTED), upright along the
// camera's up axis, turned about its anchor point and keeping its scale. It draws in the
// renderer's 3D stage as a transparent quad, depth tested against the meshes, with the node's
// program state (the sprite's default, or the one a script sets).

#include "2d/Sprite.h"

namespace cocos2d {

class Camera;

class BillBoard : public Sprite {
public:
    enum class Mode { VIEW_POINT_ORIENTED = 0, VIEW_PLANE_ORIENTED = 1 };

    static BillBoard* create(Mode mode = Mode::VIEW_POINT_ORIENTED);
    static BillBoard* create(const std::string& filename, Mode mode = Mode::VIEW_POINT_ORIENTED);
    static BillBoard* create(const std::string& filename, const Rect& rect,
                             Mode mode = Mode::VIEW_POINT_ORIENTED);
    static BillBoard* createWithTexture(Texture2D* texture, Mode mode = Mode::VIEW_POINT_ORIENTED);

    Mode getMode() const { return _mode; }
    void setMode(Mode mode) { _mode = mode; }

    // The node's model-view turned to face the camera (unchanged without one).
    Mat4 facingTransform(const Mat4& transform, const Camera* camera) const;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    BillBoard() = default;
    Mode _mode = Mode::VIEW_POINT_ORIENTED;
};

}  // namespace cocos2d
