#include "2d/DrawNode.h"

#include <new>

#include "2d/ActionCatmullRom.h"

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
    add("rect", {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)},
        {}, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    add("solidRect",
        {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, {},
        color);
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor,
                           float borderWidth, const Color4F& borderColor) {
    if (!verts || count < 1) return;
    add("polygon", {verts, verts + count},
        {borderWidth, borderColor.r, borderColor.g, borderColor.b, borderColor.a}, fillColor);
}

void DrawNode::drawCardinalSpline(PointArray* config, float tension, unsigned int segments,
                                  const Color4F& color) {
    if (!config || config->count() == 0) return;
    std::vector<Vec2> points;
    for (ssize_t i = 0; i < config->count(); ++i)
        points.push_back(config->getControlPointAtIndex(i));
    add("cardinalSpline", std::move(points), {tension, static_cast<float>(segments)}, color);
}

}  // namespace cocos2d
