#include "ui/UILayout.h"

#include <cfloat>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "2d/Layer.h"
#include "2d/StencilClipping.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "ui/UICreate.h"
#include "ui/UILayoutParameter.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UITextures.h"

namespace cocos2d::ui {

Layout::~Layout() {
    if (_backGroundImage) _backGroundImage->release();
    if (_colorRenderer) _colorRenderer->release();
    if (_clippingStencil) _clippingStencil->release();
}

Layout* Layout::create() { return createDefault<Layout>(); }

Ref* Layout::createInstance() { return create(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child))
            supplyTheLayoutParameterLackToChild(widget);
    }
    _doLayoutDirty = true;
}

void Layout::supplyTheLayoutParameterLackToChild(Widget* child) {
    switch (_layoutType) {
        case Type::VERTICAL:
        case Type::HORIZONTAL:
            if (!child->getLayoutParameter(static_cast<int>(LayoutParameter::Type::LINEAR)))
                child->setLayoutParameter(LinearLayoutParameter::create());
            break;
        case Type::RELATIVE:
            if (!child->getLayoutParameter(static_cast<int>(LayoutParameter::Type::RELATIVE)))
                child->setLayoutParameter(RelativeLayoutParameter::create());
            break;
        default:
            break;
    }
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    _doLayoutDirty = true;
    updateBackGroundImageSize();
    if (_colorRenderer) _colorRenderer->setContentSize(_contentSize);
}

void Layout::forceDoLayout() {
    _doLayoutDirty = true;
    doLayout();
}

void Layout::doLayout() {
    if (!_doLayoutDirty) return;
    _doLayoutDirty = false;
    sortAllChildren();  // children are placed in drawing order
    switch (_layoutType) {
        case Type::VERTICAL:
            doLinearLayout(true);
            break;
        case Type::HORIZONTAL:
            doLinearLayout(false);
            break;
        case Type::RELATIVE:
            doRelativeLayout();
            break;
        default:
            break;
    }
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    doLayout();
    if (_clippingEnabled && renderer && HeadlessGLContext::isAnyCurrent()) {
        addClippedVisit(renderer, parentTransform, parentFlags);
    } else {
        Widget::visit(renderer, parentTransform, parentFlags);
    }
}

// What the layout draws (background and children) shows only inside its rectangle: the scissor
// box of its bounds on the target, or the stencil of the rectangle itself (turned and skewed with
// the layout).
void Layout::addClippedVisit(Renderer* renderer, const Mat4& parentTransform,
                             uint32_t parentFlags) {
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    if (_clippingType == ClippingType::SCISSOR) {
        _scissor.queue(renderer, this, Rect(Vec2::ZERO, _contentSize), transform,
                       [&] { Widget::visit(renderer, parentTransform, parentFlags); });
        return;
    }
    _beforeClip.init(_globalZOrder);
    _afterClip.init(_globalZOrder);
    if (!_clippingStencil) {
        _clippingStencil = LayerColor::create(Color4B::WHITE);
        if (!_clippingStencil) return Widget::visit(renderer, parentTransform, parentFlags);
        _clippingStencil->retain();
    }
    _clippingStencil->setContentSize(_contentSize);
    // One group at the layout's global Z, as a clipping node's: the stencil and what the layout
    // draws each sort by their own global Z within a group of their own, inside the clip.
    renderer->pushGroup(_globalZOrder);
    _beforeClip.func = [] { stencilClipBegin(false, 1.0f); };
    renderer->addCommand(&_beforeClip, this);
    renderer->pushGroup(_globalZOrder);
    _clippingStencil->visit(renderer, transform, parentFlags);
    renderer->popGroup();
    _afterStencil.init(_globalZOrder);
    _afterStencil.func = [] { stencilClipAfterStencil(); };
    renderer->addCommand(&_afterStencil, this);
    renderer->pushGroup(_globalZOrder);
    Widget::visit(renderer, parentTransform, parentFlags);
    renderer->popGroup();
    _afterClip.func = [] { stencilClipEnd(); };
    renderer->addCommand(&_afterClip, this);
    renderer->popGroup();
}

namespace {

using Gravity = LinearLayoutParameter::LinearGravity;

std::vector<Widget*> widget_children(const Node* layout) {
    std::vector<Widget*> out;
    for (Node* child : layout->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) out.push_back(widget);
    }
    return out;
}

}  // namespace

