#include "extensions/TableView.h"

#include <algorithm>
#include <new>

#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "base/Touch.h"

namespace cocos2d::extension {

TableViewCell* TableViewCell::create() {
    auto* cell = new (std::nothrow) TableViewCell();
    if (cell && cell->init()) {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

TableView* TableView::create(TableViewDataSource* dataSource, Size size) {
    return create(dataSource, size, nullptr);
}

TableView* TableView::create(TableViewDataSource* dataSource, Size size, Node* container) {
    auto* table = new (std::nothrow) TableView();
    if (!table || !table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->updateCellPositions();
    table->_updateContentSize();
    return table;
}

TableView::~TableView() {
    ScrollView::setDelegate(nullptr);  // itself, while it is whole
    retain_into<TableViewCell>(_touchedCell, nullptr);
    setDataSource(nullptr);
    setDelegate(nullptr);
}

namespace {

// Holds the new object (when it is an engine object) and gives back the old one.
template <class T>
void hold_table_part(T*& slot, T* value) {
    if (Ref* ref = dynamic_cast<Ref*>(value)) ref->retain();
    if (Ref* old = dynamic_cast<Ref*>(slot)) old->release();
    slot = value;
}

}  // namespace

void TableView::setDataSource(TableViewDataSource* source) { hold_table_part(_dataSource, source); }

void TableView::setDelegate(TableViewDelegate* delegate) {
    hold_table_part(_tableViewDelegate, delegate);
}

bool TableView::initWithViewSize(Size size, Node* container) {
    if (!ScrollView::initWithViewSize(size, container)) return false;
    _cellsUsed.clear();
    _cellsFreed.clear();
    _indices.clear();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    ScrollView::setDelegate(this);
    return true;
}

ssize_t TableView::cellCount() {
    return _dataSource ? std::max<ssize_t>(0, _dataSource->cellCount(this)) : 0;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (_vordering == order) return;
    _vordering = order;
    if (!_cellsUsed.empty()) reloadData();
}

void TableView::reloadData() {
    RetainScope<TableView> hold(this);  // a delegate handler may drop the view
    _oldDirection = Direction::NONE;
    const unsigned reload = ++_reloads;
    const Vector<TableViewCell*> used = _cellsUsed;  // the handlers may change the list
    for (TableViewCell* cell : used) {
        if (_reloads != reload) return;  // a recycle handler reloaded the table: that stands
        if (_cellsUsed.contains(cell)) moveCellOutOfSight(cell);
    }
    if (_reloads != reload) return;
    const Vector<TableViewCell*> added = _cellsUsed;  // by a handler meanwhile
    for (TableViewCell* cell : added) freeCell(cell);
    _indices.clear();
    updateCellPositions();
    _updateContentSize();
    if (cellCount() > 0) scrollViewDidScroll(this);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) {
    if (_indices.find(idx) == _indices.end()) return nullptr;
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIdx() == idx) return cell;
    }
    return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (idx < 0) return;
    RetainScope<TableView> hold(this);  // the data source may drop the view
    const ssize_t count = cellCount();
    if (count == 0 || idx > count - 1) return;
    const unsigned pass = _positionsPass;
    if (TableViewCell* old = cellAtIndex(idx)) moveCellOutOfSight(old);
    if (_positionsPass != pass) return;  // the recycle handler laid the table out anew
    TableViewCell* cell = sourceCell(idx);
    if (!cell) return;
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
}

void TableView::insertCellAtIndex(ssize_t idx) {
    if (idx < 0) return;
    RetainScope<TableView> hold(this);  // the data source may drop the view
    const ssize_t count = cellCount();
    if (count == 0 || idx > count - 1) return;
    // Cells at and after the index move one place on.
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIdx() >= idx) cell->setIdx(cell->getIdx() + 1);
    }
    resetIndices();
    updateCellPositions();
    if (TableViewCell* cell = sourceCell(idx)) {
        cell->setIdx(idx);
        addCellIfNecessary(cell);
    }
    layOutUsedCells();
}

void TableView::removeCellAtIndex(ssize_t idx) {
    if (idx < 0) return;
    RetainScope<TableView> hold(this);  // a delegate handler may drop the view
    const ssize_t count = cellCount();
    if (idx > count) return;  // the data source already counts one fewer (none for the last cell)
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell) return;
    const unsigned pass = _positionsPass;
    moveCellOutOfSight(cell);
    if (_positionsPass != pass) return;  // the recycle handler laid the table out anew
    for (TableViewCell* c : _cellsUsed) {
        if (c->getIdx() > idx) c->setIdx(c->getIdx() - 1);
    }
    resetIndices();
    updateCellPositions();
    layOutUsedCells();
}

TableViewCell* TableView::sourceCell(ssize_t idx) {
    if (!_dataSource) return nullptr;
    const unsigned pass = _positionsPass;
    TableViewCell* cell = _dataSource->cellForIndex(this, idx);
    return _positionsPass == pass ? cell : nullptr;
}

