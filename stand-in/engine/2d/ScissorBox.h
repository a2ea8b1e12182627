#pragma once
// The scissor box of a clipping rectangle: set to a rectangle of a node's space as the target
// shows it (its corners through the model-view, the projection and the viewport), inside the box
// of an outer clipping rectangle when there is one; restored afterwards. Runs on the GL thread
// from renderer commands.

#include "math/Mat4.h"
#include "math/Rect.h"

namespace cocos2d {

class ScissorBox {
public:
    void begin(const Mat4& transform, const Rect& region);
    void end();

private:
    bool _wasOn = false;
    int _old[4] = {};
};

}  // namespace cocos2d
