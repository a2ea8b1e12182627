/*
 * Shows widget children as an ordered list inside a scroll view. _items mirrors the widget
 * children in list order: the addChild overloads append, insertCustomItem places an item at an
 * index, and removeChild erases it while keeping the selected index on the same item. Changes only
 * set _refreshViewDirty. doLayout then renumbers z orders, gives each item a linear parameter
 * carrying the list's gravity and margin, sizes the inner container to the items and gaps, and
 * lays the container out. Touches on an item set the selected index and report start or end to the
 * list callback.
 */
#include "ui/UIListView.h"

#include <algorithm>

#include "base/RetainInto.h"
#include "ui/UICreate.h"
#include "ui/UILayoutParameter.h"

namespace cocos2d::ui {

// Releases the reference held through setItemModel.
ListView::~ListView() {
    if (_model) _model->release();
}

ListView* ListView::create() { return createDefault<ListView>(); }

Ref* ListView::createInstance() { return create(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

// A null model is ignored, so the previous model stays.
void ListView::setItemModel(Widget* model) {
    if (!model) return;
    cocos2d::retain_into(_model, model);
}

void ListView::pushBackDefaultItem() {
    if (!_model) return;
    // Each default item is a fresh clone of the model; without a model, or if cloning fails,
    // nothing is added.
    Widget* item = _model->clone();
    if (!item) return;
    remedyLayoutParameter(item);
    // addChild records the item in _items.
    addChild(item);
    _refreshViewDirty = true;
}

void ListView::insertDefaultItem(ssize_t index) {
    if (!_model) return;
    if (Widget* item = _model->clone()) insertCustomItem(item, index);
}

// An item shown elsewhere, or that is the list itself or holds it, is refused, as is every item
// while the list has no container to show them (made by new).
bool ListView::canTakeItem(Widget* item) const {
    return item && _innerContainer && !item->getParent() && !item->isSelfOrAncestorOf(this);
}

void ListView::pushBackCustomItem(Widget* item) {
    if (!canTakeItem(item)) return;
    remedyLayoutParameter(item);
    addChild(item);
    _refreshViewDirty = true;
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!canTakeItem(item)) return;
    // The index is clamped into 0..size, so -5 inserts at the front, and 100 in a list of 3
    // inserts at the end.
    const auto at = static_cast<std::size_t>(
        std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(_items.size())));
    // A selection at or after the slot moves up one so it stays on the same item; -1 (no
    // selection) never does, since the slot is at least 0.
    if (_curSelectedIndex >= static_cast<ssize_t>(at)) ++_curSelectedIndex;  // the same item
    _items.insert(at, item);
    // Calls ScrollView::addChild directly because the item is already in _items;
    // ListView::addChild would append it a second time.
    ScrollView::addChild(item, item->getLocalZOrder(), item->getName());
    remedyLayoutParameter(item);
    _refreshViewDirty = true;
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    auto* widget = dynamic_cast<Widget*>(child);
    // Read before adding: only a child that had no parent and then got one is recorded, so an add
    // that fails leaves _items alone.
    const bool adopt = child && !child->getParent();
    ScrollView::addChild(child, localZOrder, tag);
    if (widget && adopt && widget->getParent()) {
        _items.pushBack(widget);
        _refreshViewDirty = true;
    }
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    auto* widget = dynamic_cast<Widget*>(child);
    const bool adopt = child && !child->getParent();
    ScrollView::addChild(child, localZOrder, name);
    if (widget && adopt && widget->getParent()) {
        _items.pushBack(widget);
        _refreshViewDirty = true;
    }
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        // The selection follows its item, and goes with it.
        if (const ssize_t index = getIndex(widget); index >= 0) {
            // Example: with item 2 selected, removing item 1 makes the selection 1, removing item
            // 2 clears it to -1, and removing item 3 leaves it at 2.
            if (_curSelectedIndex >= index)
                _curSelectedIndex = _curSelectedIndex == index ? -1 : _curSelectedIndex - 1;
            _items.erase(static_cast<std::size_t>(index));
        }
    }
    ScrollView::removeChild(child, cleanup);
    _refreshViewDirty = true;
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _items.clear();
    _curSelectedIndex = -1;
    _refreshViewDirty = true;
}

// On an empty list the index is -1, which getItem turns into null, so nothing is removed.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(_items.size()) - 1); }

