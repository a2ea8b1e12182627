/*
 * Keeps the owner node, its margins and its shares of the parent in step, and applies stored
 * layout policies to the owner. Moving or resizing through the component writes the node first,
 * then works out the share of the parent and the two margins again from the node's box.
 * refreshLayout packs each axis's policy into an Axis, which finds the length first and then the
 * position from the parent's length and the owner's anchor, and writes both back to the owner.
 * Methods that measure against a parent either write the node directly or do nothing when the
 * owner has none, and a parent of zero length gives shares of 0. Percent and stretch sizing
 * exclude each other per axis, as do position percent and an edge.
 */
#include "ui/UILayoutComponent.h"

#include "2d/Node.h"
#include "ui/UICreate.h"
#include "ui/UIHelper.h"

namespace cocos2d::ui {

namespace {

// The order matches both HorizontalEdge (None, Left, Right, Center) and VerticalEdge (None,
// Bottom, Top, Center), which refreshLayout relies on when it casts them straight to Edge: Left
// and Bottom become kLow, Right and Top kHigh.
enum Edge : int { kNone, kLow, kHigh, kCentre };  // low: left or bottom; high: right or top

// One axis of the policies: the length and place the owner takes in a parent of this length.
struct Axis {
    Edge edge;
    // Distances from the parent's low and high sides to the owner's box, as the margin refreshers
    // record them.
    float lowMargin, highMargin;
    bool usingPositionPercent;
    float positionPercent;
    bool stretch, usingPercent;
    float percent;

    // The length is worked out first because every placement below uses the new length; with
    // neither stretch nor percent the length passed in stays. Example: parent 200, margins 10 and
    // 30, stretch, anchor 0.5 gives length 160, then kLow gives 10 + 80 = 90 and kHigh gives 200 -
    // (30 + 80) = 90.
    void apply(float parent, float anchor, float& length, float& position) const {
        if (stretch)
            length = parent - lowMargin - highMargin;
        else if (usingPercent)
            length = parent * percent;
        switch (edge) {
            case kNone:
                // With no edge the position changes only under a position percentage or
                // stretching; otherwise the owner keeps its place.
                if (usingPositionPercent)
                    position = parent * positionPercent;
                else if (stretch)
                    position = lowMargin + anchor * length;
                break;
            case kLow:
                position = lowMargin + anchor * length;
                break;
            case kHigh:
                // The box's high end sits highMargin inside the parent, and the anchor lies (1 -
                // anchor) * length below that end.
                position = parent - (highMargin + (1 - anchor) * length);
                break;
            case kCentre:
                // A centred owner that stretches is placed from the low margin like kLow;
                // otherwise it sits at its share of the parent, so 0.5 of 300 gives 150.
                position = stretch ? lowMargin + anchor * length : parent * positionPercent;
                break;
        }
    }
};

// The share a length is of its parent's (0 for a parent of no length).
float shareOf(float length, float parent) { return parent != 0 ? length / parent : 0; }

}  // namespace

// The name is set here and again in init, so getComponent(kName) finds the component either way it
// is made.
LayoutComponent::LayoutComponent() { setName(kName); }

LayoutComponent* LayoutComponent::create() { return createDefault<LayoutComponent>(); }

bool LayoutComponent::init() {
    setName(kName);
    return Component::init();
}

// A component found under the name but of another type is not returned; a new one is made and
// added instead, and null comes back if making or adding fails.
LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node) {
    if (!node) return nullptr;
    if (auto* bound = dynamic_cast<LayoutComponent*>(node->getComponent(kName))) return bound;
    LayoutComponent* made = create();
    if (made && node->addComponent(made)) return made;
    return nullptr;
}

Node* LayoutComponent::getOwnerParent() const {
    return getOwner() ? getOwner()->getParent() : nullptr;
}

// ---- place

Vec2 LayoutComponent::getAnchorPosition() const {
    return getOwner() ? getOwner()->getAnchorPoint() : Vec2::ZERO;
}

void LayoutComponent::setAnchorPosition(const Vec2& point) {
    Node* owner = getOwner();
    if (!owner) return;
    const Rect before = owner->getBoundingBox();
    owner->setAnchorPoint(point);
    const Rect after = owner->getBoundingBox();
    setPosition(owner->getPosition() + (before.origin - after.origin));
}

Vec2 LayoutComponent::getPosition() const {
    return getOwner() ? getOwner()->getPosition() : Vec2::ZERO;
}