// Children stack in drawing order (by z, then as added), each by the size it shows: a scaled
// child takes its scaled room.
void Layout::doLinearLayout(bool vertical) {
    const Size layoutSize = getLayoutSize();
    float boundary = vertical ? layoutSize.height : 0.0f;
    for (Widget* child : widget_children(this)) {
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(
            child->getLayoutParameter(static_cast<int>(LayoutParameter::Type::LINEAR)));
        if (!parameter) continue;
        const Gravity gravity = parameter->getGravity();
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getBoundingBox().size;
        float x = 0, y = 0;
        if (vertical) {
            x = ap.x * cs.width;
            y = boundary - (1.0f - ap.y) * cs.height;
            if (gravity == Gravity::RIGHT) x = layoutSize.width - (1.0f - ap.x) * cs.width;
            if (gravity == Gravity::CENTER_HORIZONTAL)
                x = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x);
        } else {
            x = boundary + ap.x * cs.width;
            y = layoutSize.height - (1.0f - ap.y) * cs.height;
            if (gravity == Gravity::BOTTOM) y = ap.y * cs.height;
            if (gravity == Gravity::CENTER_VERTICAL)
                y = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y);
        }
        const Margin& mg = parameter->getMargin();
        x += mg.left;
        y -= mg.top;
        child->setPosition(x, y);
        boundary =
            vertical ? y - ap.y * cs.height - mg.bottom : x + (1.0f - ap.x) * cs.width + mg.right;
    }
}

