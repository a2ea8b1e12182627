#include "base/ccUtils.h"

#include <algorithm>

#include "2d/Node.h"
#include "math/AffineTransform.h"

namespace cocos2d {
namespace utils {

namespace {

// The axis-aligned box of a rectangle's four corners under the transform.
Rect apply_to_rect(const Rect& r, const AffineTransform& t) {
    const Vec2 corners[4] = {
        PointApplyAffineTransform(Vec2(r.getMinX(), r.getMinY()), t),
        PointApplyAffineTransform(Vec2(r.getMaxX(), r.getMinY()), t),
        PointApplyAffineTransform(Vec2(r.getMinX(), r.getMaxY()), t),
        PointApplyAffineTransform(Vec2(r.getMaxX(), r.getMaxY()), t),
    };
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool is_empty(const Rect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }

}  // namespace

Rect getCascadeBoundingBox(Node* node) {
    if (!node) return Rect::ZERO;
    Rect box;
    bool merged = false;
    auto merge = [&](const Rect& r) {
        box = merged ? box.unionWithRect(r) : r;
        merged = true;
    };
    for (Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        const Rect childBox = getCascadeBoundingBox(child);
        if (!is_empty(childBox)) merge(childBox);
    }
    const Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        merge(apply_to_rect(Rect(0, 0, size.width, size.height),
                            node->getNodeToWorldAffineTransform()));
    }
    return box;
}

}  // namespace utils
}  // namespace cocos2d
