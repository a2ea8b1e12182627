#include "ui/UIPageView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Touch.h"
#include "ui/UICreate.h"

namespace cocos2d::ui {

PageView* PageView::create() { return createDefault<PageView>(); }

Ref* PageView::createInstance() { return create(); }

bool PageView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::addWidgetToPage(Widget* widget, ssize_t pageIdx, bool forceCreate) {
    if (!widget || pageIdx < 0) return;
    if (pageIdx < static_cast<ssize_t>(_pages.size())) {
        _pages.at(static_cast<std::size_t>(pageIdx))->addChild(widget);
        return;
    }
    if (!forceCreate) return;
    Layout* page = Layout::create();
    if (!page) return;
    page->addChild(widget);
    addPage(page);
}

// A page shown elsewhere, or that is the view itself or holds it, is refused.
bool PageView::canTakePage(Layout* page) const {
    return page && !_pages.contains(page) && !page->getParent() && !page->isSelfOrAncestorOf(this);
}

void PageView::addPage(Layout* page) {
    if (!canTakePage(page)) return;
    page->setContentSize(_contentSize);
    _pages.pushBack(page);
    addChild(page);
    placePages();
}

void PageView::insertPage(Layout* page, int idx) {
    if (idx < 0 || !canTakePage(page)) return;
    if (idx >= static_cast<int>(_pages.size())) {
        addPage(page);
        return;
    }
    page->setContentSize(_contentSize);
    _pages.insert(static_cast<std::size_t>(idx), page);
    addChild(page);
    placePages();
}

void PageView::removePage(Layout* page) {
    if (!page || !_pages.contains(page)) return;
    removeChild(page);
    _pages.eraseObject(page);
    const auto count = static_cast<ssize_t>(_pages.size());
    if (_curPageIdx >= count) _curPageIdx = std::max<ssize_t>(count - 1, 0);
    placePages();
}

void PageView::removePageAtIndex(ssize_t index) {
    if (Layout* page = getPage(index)) removePage(page);
}

// The pages' exit handlers may add pages: those stay, the ones there before go.
void PageView::removeAllPages() {
    const Vector<Layout*> pages = std::move(_pages);
    _curPageIdx = 0;
    _dragOffset = 0;
    _autoScrolling = false;
    for (Layout* page : pages) removeChild(page);
}

Layout* PageView::getPage(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(_pages.size())) return nullptr;
    return _pages.at(static_cast<std::size_t>(index));
}

namespace {
constexpr float kPageTurnTime = 0.2f;
}  // namespace

// The pages keep where they stand and slide from there to the new current page; an index beyond
// the pages changes nothing.
void PageView::scrollToPage(ssize_t idx) {
    if (idx < 0 || idx >= static_cast<ssize_t>(_pages.size())) return;
    _dragOffset += static_cast<float>(idx - _curPageIdx) * _contentSize.width;
    _curPageIdx = idx;
    _autoScrolling = true;
    _autoScrollSpeed = std::abs(_dragOffset) / kPageTurnTime;
}

void PageView::onEnter() {
    Layout::onEnter();
    scheduleUpdate();
}

void PageView::update(float dt) {
    if (!_autoScrolling) return;
    const float step = _autoScrollSpeed * dt;
    if (std::abs(_dragOffset) <= step) {
        _dragOffset = 0;
        _autoScrolling = false;
    } else {
        _dragOffset += _dragOffset > 0 ? -step : step;
    }
    placePages();
    if (!_autoScrolling) turningEvent();
}

void PageView::turningEvent() {
    if (!_pageViewCallback) return;
    retain();
    _pageViewCallback(this, EventType::TURNING);
    release();
}

// Page i stands (i - current) widths to the right of the current page.
void PageView::placePages() {
    const float width = _contentSize.width;
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(_curPageIdx)) * width;
        _pages.at(i)->setPosition(x + _dragOffset, 0);
    }
}

// The first page never moves right of the view's left edge, nor the last left of it.
void PageView::dragBy(float offset) {
    if (_pages.empty()) return;
    const float width = _contentSize.width;
    const auto before = static_cast<float>(_curPageIdx);
    const auto after = static_cast<float>(static_cast<ssize_t>(_pages.size()) - 1 - _curPageIdx);
    _dragOffset = std::clamp(_dragOffset + offset, -after * width, before * width);
    placePages();
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    for (Layout* page : _pages) page->setContentSize(_contentSize);
    placePages();
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    const bool pass = Layout::onTouchBegan(touch, event);
    if (pass) _autoScrolling = false;
    return pass;
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    dragBy(touch->getDelta().x);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    releaseDrag();
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    releaseDrag();
}

// Past the threshold the next (or previous) page comes in; short of it, or with no page on that
// side, the current one slides back.
void PageView::releaseDrag() {
    if (_pages.empty() || _dragOffset == 0 || _autoScrolling) return;
    const float threshold =
        _usingCustomScrollThreshold ? _customScrollThreshold : _contentSize.width / 2.0f;
    ssize_t target = _curPageIdx;
    if (_dragOffset <= -threshold) ++target;
    if (_dragOffset >= threshold) --target;
    const ssize_t last = static_cast<ssize_t>(_pages.size()) - 1;
    scrollToPage(std::clamp<ssize_t>(target, 0, last));
}

// A view whose touch is off does not turn for its children's touches; it passes them on.
void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    switch (event) {
        case TouchEventType::BEGAN:
            _autoScrolling = false;
            break;
        case TouchEventType::MOVED:
            // A child's press that wanders a few points across stays a press; beyond, the pages
            // move.
            if (std::abs(sender->getTouchBeganPosition().x - touch->getLocation().x) >
                _childFocusCancelOffset) {
                sender->setHighlighted(false);
                dragBy(touch->getDelta().x);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            releaseDrag();
            break;
    }
}

void PageView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<PageView*>(model);
    if (!view) return;
    for (Layout* page : view->_pages) {
        if (auto* copy = dynamic_cast<Layout*>(page->clone())) addPage(copy);
    }
    _customScrollThreshold = view->_customScrollThreshold;
    _usingCustomScrollThreshold = view->_usingCustomScrollThreshold;
    _pageViewCallback = view->_pageViewCallback;
}

}  // namespace cocos2d::ui