namespace {

using Align = RelativeLayoutParameter::RelativeAlign;

RelativeLayoutParameter* relative_parameter_of(const Widget* widget) {
    return dynamic_cast<RelativeLayoutParameter*>(
        widget->getLayoutParameter(static_cast<int>(LayoutParameter::Type::RELATIVE)));
}

// The position of a child by its alignment, before margins; `rel` is the sibling it is placed
// against (for the LOCATION_ alignments).
Vec2 relative_position(Align align, const Widget* child, const Size& layout, const Widget* rel) {
    const Vec2 ap = child->getAnchorPoint();
    const Size cs = child->getContentSize();
    const float leftX = ap.x * cs.width;
    const float centerX = layout.width * 0.5f - cs.width * (0.5f - ap.x);
    const float rightX = layout.width - (1.0f - ap.x) * cs.width;
    const float topY = layout.height - (1.0f - ap.y) * cs.height;
    const float centerY = layout.height * 0.5f - cs.height * (0.5f - ap.y);
    const float bottomY = ap.y * cs.height;
    switch (align) {
        case Align::NONE:
        case Align::PARENT_TOP_LEFT:
            return {leftX, topY};
        case Align::PARENT_TOP_CENTER_HORIZONTAL:
            return {centerX, topY};
        case Align::PARENT_TOP_RIGHT:
            return {rightX, topY};
        case Align::PARENT_LEFT_CENTER_VERTICAL:
            return {leftX, centerY};
        case Align::CENTER_IN_PARENT:
            return {centerX, centerY};
        case Align::PARENT_RIGHT_CENTER_VERTICAL:
            return {rightX, centerY};
        case Align::PARENT_LEFT_BOTTOM:
            return {leftX, bottomY};
        case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
            return {centerX, bottomY};
        case Align::PARENT_RIGHT_BOTTOM:
            return {rightX, bottomY};
        default:
            break;
    }
    if (!rel) return child->getPosition();
    const float l = rel->getLeftBoundary(), r = rel->getRightBoundary();
    const float t = rel->getTopBoundary(), b = rel->getBottomBoundary();
    const Size rs = rel->getContentSize();
    const float alignLeft = l + ap.x * cs.width;
    const float alignRight = r - (1.0f - ap.x) * cs.width;
    const float alignCenterX = l + rs.width * 0.5f + ap.x * cs.width - cs.width * 0.5f;
    const float alignTop = t - (1.0f - ap.y) * cs.height;
    const float alignBottom = b + ap.y * cs.height;
    const float alignCenterY = b + rs.height * 0.5f + ap.y * cs.height - cs.height * 0.5f;
    const float above = t + ap.y * cs.height;
    const float below = b - (1.0f - ap.y) * cs.height;
    const float leftOf = l - (1.0f - ap.x) * cs.width;
    const float rightOf = r + ap.x * cs.width;
    switch (align) {
        case Align::LOCATION_ABOVE_LEFTALIGN:
            return {alignLeft, above};
        case Align::LOCATION_ABOVE_CENTER:
            return {alignCenterX, above};
        case Align::LOCATION_ABOVE_RIGHTALIGN:
            return {alignRight, above};
        case Align::LOCATION_LEFT_OF_TOPALIGN:
            return {leftOf, alignTop};
        case Align::LOCATION_LEFT_OF_CENTER:
            return {leftOf, alignCenterY};
        case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
            return {leftOf, alignBottom};
        case Align::LOCATION_RIGHT_OF_TOPALIGN:
            return {rightOf, alignTop};
        case Align::LOCATION_RIGHT_OF_CENTER:
            return {rightOf, alignCenterY};
        case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
            return {rightOf, alignBottom};
        case Align::LOCATION_BELOW_LEFTALIGN:
            return {alignLeft, below};
        case Align::LOCATION_BELOW_CENTER:
            return {alignCenterX, below};
        default:
            return {alignRight, below};
    }
}

// Margins push a child away from the edge it is aligned to.
Vec2 with_margin(Align align, Vec2 at, const Margin& mg) {
    switch (align) {
        case Align::NONE:
        case Align::PARENT_TOP_LEFT:
            return {at.x + mg.left, at.y - mg.top};
        case Align::PARENT_TOP_CENTER_HORIZONTAL:
            return {at.x, at.y - mg.top};
        case Align::PARENT_TOP_RIGHT:
            return {at.x - mg.right, at.y - mg.top};
        case Align::PARENT_LEFT_CENTER_VERTICAL:
            return {at.x + mg.left, at.y};
        case Align::CENTER_IN_PARENT:
            return at;
        case Align::PARENT_RIGHT_CENTER_VERTICAL:
            return {at.x - mg.right, at.y};
        case Align::PARENT_LEFT_BOTTOM:
            return {at.x + mg.left, at.y + mg.bottom};
        case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
            return {at.x, at.y + mg.bottom};
        case Align::PARENT_RIGHT_BOTTOM:
            return {at.x - mg.right, at.y + mg.bottom};
        case Align::LOCATION_ABOVE_LEFTALIGN:
            return {at.x + mg.left, at.y + mg.bottom};
        case Align::LOCATION_ABOVE_CENTER:
            return {at.x, at.y + mg.bottom};
        case Align::LOCATION_ABOVE_RIGHTALIGN:
            return {at.x - mg.right, at.y + mg.bottom};
        case Align::LOCATION_LEFT_OF_TOPALIGN:
            return {at.x - mg.right, at.y - mg.top};
        case Align::LOCATION_LEFT_OF_CENTER:
            return {at.x - mg.right, at.y};
        case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
            return {at.x - mg.right, at.y + mg.bottom};
        case Align::LOCATION_RIGHT_OF_TOPALIGN:
            return {at.x + mg.left, at.y - mg.top};
        case Align::LOCATION_RIGHT_OF_CENTER:
            return {at.x + mg.left, at.y};
        case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
            return {at.x + mg.left, at.y + mg.bottom};
        case Align::LOCATION_BELOW_LEFTALIGN:
            return {at.x + mg.left, at.y - mg.top};
        case Align::LOCATION_BELOW_CENTER:
            return {at.x, at.y - mg.top};
        default:
            return {at.x - mg.right, at.y - mg.top};
    }
}

}  // namespace

void Layout::doRelativeLayout() {
    const Size layoutSize = getLayoutSize();
    std::vector<Widget*> pending;
    std::unordered_map<std::string, Widget*> named;  // the first child of each relative name
    for (Widget* child : widget_children(this)) {
        RelativeLayoutParameter* parameter = relative_parameter_of(child);
        if (!parameter) continue;
        pending.push_back(child);
        if (!parameter->getRelativeName().empty())
            named.emplace(parameter->getRelativeName(), child);
    }
    // A child placed against a sibling waits until that sibling is placed; a chain that never
    // resolves (a missing name, the child's own name, a cycle) leaves its children where they
    // stand. Where each child goes depends only on its sibling's place, so the children waiting
    // for a sibling are placed as soon as it is (a chain in any order takes one pass).
    std::unordered_set<const Widget*> placed;
    std::unordered_map<const Widget*, std::vector<Widget*>> waiting;  // by the sibling awaited
    auto place = [&](Widget* child, const Widget* rel) {
        RelativeLayoutParameter* parameter = relative_parameter_of(child);
        const Align align = parameter->getAlign();
        const Vec2 at = with_margin(align, relative_position(align, child, layoutSize, rel),
                                    parameter->getMargin());
        child->setPosition(at.x, at.y);
        placed.insert(child);
    };
    std::vector<Widget*> released;
    for (Widget* child : pending) {
        const RelativeLayoutParameter* parameter = relative_parameter_of(child);
        Widget* rel = nullptr;
        if (parameter->getAlign() >= Align::LOCATION_ABOVE_LEFTALIGN) {
            const auto found = named.find(parameter->getRelativeToWidgetName());
            rel = found == named.end() ? nullptr : found->second;
            if (!rel || rel == child) continue;  // nothing to align to: it stays where it stands
            if (!placed.count(rel)) {            // every named sibling is laid out relatively too
                waiting[rel].push_back(child);
                continue;
            }
        }
        place(child, rel);
        released.push_back(child);
        while (!released.empty()) {
            Widget* done = released.back();
            released.pop_back();
            const auto waiters = waiting.find(done);
            if (waiters == waiting.end()) continue;
            const std::vector<Widget*> ready = std::move(waiters->second);
            waiting.erase(waiters);
            for (Widget* next : ready) {
                place(next, done);
                released.push_back(next);
            }
        }
    }
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (_colorType == type) return;
    _colorType = type;
    updateBackGroundColorRenderer();
}