void LayoutComponent::setPosition(const Vec2& position) {
    Node* owner = getOwner();
    if (!owner) return;
    // Without a parent there is nothing to measure margins or shares against, so the node is moved
    // as given.
    if (!getOwnerParent()) {
        owner->setPosition(position);
        return;
    }
    placeX(position.x);
    placeY(position.y);
}

void LayoutComponent::placeX(float x) {
    const float parentWidth = getOwnerParent()->getContentSize().width;
    // The share comes from the requested x even when the x stored below is forced to 0; a
    // zero-width parent gives a share of 0.
    _positionPercentX = shareOf(x, parentWidth);
    // When x follows a share (position percent or a centre edge) and the parent has no width, x is
    // pinned to 0, which is where refreshLayout would put it.
    if (parentWidth == 0 && (_usingPositionPercentX || _horizontalEdge == HorizontalEdge::Center))
        x = 0;
    getOwner()->setPositionX(x);
    // Runs after the move so the margins describe the new place.
    refreshHorizontalMargin();
}

void LayoutComponent::placeY(float y) {
    const float parentHeight = getOwnerParent()->getContentSize().height;
    _positionPercentY = shareOf(y, parentHeight);
    if (parentHeight == 0 && (_usingPositionPercentY || _verticalEdge == VerticalEdge::Center))
        y = 0;
    getOwner()->setPositionY(y);
    refreshVerticalMargin();
}

void LayoutComponent::setPositionPercentXEnabled(bool enabled) {
    _usingPositionPercentX = enabled;
    if (enabled) _horizontalEdge = HorizontalEdge::None;
}

void LayoutComponent::setPositionPercentYEnabled(bool enabled) {
    _usingPositionPercentY = enabled;
    if (enabled) _verticalEdge = VerticalEdge::None;
}

void LayoutComponent::setPositionPercentX(float percent) {
    _positionPercentX = percent;
    Node* parent = getOwnerParent();
    // The percentage is only stored unless it decides x (position percent or a centre edge) and
    // there is a parent to take a share of.
    if (!parent || !(_usingPositionPercentX || _horizontalEdge == HorizontalEdge::Center)) return;
    getOwner()->setPositionX(parent->getContentSize().width * percent);
    refreshHorizontalMargin();
}

void LayoutComponent::setPositionPercentY(float percent) {
    _positionPercentY = percent;
    Node* parent = getOwnerParent();
    if (!parent || !(_usingPositionPercentY || _verticalEdge == VerticalEdge::Center)) return;
    getOwner()->setPositionY(parent->getContentSize().height * percent);
    refreshVerticalMargin();
}

// Choosing an edge turns position percent off; placing again at the current x then updates the
// share and margins, and pins x to 0 for a centre edge in a zero-width parent.
void LayoutComponent::setHorizontalEdge(HorizontalEdge edge) {
    _horizontalEdge = edge;
    if (edge != HorizontalEdge::None) _usingPositionPercentX = false;
    if (getOwnerParent()) placeX(getOwner()->getPosition().x);
}

void LayoutComponent::setVerticalEdge(VerticalEdge edge) {
    _verticalEdge = edge;
    if (edge != VerticalEdge::None) _usingPositionPercentY = false;
    if (getOwnerParent()) placeY(getOwner()->getPosition().y);
}

void LayoutComponent::refreshHorizontalMargin() {
    Node* parent = getOwnerParent();
    if (!parent) return;
    Node* owner = getOwner();
    const float x = owner->getPosition().x, anchor = owner->getAnchorPoint().x;
    const float width = owner->getContentSize().width;
    // Example: x 100, anchor 0.5 and width 40 in a parent 300 wide give a left margin of 80 and a
    // right margin of 300 - 120 = 180.
    _leftMargin = x - anchor * width;
    _rightMargin = parent->getContentSize().width - (x + (1 - anchor) * width);
}

void LayoutComponent::refreshVerticalMargin() {
    Node* parent = getOwnerParent();
    if (!parent) return;
    Node* owner = getOwner();
    const float y = owner->getPosition().y, anchor = owner->getAnchorPoint().y;
    const float height = owner->getContentSize().height;
    _bottomMargin = y - anchor * height;
    _topMargin = parent->getContentSize().height - (y + (1 - anchor) * height);
}

// ---- size

Size LayoutComponent::getSize() const {
    return getOwner() ? getOwner()->getContentSize() : Size::ZERO;
}

