#pragma once
// A scroll view: a window of viewSize onto a container node that a touch drags (along the view's
// direction), that keeps moving after the touch with a decaying speed, and that bounces back
// into its bounds. Every change of the container's offset tells the delegate
// (scrollViewDidScroll), every change of its scale too (scrollViewDidZoom). The view's content
// size is its container's; the view itself measures viewSize.

#include <vector>

#include "2d/ActionTween.h"
#include "2d/Layer.h"
#include "renderer/ScissorClip.h"

namespace cocos2d {
class EventListenerTouchOneByOne;

namespace extension {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    static ScrollView* create();
    static ScrollView* create(Size size, Node* container = nullptr);
    ScrollView() = default;
    ~ScrollView() override;

    bool init() override;
    virtual bool initWithViewSize(Size size, Node* container = nullptr);

    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset();
    void setContentOffsetInDuration(Vec2 offset, float dt);
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    float getZoomScale();
    void setZoomScaleInDuration(float scale, float dt);
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    Vec2 minContainerOffset();
    Vec2 maxContainerOffset();
    bool isNodeVisible(Node* node);
    void pause(Ref* sender);
    void resume(Ref* sender);
    void updateInset();
    bool hasVisibleParents() const;

    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    Size getViewSize() const { return _viewSize; }
    void setViewSize(Size size);
    Node* getContainer() { return _container; }
    void setContainer(Node* container);
    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction direction) { _direction = direction; }
    ScrollViewDelegate* getDelegate() { return _delegate; }
    // A delegate that is an engine object (other than the view itself) is held while it serves.
    void setDelegate(ScrollViewDelegate* delegate);
    bool isClippingToBounds() { return _clippingToBounds; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    bool isTouchEnabled() const;
    void setTouchEnabled(bool enabled);
    // The view's rectangle in world space.
    Rect getViewRect();

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A view leaving the scene forgets its touches down: their ends never reach it.
    void onExit() override;

    // The content size is the container's (the node's own size follows it).
    void setContentSize(const Size& size) override;
    using Layer::addChild;
    // Children go into the container.
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    // While clipping to bounds (the default) only what lies in the view's rectangle shows.
    using Layer::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateTweenAction(float value, const std::string& key) override;

protected:
    // Moves the container back inside its bounds.
    void relocateContainer(bool animated);
    void deaccelerateScrolling();
    // Runs scrollFrame every frame until the fling or the animated scroll ends.
    void startFrames();
    void scrollFrame();
    // The distance of the first two touches in the container's space.
    float touchesDistance();

    Node* _container = nullptr;  // a child, held
    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    bool _touchMoved = false;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    bool _deaccelerating = false;
    bool _animatedScroll = false;
    bool _animatedZoom = false;
    float _minScale = 1;
    float _maxScale = 1;
    Vec2 _touchPoint;
    Vec2 _scrollDistance;
    float _touchLength = 0;  // the distance of a pinch's touches when it began
    Vec2 _maxInset;
    Vec2 _minInset;
    Size _viewSize;
    std::vector<Touch*> _touches;
    EventListenerTouchOneByOne* _scrollListener = nullptr;  // held while touch is on
    ScissorClip _clip;
};

}  // namespace extension
}  // namespace cocos2d