void TableView::resetIndices() {
    _indices.clear();
    for (TableViewCell* cell : _cellsUsed) _indices.insert(cell->getIdx());
    _usedCellsDirty = true;
}

void TableView::layOutUsedCells() {
    _updateContentSize();  // first: cells filled top down stand from the container's top
    const Vector<TableViewCell*> used = _cellsUsed;
    for (TableViewCell* cell : used) setIndexForCell(cell->getIdx(), cell);
}

TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = _cellsFreed.at(0);
    cell->retain();
    cell->autorelease();  // the caller gets it as a created object
    _cellsFreed.erase(0);
    return cell;
}

void TableView::updateCellPositions() {
    // A size handler may reload the table: the positions of the latest pass stand.
    const unsigned pass = ++_positionsPass;
    const ssize_t count = cellCount();
    std::vector<float> positions(static_cast<size_t>(count) + 1, 0.0f);
    float position = 0;
    for (ssize_t i = 0; i < count; ++i) {
        positions[static_cast<size_t>(i)] = position;
        if (!_dataSource) break;
        const Size size = _dataSource->cellSizeAtIndex(this, i);
        if (_positionsPass != pass) return;
        position += _direction == Direction::HORIZONTAL ? size.width : size.height;
    }
    positions[static_cast<size_t>(count)] = position;
    _cellsPositions.swap(positions);
}

void TableView::_updateContentSize() {
    Size size;
    const ssize_t count = cellCount();
    if (count > 0) {
        const float max = _cellsPositions.back();
        size = _direction == Direction::HORIZONTAL ? Size(max, _viewSize.height)
                                                   : Size(_viewSize.width, max);
    }
    setContentSize(size);
    if (_oldDirection != _direction) {
        if (_direction == Direction::HORIZONTAL)
            setContentOffset(Vec2::ZERO);
        else
            setContentOffset(Vec2(0, minContainerOffset().y));
        _oldDirection = _direction;
    }
}

ssize_t TableView::rawIndexFromOffset(const Vec2& offset) {
    const ssize_t count = cellCount();
    if (count <= 0 || _cellsPositions.size() < static_cast<size_t>(count) + 1) return -1;
    const float search = _direction == Direction::HORIZONTAL ? offset.x : offset.y;
    ssize_t low = 0, high = count - 1;
    while (high >= low) {
        const ssize_t index = low + (high - low) / 2;
        const float start = _cellsPositions[static_cast<size_t>(index)];
        const float end = _cellsPositions[static_cast<size_t>(index) + 1];
        if (search >= start && search <= end) return index;
        if (search < start)
            high = index - 1;
        else
            low = index + 1;
    }
    return low <= 0 ? 0 : -1;
}

ssize_t TableView::indexFromOffset(Vec2 offset) {
    const ssize_t maxIdx = cellCount() - 1;
    if (_vordering == VerticalFillOrder::TOP_DOWN && _container)
        offset.y = _container->getContentSize().height - offset.y;
    ssize_t index = rawIndexFromOffset(offset);
    if (index != -1) index = std::max<ssize_t>(0, std::min(index, maxIdx));
    return index;
}

Vec2 TableView::offsetFromIndex(ssize_t index) {
    const float position = _cellsPositions[static_cast<size_t>(index)];
    Vec2 offset = _direction == Direction::HORIZONTAL ? Vec2(position, 0) : Vec2(0, position);
    if (_vordering == VerticalFillOrder::TOP_DOWN && _container) {
        const Size size = _dataSource->cellSizeAtIndex(this, index);
        offset.y = _container->getContentSize().height - offset.y - size.height;
    }
    return offset;
}

void TableView::setIndexForCell(ssize_t index, TableViewCell* cell) {
    if (index < 0 || static_cast<size_t>(index) + 1 >= _cellsPositions.size()) return;
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(index));
    cell->setIdx(index);
}

void TableView::addCellIfNecessary(TableViewCell* cell) {
    if (cell->getParent() != _container) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    if (!_cellsUsed.contains(cell)) _cellsUsed.pushBack(cell);
    _indices.insert(cell->getIdx());
    _usedCellsDirty = true;
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    RetainScope<TableView> hold(this);  // a delegate handler may drop the view
    RetainScope<TableViewCell> held(cell);
    const unsigned pass = _positionsPass;
    if (_tableViewDelegate) _tableViewDelegate->onCellWillRecycle(this, cell);
    // A handler that laid the table out anew has placed or freed the cell already.
    if (_positionsPass == pass && _cellsUsed.contains(cell)) freeCell(cell);
}

void TableView::freeCell(TableViewCell* cell) {
    _cellsFreed.pushBack(cell);
    _indices.erase(cell->getIdx());
    _cellsUsed.eraseObject(cell);
    _usedCellsDirty = true;
    cell->reset();
    if (cell->getParent() == _container) _container->removeChild(cell, true);
}

