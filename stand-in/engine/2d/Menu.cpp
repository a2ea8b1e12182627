/*
 * Lays out a menu's items and turns the touches heard by its swallowing, one-by-one listener into
 * item selection and activation. initWithArray sizes the menu to the window and puts its origin at
 * the window's centre, so every layout places items around (0, 0). _state goes from WAITING to
 * TRACKING_TOUCH on a claimed began and back on ended or cancelled. _selectedItem keeps the
 * touched item until removal, exit, destruction or the next began lets it go. The grid layouts
 * check their counts, measure in a first pass and place items in a second.
 */
#include "2d/Menu.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "2d/MenuItem.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "base/Touch.h"

namespace cocos2d {

namespace {

// The taller (or wider) of the running extent and an item's; a size that is no number is skipped.
float widest(float running, float size) {
    return std::isnan(size) ? running : std::max(running, size);
}

// The count at the index of the list; 0 past its end (the layout stops there).
int count_at(const ValueVector& counts, size_t index) {
    return index < counts.size() ? counts[index].asInt() : 0;
}

// Whether every count the layout reads (those that take up the items, in order) is at least 1. A
// count of 0 or below has no layout: -1 columns would spread a row over an infinite width.
bool counts_usable(const ValueVector& counts, size_t items, const char* layout) {
    // With 3 items, counts [2, 1, 0] stop after the 1 and pass, while [2, 0] reach the 0 and fail,
    // logging position 2.
    size_t placed = 0;
    for (size_t i = 0; i < counts.size() && placed < items; ++i) {
        const int count = counts[i].asInt();
        if (count < 1) {
            log("Menu::%s - count %d at position %zu is below 1; ignored", layout, count, i + 1);
            return false;
        }
        placed += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

// Lets go of the item a finished touch may have left in _selectedItem.
Menu::~Menu() { retain_into<MenuItem>(_selectedItem, nullptr); }

Menu* Menu::create() { return createWithArray(Vector<MenuItem*>()); }

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    auto* menu = new (std::nothrow) Menu();
    if (menu && menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    const Size& size = Director::getInstance()->getWinSize();
    // With the anchor ignored, the position is the menu's origin, so an item at (0, 0) shows at
    // the window's centre.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    setPosition(size.width / 2, size.height / 2);
    int z = 0;
    for (MenuItem* item : items) addChild(item, z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener) return false;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    // Without a dispatcher, the listener is never added and the menu hears no touches, yet init
    // still succeeds.
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    }
    return true;
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding leaves padding only between items. Heights 20 and 30 with padding 5
    // give height 55 and y 27.5. The first item sits at 17.5 and the second at -12.5, spanning
    // 27.5 to -27.5.
    float height = -padding;
    for (Node* child : getChildren()) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2.0f;
    for (Node* child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2.0f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Mirrors the vertical layout along x, placing items left to right from -width/2.
    float width = -padding;
    for (Node* child : getChildren()) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2.0f;
    for (Node* child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2.0f, 0);
        x += w + padding;
    }
}

// Sizes and counts come from scripts (1e30, the largest int): the layouts add them up in doubles,
// cutting the fractions the layout cuts, so nothing overflows.

void Menu::alignItemsInColumnsWithArray(const ValueVector& rows) {
    if (!counts_usable(rows, getChildren().size(), "alignItemsInColumns")) return;
    // First pass: the height of all rows, each as tall as its tallest item, 5 points apart.
    double height = -5;
    size_t row = 0;
    float rowHeight = 0;
    int occupied = 0;
    for (Node* child : getChildren()) {
        if (row >= rows.size()) break;
        rowHeight = widest(rowHeight, child->getContentSize().height);
        if (++occupied >= count_at(rows, row)) {
            height += std::trunc(rowHeight) + 5;
            occupied = 0;
            rowHeight = 0;
            ++row;
        }
    }
    // A last row cut short because the items ran out still adds its height.
    if (occupied > 0) height += std::trunc(rowHeight) + 5;

    // Second pass: each row spreads its items evenly across the window's width.
    const Size& win = Director::getInstance()->getWinSize();
    row = 0;
    rowHeight = 0;
    occupied = 0;
    int columns = 0;
    double w = 0, x = 0, y = std::trunc(height / 2);
    for (Node* child : getChildren()) {
        if (columns == 0) {
            // Items past the last count keep their positions.
            if (row >= rows.size()) break;
            columns = count_at(rows, row);
            // w splits the width into columns + 1 equal gaps, so items sit at w, 2w and so on, and
            // subtracting half the width centres them. A 480-wide window with 2 columns gives w
            // 160 and positions -80 and 80.
            w = win.width / (1.0 + columns);
            x = w;
        }
        rowHeight = widest(rowHeight, child->getContentSize().height);
        child->setPosition(narrowToFloat(x - win.width / 2),
                           narrowToFloat(y - child->getContentSize().height / 2));
        x += w;
        if (++occupied >= columns) {
            y -= std::trunc(rowHeight) + 5;
            occupied = 0;
            columns = 0;
            rowHeight = 0;
            ++row;
        }
    }
}

void Menu::alignItemsInRowsWithArray(const ValueVector& columns) {
    if (!counts_usable(columns, getChildren().size(), "alignItemsInRows")) return;
    // First pass: each column's width (its widest item) and height, and the width of them all.
    std::vector<double> columnWidths;  // whole points, as the layout counts them
    std::vector<double> columnHeights;
    // Starting at -10 for the width and -5 for each column's height counts the gaps only between
    // columns and between items.
    double width = -10;
    double columnHeight = -5;
    size_t column = 0;
    float columnWidth = 0;
    int occupied = 0;
    auto closeColumn = [&] {
        columnWidths.push_back(std::trunc(columnWidth));
        columnHeights.push_back(columnHeight);
        width += std::trunc(columnWidth) + 10;
        occupied = 0;
        columnWidth = 0;
        columnHeight = -5;
        ++column;
    };
    for (Node* child : getChildren()) {
        if (column >= columns.size()) break;
        columnWidth = widest(columnWidth, child->getContentSize().width);
        columnHeight += std::trunc(static_cast<double>(child->getContentSize().height) + 5);
        if (++occupied >= count_at(columns, column)) closeColumn();
    }
    if (occupied > 0) closeColumn();

    // Second pass: each column runs down from its own height, centred on the window's height.
    const Size& win = Director::getInstance()->getWinSize();
    column = 0;
    columnWidth = 0;
    occupied = 0;
    int rows = 0;
    // x starts at the left edge. Each item sits half its column's whole-point width right of x,
    // and x then steps by the column's widest item plus 5.
    double x = std::trunc(-width / 2), y = 0;
    for (Node* child : getChildren()) {
        if (rows == 0) {
            // Stops after the columns the first pass closed; any later items keep their positions.
            if (column >= columnWidths.size()) break;
            rows = count_at(columns, column);
            // Each column starts from its own measured height and steps down by each item's height
            // plus 10.
            y = columnHeights[column];
        }
        columnWidth = widest(columnWidth, child->getContentSize().width);
        child->setPosition(narrowToFloat(x + std::trunc(columnWidths[column] / 2)),
                           narrowToFloat(y - win.height / 2));
        y -= child->getContentSize().height + 10;
        if (++occupied >= rows) {
            x += std::trunc(columnWidth) + 5;
            occupied = 0;
            rows = 0;
            columnWidth = 0;
            ++column;
        }
    }
}

MenuItem* Menu::getItemForTouch(Touch* touch) const {
    const Vec2 location = touch->getLocation();
    const auto& children = getChildren();
    // Walks from the last child back, skipping children that are not MenuItems.
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Rect box = item->rect();
        // Zeroing the origin tests the touch against the item's own size in its node space.
        box.origin = Vec2(0, 0);
        if (box.containsPoint(item->convertToNodeSpace(location))) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A touch during tracking, a hidden or disabled menu, or any hidden ancestor returns false and
    // leaves the touch unclaimed.
    if (_state != State::WAITING || !isVisible() || !_enabled) return false;
    for (Node* c = getParent(); c; c = c->getParent()) {
        if (!c->isVisible()) return false;
    }
    // Replaces any item kept from an earlier touch; a touch on no item keeps nothing and is not
    // claimed.
    retain_into(_selectedItem, getItemForTouch(touch));
    if (!_selectedItem) return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    MenuItem* current = getItemForTouch(touch);
    // Moving within one item, or between empty spots, changes nothing. Moving onto empty space
    // leaves no item, so the end activates nothing.
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    retain_into(_selectedItem, current);
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    retain();  // the item's handler may remove the menu
    // The item stays in _selectedItem after the end until the next began, a removal, exit or
    // destruction.
    if (MenuItem* item = _selectedItem) {
        item->unselected();
        item->activate();
    }
    _state = State::WAITING;
    release();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    if (_selectedItem) _selectedItem->unselected();
    _state = State::WAITING;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // _state stays TRACKING_TOUCH, so the touch's end still returns the menu to WAITING but finds
    // no item to activate.
    if (child && child == _selectedItem) retain_into<MenuItem>(_selectedItem, nullptr);
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    retain_into<MenuItem>(_selectedItem, nullptr);
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // If the tracked touch's end never reaches the menu after it exits, _state would stay
    // TRACKING_TOUCH and onTouchBegan would refuse every later touch.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) _selectedItem->unselected();
        retain_into<MenuItem>(_selectedItem, nullptr);
        _state = State::WAITING;
    }
    Layer::onExit();
}

}  // namespace cocos2d
