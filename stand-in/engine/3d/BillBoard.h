#pragma once
// A sprite that turns to face the camera: towards the camera's position (VIEW_POINT_ORIENTED) or
// parallel to the view plane (VIEW_PLANE_ORIENTED).

#include "2d/Sprite.h"

namespace cocos2d {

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

private:
    BillBoard() = default;
    Mode _mode = Mode::VIEW_POINT_ORIENTED;
};

}  // namespace cocos2d
