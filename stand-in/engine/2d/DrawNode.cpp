#include "2d/DrawNode.h"

#include <new>

namespace cocos2d {

DrawNode* DrawNode::create() {
    auto* node = new (std::nothrow) DrawNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    add("rect", {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, {}, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    add("solidRect", {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, {}, color);
}

}  // namespace cocos2d
