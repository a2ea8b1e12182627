#pragma once
// A table view: a vertical or horizontal scroll view whose container holds cells. The data
// source gives the number of cells, the size of each and the cell of an index; the view asks only
// for the cells that come into sight (on reloadData and on every scroll), moves those that leave
// it to a free list (dequeueCell hands them out again) and tells its table delegate of touched,
// highlighted, unhighlighted and recycled cells. A table view is its own scroll-view delegate and
// forwards its scrolls to the table delegate (its zooms are not told).

#include <set>
#include <sys/types.h>
#include <vector>

#include "base/Vector.h"
#include "extensions/ScrollView.h"

namespace cocos2d::extension {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    TableViewCell() = default;
    // Forgets the index.
    void reset() { _idx = -1; }
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }

private:
    ssize_t _idx = -1;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void onCellTouched(TableView*, TableViewCell*) {}
    virtual void onCellHighlighted(TableView*, TableViewCell*) {}
    virtual void onCellUnhighlighted(TableView*, TableViewCell*) {}
    virtual void onCellWillRecycle(TableView*, TableViewCell*) {}
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeAtIndex(TableView* table, ssize_t) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }
    virtual TableViewCell* cellForIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t cellCount(TableView* table) = 0;
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN = 0, BOTTOM_UP = 1 };

    static TableView* create(TableViewDataSource* dataSource, Size size);
    static TableView* create(TableViewDataSource* dataSource, Size size, Node* container);
    TableView() = default;
    ~TableView() override;

    bool initWithViewSize(Size size, Node* container = nullptr) override;

    TableViewDataSource* getDataSource() { return _dataSource; }
    // A data source or delegate that is an engine object is held while it serves.
    void setDataSource(TableViewDataSource* source);
    TableViewDelegate* getDelegate() { return _tableViewDelegate; }
    void setDelegate(TableViewDelegate* delegate);
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() { return _vordering; }

    void updateCellAtIndex(ssize_t idx);
    void insertCellAtIndex(ssize_t idx);
    void removeCellAtIndex(ssize_t idx);
    void reloadData();
    TableViewCell* dequeueCell();
    TableViewCell* cellAtIndex(ssize_t idx);
    void _updateContentSize();

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView*) override {}

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    // Also lets its pressed cell go (unhighlighted).
    void onExit() override;

private:
    ssize_t cellCount();
    ssize_t indexFromOffset(Vec2 offset);
    ssize_t rawIndexFromOffset(const Vec2& offset);
    Vec2 offsetFromIndex(ssize_t index);
    void updateCellPositions();
    // Tells the delegate, then frees the cell.
    void moveCellOutOfSight(TableViewCell* cell);
    // Takes the cell out of the container and its index out of use, onto the free list.
    void freeCell(TableViewCell* cell);
    void setIndexForCell(ssize_t index, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    void sortUsedCells();
    // The data source's cell for the index; none when its handler laid the table out anew.
    TableViewCell* sourceCell(ssize_t idx);
    // The used cells' indices as they stand now.
    void resetIndices();
    // Sizes the content, then places every used cell at its index.
    void layOutUsedCells();
    // Lets the pressed cell go, unhighlighted.
    void letTouchedCellGo();

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableViewDelegate = nullptr;
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    Direction _oldDirection = Direction::NONE;
    std::set<ssize_t> _indices;
    std::vector<float> _cellsPositions;
    unsigned _positionsPass = 0;  // counts the passes of updateCellPositions
    unsigned _reloads = 0;        // counts the calls of reloadData
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    TableViewCell* _touchedCell = nullptr;  // held
    bool _usedCellsDirty = false;
};

}  // namespace cocos2d::extension
