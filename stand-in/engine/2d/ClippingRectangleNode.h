#pragma once
// A node that shows its children only inside a rectangle of its own space (the scissor box),
// while clipping is enabled (it is from the start).

#include "2d/Node.h"
#include "2d/ScissorBox.h"
#include "math/Rect.h"
#include "renderer/CCCustomCommand.h"

namespace cocos2d {

class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);

    const Rect& getClippingRegion() const { return _clippingRegion; }
    void setClippingRegion(const Rect& clippingRegion) { _clippingRegion = clippingRegion; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ClippingRectangleNode() = default;
    // Sets the scissor box to the region as the target shows it; the second restores it.
    void onBeforeChildren(const Mat4& transform);
    void onAfterChildren();

    CustomCommand _beforeChildren, _afterChildren;
    ScissorBox _scissor;

    Rect _clippingRegion;
    bool _clippingEnabled = true;
};

}  // namespace cocos2d