void ListView::removeItem(ssize_t index) {
    if (Widget* item = getItem(index)) removeChild(item, true);
}

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(_items.size())) return nullptr;
    return _items.at(static_cast<std::size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const {
    if (!item) return -1;
    return static_cast<ssize_t>(_items.getIndex(item));
}

void ListView::setGravity(Gravity gravity) {
    if (_gravity == gravity) return;
    _gravity = gravity;
    _refreshViewDirty = true;
}

void ListView::setItemsMargin(float margin) {
    if (_itemsMargin == margin) return;
    _itemsMargin = margin;
    _refreshViewDirty = true;
}

void ListView::setDirection(Direction direction) {
    // NONE and BOTH set no layout type and are ignored, so the list scrolls along one axis.
    if (direction == Direction::VERTICAL) setLayoutType(Type::VERTICAL);
    if (direction == Direction::HORIZONTAL) setLayoutType(Type::HORIZONTAL);
    if (direction == Direction::NONE || direction == Direction::BOTH) return;
    ScrollView::setDirection(direction);
    _refreshViewDirty = true;
}

// Each item gets a linear parameter with the list's gravity and the items margin before it.
void ListView::remedyLayoutParameter(Widget* item) {
    // An existing linear parameter is reused; otherwise a new one is made and attached, and the
    // item is left as it is if making one fails.
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(
        item->getLayoutParameter(static_cast<int>(LayoutParameter::Type::LINEAR)));
    if (!parameter) {
        parameter = LinearLayoutParameter::create();
        if (!parameter) return;
        item->setLayoutParameter(parameter);
    }
    using LG = LinearLayoutParameter::LinearGravity;
    // The first item has no margin before it (a look at the front: a search would make adding n
    // items cost n^2).
    const bool first = !_items.empty() && _items.front() == item;
    if (_direction == Direction::VERTICAL) {
        // Only gravities across the scroll axis are applied; any other gravity leaves the
        // parameter's gravity as it was.
        if (_gravity == Gravity::LEFT) parameter->setGravity(LG::LEFT);
        if (_gravity == Gravity::RIGHT) parameter->setGravity(LG::RIGHT);
        if (_gravity == Gravity::CENTER_HORIZONTAL) parameter->setGravity(LG::CENTER_HORIZONTAL);
        // The margin before an item is on its top in a vertical list and on its left in a
        // horizontal one.
        parameter->setMargin(first ? Margin() : Margin(0, _itemsMargin, 0, 0));
    } else {
        if (_gravity == Gravity::TOP) parameter->setGravity(LG::TOP);
        if (_gravity == Gravity::BOTTOM) parameter->setGravity(LG::BOTTOM);
        if (_gravity == Gravity::CENTER_VERTICAL) parameter->setGravity(LG::CENTER_VERTICAL);
        parameter->setMargin(first ? Margin() : Margin(_itemsMargin, 0, 0, 0));
    }
}

void ListView::updateInnerContainerSize() {
    // Example: items 40, 50 and 60 tall with a margin of 10 give 2 gaps of 10 and a length of 170.
    const float gaps = _items.empty() ? 0.0f : _itemsMargin * static_cast<float>(_items.size() - 1);
    float length = gaps;
    // Each item takes the room it shows, as the layout places it (a scaled item its scaled size).
    for (Widget* item : _items) {
        const Size shown = item->getBoundingBox().size;
        length += _direction == Direction::VERTICAL ? shown.height : shown.width;
    }
    if (_direction == Direction::VERTICAL) {
        // The container keeps the list's own width and takes the summed length.
        setInnerContainerSize(Size(_contentSize.width, length));
    } else {
        setInnerContainerSize(Size(length, _contentSize.height));
    }
}

// A resized list fits its container to its new size when it next lays out.
void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    _refreshViewDirty = true;
}

// Marks the list dirty first, so the full pass runs even if nothing else changed.
void ListView::refreshView() {
    _refreshViewDirty = true;
    doLayout();
}

void ListView::doLayout() {
    Layout::doLayout();
    // Layout::doLayout runs on every call; the list's own pass runs only while the list is dirty.
    if (!_refreshViewDirty) return;
    _refreshViewDirty = false;
    int order = 0;
    for (Widget* item : _items) {
        // Z orders follow list order, starting at 0.
        item->setLocalZOrder(order++);
        remedyLayoutParameter(item);
    }
    // Sizing comes after the parameters are set and before the container lays the items out, so
    // the items are placed in a container of the summed length.
    updateInnerContainerSize();
    if (_innerContainer) _innerContainer->forceDoLayout();
}

void ListView::forceDoLayout() {
    _refreshViewDirty = true;
    ScrollView::forceDoLayout();
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(event, sender, touch);
    // Only a touch that goes down or ends selects: a cancelled one ends no selection.
    if (!_touchEnabled || event == TouchEventType::MOVED || event == TouchEventType::CANCELED)
        return;
    // Climbs from the touched widget to the ancestor that sits directly in the container, which is
    // the item; a touch outside any item leaves the selection alone.
    for (Widget* up = sender; up; up = dynamic_cast<Widget*>(up->getParent())) {
        if (up->getParent() == _innerContainer) {
            _curSelectedIndex = getIndex(up);
            break;
        }
    }
    if (!sender->isHighlighted() || !_listViewCallback) return;
    // Holds a reference across the callback so the list outlives it, even if the callback drops
    // the list.
    retain();
    // Only BEGAN and ENDED reach here, so ENDED is reported as ON_SELECTED_ITEM_END.
    _listViewCallback(this, event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START
                                                           : EventType::ON_SELECTED_ITEM_END);
    release();
}

void ListView::copySpecialProperties(Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* list = dynamic_cast<ListView*>(model);
    if (!list) return;
    // The items come in under the list's gravity, as they stand in the model.
    _gravity = list->_gravity;
    _itemsMargin = list->_itemsMargin;
    for (Widget* item : list->_items) {
        // Each item is cloned and added as this list's own, taking its parameters from the gravity
        // and margin copied just above.
        if (Widget* copy = item->clone()) pushBackCustomItem(copy);
    }
    // The model object itself is held, not cloned, so both lists share it.
    setItemModel(list->_model);
    _listViewCallback = list->_listViewCallback;
    _refreshViewDirty = true;
}

}  // namespace cocos2d::ui
