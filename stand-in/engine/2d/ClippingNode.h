#pragma once
// A node that shows its children only where its stencil node draws (or only where it does not,
// when inverted). The stencil is held with a reference and follows the node's life cycle: it
// enters and leaves the running scene with the clipping node, though it is no child of it. A
// stencil may even contain its clipping node: each pass through the stencil reaches the clipping
// node once.

#include <unordered_map>

#include "2d/Node.h"
#include "2d/NodeWatcher.h"
#include "renderer/CCCustomCommand.h"

namespace cocos2d {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    bool init() override { return init(nullptr); }
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    // Replaces the stencil; a running node takes the old one out of the scene and the new one in.
    // The node itself or one of its ancestors is refused (logged, nothing changes).
    void setStencil(Node* stencil);
    // True when there are children to clip.
    bool hasContent() const { return !_children.empty(); }
    // Pixels of the stencil with an alpha above this value mark the clipped area (1: every
    // pixel the stencil draws).
    // Below 1, the stencil's nodes draw with the alpha-test program while the node draws; set
    // back to 1 (or the stencil replaced), they have their own programs again.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

protected:
    ClippingNode() = default;
    // Runs a call on the stencil, unless one runs already: a stencil that contains the clipping
    // node reaches it again, and the second pass stops there.
    template <class Call>
    void withStencil(Call call);
    // Brings the stencil into the running scene.
    void enterStencil();
    // Gives the stencil's nodes the alpha-test state, keeping what each had.
    void useAlphaTest(Node* stencil, GLProgramState* state);
    // Gives the nodes that still draw with the alpha-test program what they had before it.
    void restoreStencilStates();

    // Stencil buffer steps run by the renderer: one bit of the stencil buffer per clipping node
    // being drawn, the nested ones inside the outer ones' area.
    void onBeforeStencil();
    void onAfterStencil();
    void onAfterChildren();

    CustomCommand _beforeStencil, _afterStencil, _afterChildren;
    Node* _stencil = nullptr;
    // The program states the alpha test replaced (held; null for a node's default), by node; a
    // node that goes is forgotten.
    std::unordered_map<const Node*, GLProgramState*> _stencilStates;
    NodeWatcher _stencilWatcher{[this](const Node* node) { forgetStencilState(node); }};
    void forgetStencilState(const Node* node);
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    bool _inStencil = false;
};

}  // namespace cocos2d
