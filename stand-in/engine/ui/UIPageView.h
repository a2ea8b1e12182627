#pragma once
// Pages side by side, one shown at a time. A drag moves them (never showing space before the first
// page or after the last); a release beyond the scroll threshold (half the view's width, or the
// custom threshold) turns to the next or previous page, anything less returns to the current one.
// Touches on the pages' widgets drag the pages too while the view's touch is on. A turn
// (scrollToPage to an existing page included) sets the current index at once and slides the pages
// over the next frames, at a speed that covers the distance in 0.2 s; the event listener hears
// TURNING when they arrive.

#include "base/Vector.h"
#include "ui/UILayout.h"

namespace cocos2d::ui {

class PageView : public Layout {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    PageView() = default;
    static PageView* create();
    static Ref* createInstance();
    bool init() override;

    void addWidgetToPage(Widget* widget, ssize_t pageIdx, bool forceCreate);
    void addPage(Layout* page);
    void insertPage(Layout* page, int idx);
    void removePage(Layout* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    void scrollToPage(ssize_t idx);
    ssize_t getCurPageIndex() const { return _curPageIdx; }
    Layout* getPage(ssize_t index) const;
    const Vector<Layout*>& getPages() const { return _pages; }
    // Setting a threshold puts it to use.
    void setCustomScrollThreshold(float threshold) {
        _customScrollThreshold = threshold;
        _usingCustomScrollThreshold = true;
    }
    float getCustomScrollThreshold() const { return _customScrollThreshold; }
    void setUsingCustomScrollThreshold(bool flag) { _usingCustomScrollThreshold = flag; }
    bool isUsingCustomScrollThreshold() const { return _usingCustomScrollThreshold; }
    void addEventListener(const ccPageViewCallback& callback) { _pageViewCallback = callback; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void onEnter() override;
    Widget* createCloneInstance() override { return PageView::create(); }

protected:
    void onSizeChanged() override;
    void copySpecialProperties(Widget* model) override;
    // The pages are copied with the view's properties.
    void copyClonedWidgetChildren(Widget*) override {}
    bool canTakePage(Layout* page) const;
    void placePages();
    void dragBy(float offset);
    void releaseDrag();
    void turningEvent();

    Vector<Layout*> _pages;
    ssize_t _curPageIdx = 0;  // 0 also while there is no page
    float _dragOffset = 0;    // where the current page stands
    bool _autoScrolling = false;
    float _autoScrollSpeed = 0;
    float _customScrollThreshold = 0;
    bool _usingCustomScrollThreshold = false;
    float _childFocusCancelOffset = 5.0f;
    ccPageViewCallback _pageViewCallback;
};

}  // namespace cocos2d::ui