void Layout::setBackGroundColor(const Color3B& color) {
    _color = color;
    updateBackGroundColorRenderer();
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    _startColor = start;
    _endColor = end;
    updateBackGroundColorRenderer();
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _colorOpacity = opacity;
    updateBackGroundColorRenderer();
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _alongVector = vector;
    updateBackGroundColorRenderer();
}

void Layout::updateBackGroundColorRenderer() {
    const bool gradient = _colorType == BackGroundColorType::GRADIENT;
    const bool wanted = _colorType == BackGroundColorType::SOLID || gradient;
    const bool isGradient = dynamic_cast<LayerGradient*>(_colorRenderer) != nullptr;
    if (_colorRenderer && (!wanted || gradient != isGradient)) {
        removeProtectedChild(_colorRenderer);
        _colorRenderer->release();
        _colorRenderer = nullptr;
    }
    if (!wanted) return;
    if (!_colorRenderer) {
        _colorRenderer = gradient ? LayerGradient::create() : LayerColor::create();
        if (!_colorRenderer) return;
        _colorRenderer->retain();
        _colorRenderer->setContentSize(_contentSize);
        addProtectedChild(_colorRenderer, -2, -1);
    }
    if (auto* layer = dynamic_cast<LayerGradient*>(_colorRenderer)) {
        layer->setStartColor(_startColor);
        layer->setEndColor(_endColor);
        layer->setStartOpacity(_colorOpacity);
        layer->setEndOpacity(_colorOpacity);
        layer->setVector(Vec2(_flippedX ? -_alongVector.x : _alongVector.x,
                              _flippedY ? -_alongVector.y : _alongVector.y));
    } else {
        _colorRenderer->setColor(_color);
        _colorRenderer->setOpacity(_colorOpacity);
    }
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) return;
    if (!_backGroundImage) {
        _backGroundImage = Scale9Sprite::create();
        if (!_backGroundImage) return;
        _backGroundImage->retain();
        addProtectedChild(_backGroundImage, -1, -1);
    }
    _backGroundImageFileName = fileName;
    _backGroundImageTexType = texType;
    _backGroundImageTextureSize = loadRendererTexture(_backGroundImage, fileName, texType);
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
    _backGroundImage->setFlippedX(_flippedX);
    _backGroundImage->setFlippedY(_flippedY);
    updateBackGroundImageSize();
}

void Layout::flipsChanged() {
    updateBackGroundColorRenderer();
    if (_backGroundImage) {
        _backGroundImage->setFlippedX(_flippedX);
        _backGroundImage->setFlippedY(_flippedY);
    }
}

// The image stands at the layout's centre, in its own size, or sliced to the layout's size.
void Layout::updateBackGroundImageSize() {
    if (!_backGroundImage) return;
    _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    if (_backGroundImage->getSprite()) {
        fitRenderer(_backGroundImage, _backGroundImageTextureSize, _contentSize,
                    !_backGroundScale9Enabled, _backGroundScale9Enabled);
    }
}

