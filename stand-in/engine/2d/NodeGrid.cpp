#include "2d/NodeGrid.h"

#include <new>

#include "2d/NodeGraph.h"
#include "base/Log.h"
#include "base/RetainInto.h"

namespace cocos2d {

NodeGrid* NodeGrid::create() {
    auto* node = new (std::nothrow) NodeGrid();
    if (node) node->autorelease();
    return node;
}

NodeGrid::~NodeGrid() {
    retain_into<GridBase>(_nodeGrid, nullptr);
    release_after_destructors(_gridTarget);  // a chain of targets goes without recursion
    _gridTarget = nullptr;
}

void NodeGrid::setGrid(GridBase* grid) { retain_into(_nodeGrid, grid); }

void NodeGrid::setTarget(Node* target) { retain_into(_gridTarget, target); }

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !renderer) return;
    // Without an active grid or a target it draws as any node.
    if (!_gridTarget && !(_nodeGrid && _nodeGrid->isActive())) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (_visiting) {
        if (!_loopLogged) log("NodeGrid: its target holds the node grid; it is not drawn again");
        _loopLogged = true;
        return;
    }
    // The grid takes what the target and the children draw, and draws it in their place; a chain
    // of node grids nested as deep as scripts nest nodes takes no more native stack than a chain
    // of nodes.
    const auto open = [](Node* node) {
        auto* self = static_cast<NodeGrid*>(node);
        self->_visiting = true;  // marks the grid as being drawn
        // Held while drawn: a draw handler may drop them.
        self->_drawnGrid =
            self->_nodeGrid && self->_nodeGrid->isActive() ? self->_nodeGrid : nullptr;
        self->_drawnTarget = self->_gridTarget;
        for (Ref* held :
             {static_cast<Ref*>(self->_drawnGrid), static_cast<Ref*>(self->_drawnTarget)})
            if (held) held->retain();
        if (self->_drawnGrid) self->_drawnGrid->beforeDraw();
    };
    const auto close = [](Node* node) {
        auto* self = static_cast<NodeGrid*>(node);
        GridBase* grid = self->_drawnGrid;
        Node* target = self->_drawnTarget;
        self->_drawnGrid = nullptr;
        self->_drawnTarget = nullptr;
        if (grid) grid->afterDraw(self);
        for (Ref* held : {static_cast<Ref*>(grid), static_cast<Ref*>(target)})
            if (held) held->release();
        self->_visiting = false;
    };
    visitBracketed(renderer, parentTransform, parentFlags, {open, close, _gridTarget});
}

}  // namespace cocos2d
