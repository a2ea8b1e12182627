#pragma once
// A node that draws its target node and its children through its grid while the grid is active:
// they are drawn into the grid's texture, and the grid's deformed mesh (or tiles) in their place.
// Without an active grid they are drawn plainly. It holds its grid and its target with
// references.

#include "2d/Grid.h"
#include "2d/Node.h"

namespace cocos2d {

class NodeGrid : public Node {
public:
    static NodeGrid* create();
    ~NodeGrid() override;

    GridBase* getGrid() const { return _nodeGrid; }
    void setGrid(GridBase* grid);
    Node* getTarget() const { return _gridTarget; }
    void setTarget(Node* target);

    // A target that holds this node (its parent, the scene, the node itself) draws once: this
    // node is not drawn again inside it.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    GridBase* _nodeGrid = nullptr;  // retained
    Node* _gridTarget = nullptr;    // retained
    // While drawn: the grid drawn through and the target, held.
    GridBase* _drawnGrid = nullptr;
    Node* _drawnTarget = nullptr;
    bool _visiting = false;
    bool _loopLogged = false;
};

}  // namespace cocos2d
