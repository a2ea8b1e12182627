/*
 * Keeps one touch's start, previous and current points in view coordinates and converts them to GL
 * coordinates through the director on each read.
 */
#include "base/Touch.h"

#include "base/Director.h"

namespace cocos2d {

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(_point); }

Vec2 Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(_prevPoint); }

Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(_startPoint); }

// Subtracts the converted points, so the delta is in GL coordinates.
Vec2 Touch::getDelta() const {
    Vec2 now = getLocation();
    Vec2 before = getPreviousLocation();
    return Vec2(now.x - before.x, now.y - before.y);
}

void Touch::setTouchInfo(int id, float x, float y) {
    _id = id;
    _prevPoint = _point;
    _point = Vec2(x, y);
    // On the first call the previous point equals the start, so the first delta is zero.
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

}  // namespace cocos2d