void TableView::sortUsedCells() {
    if (!_usedCellsDirty) return;
    std::vector<TableViewCell*> cells(_cellsUsed.begin(), _cellsUsed.end());
    std::stable_sort(cells.begin(), cells.end(),
                     [](TableViewCell* a, TableViewCell* b) { return a->getIdx() < b->getIdx(); });
    Vector<TableViewCell*> sorted;
    for (TableViewCell* c : cells) sorted.pushBack(c);
    _cellsUsed = sorted;
    _usedCellsDirty = false;
}

void TableView::scrollViewDidScroll(ScrollView*) {
    RetainScope<TableView> hold(this);  // a delegate handler may drop the view
    const ssize_t count = cellCount();
    if (count == 0 || !_container) return;
    sortUsedCells();
    if (_tableViewDelegate) _tableViewDelegate->scrollViewDidScroll(this);

    const float scaleX = _container->getScaleX(), scaleY = _container->getScaleY();
    Vec2 offset = getContentOffset() * -1;
    const ssize_t maxIdx = std::max<ssize_t>(count - 1, 0);
    if (_vordering == VerticalFillOrder::TOP_DOWN) offset.y += _viewSize.height / scaleY;
    ssize_t startIdx = indexFromOffset(offset);
    if (startIdx == -1) startIdx = count - 1;
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y -= _viewSize.height / scaleY;
    else
        offset.y += _viewSize.height / scaleY;
    offset.x += _viewSize.width / scaleX;
    ssize_t endIdx = indexFromOffset(offset);
    if (endIdx == -1) endIdx = count - 1;

    // Cells before the window, then after it, leave sight; a handler that lays the table out
    // anew meanwhile has filled it already.
    const unsigned pass = _positionsPass;
    while (!_cellsUsed.empty() && _cellsUsed.at(0)->getIdx() < startIdx) {
        moveCellOutOfSight(_cellsUsed.at(0));
        if (_positionsPass != pass) return;
    }
    while (!_cellsUsed.empty()) {
        TableViewCell* last = _cellsUsed.at(_cellsUsed.size() - 1);
        if (last->getIdx() <= maxIdx && last->getIdx() <= endIdx) break;
        moveCellOutOfSight(last);
        if (_positionsPass != pass) return;
    }
    for (ssize_t i = startIdx; i <= endIdx && _positionsPass == pass; ++i) {
        if (_indices.find(i) == _indices.end()) updateCellAtIndex(i);
    }
}

// Taken from the view before the handler runs: a handler that removes the view must not find it
// pressed still (leaving the scene lets a pressed cell go).
void TableView::letTouchedCellGo() {
    TableViewCell* cell = _touchedCell;
    if (!cell) return;
    _touchedCell = nullptr;  // its reference is now this function's
    if (_tableViewDelegate) _tableViewDelegate->onCellUnhighlighted(this, cell);
    cell->release();
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    RetainScope<TableView> hold(this);  // a delegate handler may drop the view
    if (!isVisible()) return false;
    const bool touched = ScrollView::onTouchBegan(touch, event);
    if (touched && _touches.size() == 1) {
        const Vec2 point = _container->convertTouchToNodeSpace(touch);
        const ssize_t index = indexFromOffset(point);
        TableViewCell* cell = index == -1 ? nullptr : cellAtIndex(index);
        retain_into(_touchedCell, cell);
        if (_touchedCell && _tableViewDelegate)
            _tableViewDelegate->onCellHighlighted(this, _touchedCell);
    } else {
        letTouchedCellGo();
    }
    return touched;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    RetainScope<TableView> hold(this);  // a delegate handler may drop the view
    ScrollView::onTouchMoved(touch, event);
    if (isTouchMoved()) letTouchedCellGo();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    RetainScope<TableView> hold(this);     // a delegate handler may drop the view
    if (!isVisible()) letTouchedCellGo();  // hidden meanwhile: the cell is let go untouched
    if (TableViewCell* cell = _touchedCell) {
        _touchedCell = nullptr;  // its reference is now this function's
        // The view's rectangle on screen, as for the touch's start (scaled with the view).
        if (getViewRect().containsPoint(touch->getLocation()) && _tableViewDelegate) {
            _tableViewDelegate->onCellUnhighlighted(this, cell);
            _tableViewDelegate->onCellTouched(this, cell);
        }
        cell->release();
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onExit() {
    RetainForCallers<TableView> hold(this);  // a delegate handler may drop the view
    ScrollView::onExit();
    letTouchedCellGo();
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    RetainScope<TableView> hold(this);  // a delegate handler may drop the view
    ScrollView::onTouchCancelled(touch, event);
    letTouchedCellGo();
}

}  // namespace cocos2d::extension
