#pragma once
// A node with a second child list, the protected children: held, ordered by local z order and
// arrival, visited (between the plain children of either sign) and carried through enter / exit /
// cleanup like the plain children, but out of reach of the plain child functions. They live as long
// as the node holds them and leave with it.

#include "2d/Node.h"

namespace cocos2d {

class ProtectedNode : public Node {
public:
    static ProtectedNode* create();
    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    // A null child, one that has a parent already, or the node itself or one of its ancestors
    // is refused (logged, nothing changes).
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    Node* getProtectedChildByTag(int tag) const;
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();

    // Both child lists show their own colour and opacity again, undimmed by this node.
    void disableCascadeColor() override;
    void disableCascadeOpacity() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

protected:
    ProtectedNode() = default;
    // The protected children below zero, or the rest, where the node's visit places them.
    void visitOwnChildren(Renderer* renderer, const Mat4& transform, uint32_t flags,
                          bool negative) override;
    void forEachProtectedChild(void (Node::*event)());
    const Vector<Node*>* heldChildList() const override {
        return _protectedChildren.empty() ? nullptr : &_protectedChildren;
    }

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

}  // namespace cocos2d