void LayoutComponent::setSize(const Size& size) {
    Node* owner = getOwner();
    if (!owner) return;
    Node* parent = getOwnerParent();
    if (!parent) {
        owner->setContentSize(size);
        return;
    }
    Size made = size;
    const Size& parentSize = parent->getContentSize();
    // The shares come from the requested size; under a size percentage, a parent of zero length
    // forces that length to 0, matching what refreshLayout would give.
    _percentWidth = shareOf(made.width, parentSize.width);
    if (parentSize.width == 0 && _usingPercentWidth) made.width = 0;
    _percentHeight = shareOf(made.height, parentSize.height);
    if (parentSize.height == 0 && _usingPercentHeight) made.height = 0;
    owner->setContentSize(made);
    // Both margins are updated because a new size moves the box's edges around the anchor.
    refreshHorizontalMargin();
    refreshVerticalMargin();
}

void LayoutComponent::setSizeWidth(float width) { setSize(Size(width, getSize().height)); }

void LayoutComponent::setSizeHeight(float height) { setSize(Size(getSize().width, height)); }

// Enabling percent turns stretch off for the same axis, and the stretch setters do the reverse;
// disabling a mode changes only that mode.
void LayoutComponent::setPercentWidthEnabled(bool enabled) {
    _usingPercentWidth = enabled;
    if (enabled) _usingStretchWidth = false;
}

void LayoutComponent::setPercentHeightEnabled(bool enabled) {
    _usingPercentHeight = enabled;
    if (enabled) _usingStretchHeight = false;
}

void LayoutComponent::setStretchWidthEnabled(bool enabled) {
    _usingStretchWidth = enabled;
    if (enabled) _usingPercentWidth = false;
}

void LayoutComponent::setStretchHeightEnabled(bool enabled) {
    _usingStretchHeight = enabled;
    if (enabled) _usingPercentHeight = false;
}

// The owner is resized only while percent width is on and it has a parent; its height is kept.
void LayoutComponent::setPercentWidth(float percent) {
    _percentWidth = percent;
    Node* parent = getOwnerParent();
    if (!parent || !_usingPercentWidth) return;
    Node* owner = getOwner();
    owner->setContentSize(
        Size(parent->getContentSize().width * percent, owner->getContentSize().height));
    refreshHorizontalMargin();
}

void LayoutComponent::setPercentHeight(float percent) {
    _percentHeight = percent;
    Node* parent = getOwnerParent();
    if (!parent || !_usingPercentHeight) return;
    Node* owner = getOwner();
    owner->setContentSize(
        Size(owner->getContentSize().width, parent->getContentSize().height * percent));
    refreshVerticalMargin();
}

void LayoutComponent::setUsingPercentContentSize(bool enabled) {
    setPercentWidthEnabled(enabled);
    setPercentHeightEnabled(enabled);
}

void LayoutComponent::setPercentContentSize(const Vec2& percent) {
    setPercentWidth(percent.x);
    setPercentHeight(percent.y);
}

// ---- refresh

void LayoutComponent::refreshLayout() {
    // An inactive component, or an owner without a parent, leaves the owner as it is.
    if (!_actived) return;
    Node* parent = getOwnerParent();
    if (!parent) return;
    Node* owner = getOwner();
    const Size& parentSize = parent->getContentSize();
    const Vec2& anchor = owner->getAnchorPoint();
    Size size = owner->getContentSize();
    Vec2 position = owner->getPosition();

    // In percent-only mode stretching is dropped on both axes; the edges and margins are still
    // passed on.
    const Axis across{static_cast<Edge>(_horizontalEdge),
                      _leftMargin,
                      _rightMargin,
                      _usingPositionPercentX,
                      _positionPercentX,
                      _usingStretchWidth && !_isPercentOnly,
                      _usingPercentWidth,
                      _percentWidth};
    const Axis up{static_cast<Edge>(_verticalEdge),
                  _bottomMargin,
                  _topMargin,
                  _usingPositionPercentY,
                  _positionPercentY,
                  _usingStretchHeight && !_isPercentOnly,
                  _usingPercentHeight,
                  _percentHeight};
    // Each axis works independently from the owner's current size and position, which stay
    // wherever no policy replaces them.
    across.apply(parentSize.width, anchor.x, size.width, position.x);
    up.apply(parentSize.height, anchor.y, size.height, position.y);

    // The owner is written only after both axes are done.
    owner->setPosition(position);
    owner->setContentSize(size);
    // Runs last, so Helper::doLayout sees the owner's new size and place.
    Helper::doLayout(owner);
}

}  // namespace cocos2d::ui