void Layout::removeBackGroundImage() {
    if (!_backGroundImage) return;
    removeProtectedChild(_backGroundImage);
    _backGroundImage->release();
    _backGroundImage = nullptr;
    _backGroundImageFileName.clear();
    _backGroundImageTextureSize = Size::ZERO;
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _backGroundImageCapInsets = capInsets;
    if (_backGroundImage && _backGroundScale9Enabled) _backGroundImage->setCapInsets(capInsets);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    _backGroundScale9Enabled = enabled;
    if (_backGroundImage)
        _backGroundImage->setCapInsets(enabled ? _backGroundImageCapInsets : Rect::ZERO);
    updateBackGroundImageSize();
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    _backGroundImageColor = color;
    if (_backGroundImage) _backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    _backGroundImageOpacity = opacity;
    if (_backGroundImage) _backGroundImage->setOpacity(opacity);
}

namespace {

bool takesFocus(const Widget* w) { return w->isFocusEnabled() && w->isVisible() && w->isEnabled(); }

std::vector<Widget*> focusableChildren(const Layout* layout) {
    std::vector<Widget*> focusable;
    for (Widget* w : widget_children(layout)) {
        if (takesFocus(w)) focusable.push_back(w);
    }
    return focusable;
}

Vec2 worldCentre(const Widget* widget) {
    const Size& size = widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

// The first widget under the layout, depth first, that is no layout.
const Widget* firstNonLayoutWidget(const Layout* layout) {
    for (Widget* w : widget_children(layout)) {
        auto* inner = dynamic_cast<const Layout*>(w);
        if (!inner) return w;
        if (const Widget* found = firstNonLayoutWidget(inner)) return found;
    }
    return nullptr;
}

std::pair<Widget*, float> bestFocusTarget(const std::vector<Widget*>& focusable, const Vec2& from,
                                          bool nearest);

// How far the child lies from the point: a layout that passes the focus on by the nearest (or
// farthest) of its own focusable children.
float focusDistance(Widget* child, const Vec2& from, bool nearest) {
    auto* layout = dynamic_cast<Layout*>(child);
    if (!layout || !layout->isPassFocusToChild()) return worldCentre(child).distance(from);
    return bestFocusTarget(focusableChildren(layout), from, nearest).second;
}

// The widget nearest the point (or farthest from it) and its distance; the first widget, and no
// distance, when none is.
std::pair<Widget*, float> bestFocusTarget(const std::vector<Widget*>& focusable, const Vec2& from,
                                          bool nearest) {
    Widget* found = focusable.empty() ? nullptr : focusable.front();
    float best = nearest ? FLT_MAX : -FLT_MAX;
    for (Widget* w : focusable) {
        const float d = focusDistance(w, from, nearest);
        if (nearest ? d < best : d > best) {
            best = d;
            found = w;
        }
    }
    return {found, best};
}

// The child of the layout the focus enters when it comes from the widget going in the direction:
// the one nearest that widget when the widget lies on the side the move comes from (judged by
// the layout's first widget that is no layout), the farthest when the move wrapped round to it;
// the first child when it comes from nowhere or from the layout itself.
Widget* focusEntry(Layout* layout, const std::vector<Widget*>& focusable,
                   Widget::FocusDirection direction, const Widget* from) {
    if (!from || from == layout) return focusable.front();
    const Vec2 origin = worldCentre(from);
    const Widget* reference = firstNonLayoutWidget(layout);
    const Vec2 entry = worldCentre(reference ? reference : layout);
    bool nearest = true;
    switch (direction) {
        case Widget::FocusDirection::LEFT:
            nearest = origin.x > entry.x;
            break;
        case Widget::FocusDirection::RIGHT:
            nearest = !(origin.x > entry.x);
            break;
        case Widget::FocusDirection::DOWN:
            nearest = origin.y > entry.y;
            break;
        case Widget::FocusDirection::UP:
            nearest = origin.y < entry.y;
            break;
    }
    return bestFocusTarget(focusable, origin, nearest).first;
}

// Where the focus lands when it comes to the widget going in the direction from the focused
// widget: a layout that passes the focus to its children hands it on (see focusEntry); any other
// widget keeps it.
Widget* focusLanding(Widget* widget, Widget::FocusDirection direction, const Widget* from) {
    auto* layout = dynamic_cast<Layout*>(widget);
    if (!layout || !layout->isPassFocusToChild()) return widget;
    const std::vector<Widget*> focusable = focusableChildren(layout);
    if (focusable.empty()) return widget;
    return focusLanding(focusEntry(layout, focusable, direction, from), direction, from);
}

}  // namespace

// Where the focus goes from the child going in the direction, `focused` holding it: along the
// layout's axis to the next widget after the child (by child order) that takes it, round to the
// first (or last) one when the layout loops; otherwise on from this layout in the layout around
// it. Null when the focus has nowhere to go.
Widget* Layout::focusAfter(FocusDirection direction, const Widget* child, const Widget* focused) {
    const bool vertical = _layoutType == Type::VERTICAL;
    const bool horizontal = _layoutType == Type::HORIZONTAL;
    const bool along =
        (vertical && (direction == FocusDirection::UP || direction == FocusDirection::DOWN)) ||
        (horizontal && (direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT));
    if (along) {
        const bool forward =
            direction == FocusDirection::DOWN || direction == FocusDirection::RIGHT;
        const std::vector<Widget*> children = widget_children(this);
        const int count = static_cast<int>(children.size());
        // A child that is not (or no longer) here: the walk starts at the near end.
        int at = forward ? -1 : count;
        for (int i = 0; i < count; ++i) {
            if (children[static_cast<std::size_t>(i)] == child) at = i;
        }
        for (int i = at + (forward ? 1 : -1); i >= 0 && i < count; i += forward ? 1 : -1) {
            Widget* next = children[static_cast<std::size_t>(i)];
            if (takesFocus(next)) return focusLanding(next, direction, focused);
        }
        const std::vector<Widget*> focusable = focusableChildren(this);
        if (_loopFocus && !focusable.empty())
            return focusLanding(forward ? focusable.front() : focusable.back(), direction, focused);
    }
    auto* parent = dynamic_cast<Layout*>(getParent());
    return parent ? parent->focusAfter(direction, this, focused) : nullptr;
}

// A focused layout hands the focus to its first child that takes it when it passes the focus on,
// and otherwise moves it as any focused widget does. Else the focus moves from `current` when that
// holds it (or is a layout on its way). The move is made here: the widgets' flags change and the
// focus listeners hear it.
Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    Widget* next = nullptr;
    if (isFocused()) {
        const std::vector<Widget*> focusable = focusableChildren(this);
        if (_passFocusToChild && !focusable.empty()) {
            next = focusLanding(focusable.front(), direction, this);
        } else if (auto* parent = dynamic_cast<Layout*>(getParent())) {
            next = parent->focusAfter(direction, this, this);
        }
    } else if (current && (current->isFocused() || dynamic_cast<Layout*>(current))) {
        next = focusAfter(direction, current, _focusedWidget);
    }
    if (!next || next == current) return current;
    dispatchFocusEvent(current, next);
    return next;
}

