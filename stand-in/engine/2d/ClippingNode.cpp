#include "2d/ClippingNode.h"

#include <new>
#include <vector>

#include "2d/StencilClipping.h"

#include "base/Log.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"

namespace cocos2d {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new (std::nothrow) ClippingNode();
    if (!node || !node->init(stencil)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() {
    restoreStencilStates();
    if (_stencil) {
        _stencil->stopAllActions();
        _stencil->release();
    }
}

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    if (stencil && stencil->isSelfOrAncestorOf(this)) {
        log("ClippingNode::setStencil - the stencil is the node itself or one of its ancestors; "
            "ignored");
        return;
    }
    if (stencil) stencil->retain();  // before the old one's events, which may run scripts
    Node* old = _stencil;
    _stencil = stencil;
    if (_running && old && !_inStencil) {
        old->onExitTransitionDidStart();
        old->onExit();
    }
    restoreStencilStates();
    if (old) old->release();
    if (_running) enterStencil();
}

void ClippingNode::setAlphaThreshold(float threshold) {
    _alphaThreshold = threshold;
    if (!(threshold < 1)) restoreStencilStates();
}

void ClippingNode::enterStencil() {
    withStencil([finished = _isTransitionFinished](Node* s) {
        s->onEnter();
        if (finished) s->onEnterTransitionDidFinish();
    });
}

template <class Call>
void ClippingNode::withStencil(Call call) {
    if (!_stencil || _inStencil) return;
    _inStencil = true;
    Node* stencil = _stencil;
    stencil->retain();  // the call may run scripts that replace the stencil
    call(stencil);
    _inStencil = false;
    // Replaced by a script during its pass, the stencil was neither taken out of the scene nor
    // its successor brought in: a pass that left it running (entering, or only starting to
    // leave) hands over now; after an exit pass neither runs.
    if (stencil != _stencil && stencil->isRunning() && !stencil->isSelfOrAncestorOf(this)) {
        stencil->onExitTransitionDidStart();
        stencil->onExit();
        if (_running) enterStencil();
    }
    stencil->release();
}

namespace {

GLProgram* alphaTestProgram() {
    return GLProgramCache::getInstance()->getGLProgram(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
}

}  // namespace

void ClippingNode::useAlphaTest(Node* stencil, GLProgramState* state) {
    // A loop, not a recursion: a stencil nested as deep as scripts nest nodes takes no stack.
    std::vector<Node*> pending{stencil};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (node->_glProgramState != state) {
            // What the node had, unless it is an alpha-test state already: a script may have set
            // another since the last frame.
            if (node->getGLProgram() != state->getGLProgram()) {
                auto [kept, added] = _stencilStates.try_emplace(node, nullptr);
                if (!added && kept->second) kept->second->release();
                kept->second = node->_glProgramState;
                if (kept->second) kept->second->retain();
                _stencilWatcher.watch(node);
            }
            node->setGLProgramState(state);
        }
        for (Node* child : node->getChildren()) pending.push_back(child);
    }
}

void ClippingNode::restoreStencilStates() {
    if (_stencilStates.empty()) return;
    std::unordered_map<const Node*, GLProgramState*> states;
    states.swap(_stencilStates);
    _stencilWatcher.clear();
    GLProgram* alphaTest = alphaTestProgram();
    for (auto& [node, state] : states) {
        auto* n = const_cast<Node*>(node);
        if (n->getGLProgram() == alphaTest) n->setGLProgramState(state);
        if (state) state->release();
    }
}

void ClippingNode::forgetStencilState(const Node* node) {
    auto kept = _stencilStates.find(node);
    if (kept == _stencilStates.end()) return;
    if (kept->second) kept->second->release();
    _stencilStates.erase(kept);
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || _inStencil) return;
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    // The stencil moves with the node: it takes the node's flags, as the children do (the base
    // visit finds the node's own changes taken already).
    const uint32_t flags = processParentFlags(parentFlags);
    const bool gl = renderer && HeadlessGLContext::isAnyCurrent();
    if (!gl || !_stencil) {
        // Without a stencil nothing is inside it: only an inverted node shows its children.
        if (!gl || _inverted) Node::visit(renderer, parentTransform, flags);
        if (!gl) withStencil([&](Node* s) { s->visit(renderer, transform, flags); });
        return;
    }
    if (_alphaThreshold < 1) {
        if (GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(alphaTestProgram()))
            useAlphaTest(_stencil, state);
    }
    // One group at the node's global Z, its steps in this order; the stencil's drawing and the
    // children's each sort by their own global Z within a group of their own, so none of them
    // draws before the stencil is set up or after the clip ends.
    renderer->pushGroup(_globalZOrder);
    _beforeStencil.init(_globalZOrder);
    _beforeStencil.func = [this] { onBeforeStencil(); };
    renderer->addCommand(&_beforeStencil, this);
    renderer->pushGroup(_globalZOrder);
    withStencil([&](Node* s) { s->visit(renderer, transform, flags); });
    renderer->popGroup();
    _afterStencil.init(_globalZOrder);
    _afterStencil.func = [this] { onAfterStencil(); };
    renderer->addCommand(&_afterStencil, this);
    renderer->pushGroup(_globalZOrder);
    Node::visit(renderer, parentTransform, flags);
    renderer->popGroup();
    _afterChildren.init(_globalZOrder);
    _afterChildren.func = [this] { onAfterChildren(); };
    renderer->addCommand(&_afterChildren, this);
    renderer->popGroup();
}

void ClippingNode::onBeforeStencil() { stencilClipBegin(_inverted, _alphaThreshold); }

void ClippingNode::onAfterStencil() { stencilClipAfterStencil(); }

void ClippingNode::onAfterChildren() { stencilClipEnd(); }

void ClippingNode::onEnter() {
    Node::onEnter();
    withStencil([](Node* s) { s->onEnter(); });
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    withStencil([](Node* s) { s->onEnterTransitionDidFinish(); });
}

void ClippingNode::onExitTransitionDidStart() {
    withStencil([](Node* s) { s->onExitTransitionDidStart(); });
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    withStencil([](Node* s) { s->onExit(); });
    Node::onExit();
}

}  // namespace cocos2d
