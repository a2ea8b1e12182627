#pragma once
// A node that draws its children (or its target node) through a grid that grid effects deform.
// It holds its grid and its target with references.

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

private:
    GridBase* _nodeGrid = nullptr;  // retained
    Node* _gridTarget = nullptr;    // retained
};

}  // namespace cocos2d