void Layout::copySpecialProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) return;
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    if (!layout->_backGroundImageFileName.empty())
        setBackGroundImage(layout->_backGroundImageFileName, layout->_backGroundImageTexType);
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    setBackGroundImageColor(layout->_backGroundImageColor);
    setBackGroundImageOpacity(layout->_backGroundImageOpacity);
    _colorType = layout->_colorType;
    _color = layout->_color;
    _startColor = layout->_startColor;
    _endColor = layout->_endColor;
    _colorOpacity = layout->_colorOpacity;
    _alongVector = layout->_alongVector;
    updateBackGroundColorRenderer();
    _layoutType = layout->_layoutType;
    _clippingEnabled = layout->_clippingEnabled;
    _clippingType = layout->_clippingType;
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
}

namespace {

template <class Box>
Box* make_box(Layout::Type type, const Size* size) {
    return createWith<Box>([type, size](Box* box) {
        if (!box->Layout::init()) return false;
        box->setLayoutType(type);
        if (size) box->setContentSize(*size);
        return true;
    });
}

}  // namespace

HBox* HBox::create() { return make_box<HBox>(Type::HORIZONTAL, nullptr); }
HBox* HBox::create(const Size& size) { return make_box<HBox>(Type::HORIZONTAL, &size); }
bool HBox::init() {
    if (!Layout::init()) return false;
    setLayoutType(Type::HORIZONTAL);
    return true;
}

VBox* VBox::create() { return make_box<VBox>(Type::VERTICAL, nullptr); }
VBox* VBox::create(const Size& size) { return make_box<VBox>(Type::VERTICAL, &size); }
bool VBox::init() {
    if (!Layout::init()) return false;
    setLayoutType(Type::VERTICAL);
    return true;
}

RelativeBox* RelativeBox::create() { return make_box<RelativeBox>(Type::RELATIVE, nullptr); }
RelativeBox* RelativeBox::create(const Size& size) {
    return make_box<RelativeBox>(Type::RELATIVE, &size);
}
bool RelativeBox::init() {
    if (!Layout::init()) return false;
    setLayoutType(Type::RELATIVE);
    return true;
}

}  // namespace cocos2d::ui
