#pragma once
// A render command that runs a function when the renderer executes it.

#include <functional>

namespace cocos2d {

class CustomCommand {
public:
    void init(float globalZOrder) { _globalOrder = globalZOrder; }
    float getGlobalOrder() const { return _globalOrder; }

    std::function<void()> func;

private:
    float _globalOrder = 0.0f;
};

}  // namespace cocos2d
