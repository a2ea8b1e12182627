#include "2d/NodeGrid.h"

#include <cstddef>
#include <new>

#include "base/FlagScope.h"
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
    retain_into<Node>(_gridTarget, nullptr);
}

void NodeGrid::setGrid(GridBase* grid) { retain_into(_nodeGrid, grid); }

void NodeGrid::setTarget(Node* target) { retain_into(_gridTarget, target); }

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !renderer) return;
    // Without an active grid or a target it draws as any node: a chain of them nested as deep as
    // scripts nest nodes takes no more native stack than a chain of nodes.
    if (!_gridTarget && !(_nodeGrid && _nodeGrid->isActive())) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (_visiting) {
        if (!_loopLogged) log("NodeGrid: its target holds the node grid; it is not drawn again");
        _loopLogged = true;
        return;
    }
    FlagScope visiting(_visiting);  // marks the grid as being drawn
    // Held while drawn: a draw handler may drop them.
    GridBase* grid = _nodeGrid && _nodeGrid->isActive() ? _nodeGrid : nullptr;
    Node* target = _gridTarget;
    for (Ref* held : {static_cast<Ref*>(grid), static_cast<Ref*>(target)})
        if (held) held->retain();
    if (grid) grid->beforeDraw();
    sortAllChildren();
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    const uint32_t flags = processParentFlags(parentFlags);
    if (target) target->visit(renderer, transform, flags);
    const Vector<Node*> children = _children;
    std::size_t i = 0;
    for (; i < static_cast<std::size_t>(children.size()) && children.at(i)->getLocalZOrder() < 0;
         ++i)
        children.at(i)->visit(renderer, transform, flags);
    draw(renderer, transform, flags);
    for (; i < static_cast<std::size_t>(children.size()); ++i)
        children.at(i)->visit(renderer, transform, flags);
    if (grid) grid->afterDraw(this);
    for (Ref* held : {static_cast<Ref*>(grid), static_cast<Ref*>(target)})
        if (held) held->release();
}

}  // namespace cocos2d
