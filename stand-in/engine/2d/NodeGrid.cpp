#include "2d/NodeGrid.h"

#include <new>

#include "base/RetainInto.h"

namespace cocos2d {

NodeGrid* NodeGrid::create() {
    auto* node = new (std::nothrow) NodeGrid();
    if (node) node->autorelease();
    return node;
}

NodeGrid::~NodeGrid() {
    retain_into<GridBase>(_nodeGrid, nullptr);
    retain_into<Node>(_gridTarget, nullptr);
}

void NodeGrid::setGrid(GridBase* grid) { retain_into(_nodeGrid, grid); }

void NodeGrid::setTarget(Node* target) { retain_into(_gridTarget, target); }

}  // namespace cocos2d
