#pragma once
// The GL state a draw of the renderer's 3D stage takes while it lives: its texture on unit 0,
// its blend, and the depth test (unless asked to draw over everything), writing depth only when
// asked. Depth writes and the depth test are put back as they were when it goes.

#include "base/BlendFunc.h"

namespace cocos2d {

class Draw3DState {
public:
    Draw3DState(unsigned int texture, const BlendFunc& blend, bool depthWrite,
                bool depthTest = true);
    ~Draw3DState();
    Draw3DState(const Draw3DState&) = delete;
    Draw3DState& operator=(const Draw3DState&) = delete;

private:
    bool _depthTestWas;
};

}  // namespace cocos2d
