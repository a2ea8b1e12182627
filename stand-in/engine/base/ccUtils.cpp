#include "base/ccUtils.h"

#include <algorithm>

#include "2d/Node.h"
#include "math/AffineTransform.h"

namespace cocos2d {
namespace utils {

namespace {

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
        merge(RectApplyAffineTransform(Rect(0, 0, size.width, size.height),
                                       node->getNodeToWorldAffineTransform()));
    }
    return box;
}

}  // namespace utils
}  // namespace cocos2d
