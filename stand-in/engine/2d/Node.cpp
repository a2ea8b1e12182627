#include "2d/Node.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <regex>
#include <string>
#include <unordered_set>
#include <vector>

#include "2d/Action.h"
#include "2d/ActionManager.h"
#include "2d/Camera.h"
#include "2d/Component.h"
#include "2d/NodeGraph.h"
#include "2d/NodeWatcher.h"
#include "2d/OrderOfArrivalCounters.h"
#include "2d/Scene.h"
#include "base/EventDispatcher.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"
#include "base/Log.h"
#include "base/Touch.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace cocos2d {

namespace {
// Arrival order shared by all nodes: ties of local z order keep the order of addition.
std::int64_t g_globalOrderOfArrival = 1;

}  // namespace

void order_of_arrival::setNextForChildren(std::int64_t next) { g_globalOrderOfArrival = next; }

namespace {

float radians(float degrees) { return degrees * 0.01745329252f; }

unsigned long g_graphGeneration = 0;

// Set once a child list holds a node that names another parent (or none): from then on, telling
// whether a node is another's ancestor also looks down the child lists.
bool g_childrenHeldApart = false;

// Nodes being removed from their parents, while the removal's events run.
std::unordered_set<const Node*>& nodes_being_removed() {
    static auto* nodes = new std::unordered_set<const Node*>();  // nodes may go at exit
    return *nodes;
}

// The references that nodes being destroyed held on other nodes, released one after another by
// the outermost destructor, not from inside the destructor of their holder: a chain of nested
// nodes (or node grids each the target of the next) of any length goes without recursion.
std::vector<Node*>& pending_releases() {
    static auto* pending = new std::vector<Node*>();  // nodes may go at exit
    return *pending;
}
bool g_releasingPending = false;

void release_pending() {
    if (g_releasingPending) return;  // the outermost destructor releases them
    g_releasingPending = true;
    std::vector<Node*>& pending = pending_releases();
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        node->release();
    }
    g_releasingPending = false;
}

// Releases the children of a node being destroyed that way.
void release_one_by_one(Vector<Node*>& children) {
    if (children.empty()) return;
    for (Node* child : children) {
        child->retain();
        pending_releases().push_back(child);
    }
    children.clear();
    release_pending();
}

// Node events for scripts, by the number the script engine expects.
enum NodeScriptEvent {
    kOnEnter = 0,
    kOnExit = 1,
    kOnEnterTransitionDidFinish = 2,
    kOnExitTransitionDidStart = 3,
    kOnCleanup = 4
};

Mat4 toMat4(const AffineTransform& t, float z) {
    Mat4 m;
    m.m[0] = t.a;
    m.m[1] = t.b;
    m.m[4] = t.c;
    m.m[5] = t.d;
    m.m[12] = t.tx;
    m.m[13] = t.ty;
    m.m[14] = z;
    return m;
}

AffineTransform toAffine(const Mat4& m) {
    return AffineTransform{m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]};
}
// ---- walks down the tree
//
// Entering, exiting, cleaning up and visiting walk a node's subtree. They recurse through each
// node's virtual member (so a class's own additions run in their place) for the first
// kRecursiveLevels levels of nesting; a deeper subtree is walked by a loop with a stack of its
// own, so a chain of any depth takes no more native stack than those levels. The loop calls each
// node's virtual member too, and the base member, handed the node, puts the node's children and
// its own closing part on the loop's stack instead of recursing: every node's own steps and
// events keep the order of the recursion. Only what a subclass adds after calling the base member
// (below that depth) runs before the node's children take their turn.

constexpr int kRecursiveLevels = 256;

// A life-cycle step as the base member walks it: the node's own parts before and after its
// children, and the virtual member that takes a child's whole step.
struct LifeStep {
    void (*before)(Node*);
    void (*after)(Node*);
    void (*whole)(Node*);
    // Whether a child met when the walk began still takes the step from this parent: handlers
    // the walk runs may have taken it out (and given it its exit and cleanup) or moved it.
    bool (*reaches)(const Node* child, const Node* parent);
};

// A child whose parent link a script cleared (setParent(nil)) is still in its parent's list,
// and still a child there. (The list is searched only for a child without a parent.)
bool still_child(const Node* child, const Node* parent) {
    const Node* now = child->getParent();
    return now == parent || (!now && parent->getChildren().contains(const_cast<Node*>(child)));
}

// A child taken out while its parent exits had no exit of its own (its parent had stopped
// running): it still takes this one, unless it has a new parent by now.
bool still_child_or_left_running(const Node* child, const Node* parent) {
    return still_child(child, parent) || (!child->getParent() && child->isRunning());
}

// One turn of a loop: a node's whole step (its virtual member), or its closing part (for a
// visit, its draw, or the close of a bracketed visit), with the transform its children or its
// draw use.
struct WalkTask {
    Node* node;  // held while on the stack
    bool closing;
    Mat4 transform;
    uint32_t flags;                  // the draw flags of a visit
    void (*close)(Node*) = nullptr;  // a bracketed visit's close, in place of the closing part
    const Node* parent = nullptr;    // a child's parent when it was pushed (its closing task is
                                     // below it on the stack, so it lives while this one waits)
};

// A node's own draw in a visit, when the camera visiting sees it.
using DrawPart = void (*)(Node*, Renderer*, const Mat4&, uint32_t);

struct WalkLoop {
    std::vector<WalkTask> tasks;
    const LifeStep* step;  // null for a visit
    DrawPart draw;
    Renderer* renderer;
};

int g_walkDepth = 0;                 // levels of recursion now
WalkLoop* g_walkLoop = nullptr;      // the innermost loop running
const Node* g_handedOver = nullptr;  // the node whose member the loop calls now
const LifeStep* g_handedStep = nullptr;

// True when the loop running called the member of this node for this step: the member then
// leaves the node's children to the loop.
bool take_hand_over(const Node* node, const LifeStep* step) {
    if (g_handedOver != node || g_handedStep != step || !g_walkLoop) return false;
    g_handedOver = nullptr;
    return true;
}

void push_task(Node* node, bool closing, const Mat4& transform, uint32_t flags,
               void (*close)(Node*) = nullptr, const Node* parent = nullptr) {
    node->retain();
    g_walkLoop->tasks.push_back({node, closing, transform, flags, close, parent});
}

// Puts the node's children and its closing part on the loop's stack, the first to run last: a
// life-cycle step closes after all the children, a visit draws the node between its children
// below zero and the rest.
void push_children(Node* node, bool visit, const Mat4& transform, uint32_t flags) {
    const Vector<Node*>& children = node->getChildren();
    const std::size_t count = children.size();
    std::size_t below = visit ? 0 : count;  // the children that run before the closing part
    if (visit)
        while (below < count && children.at(below)->getLocalZOrder() < 0) ++below;
    for (std::size_t i = count; i > below; --i)
        push_task(children.at(i - 1), false, transform, flags, nullptr, node);
    push_task(node, true, transform, flags);
    for (std::size_t i = below; i > 0; --i)
        push_task(children.at(i - 1), false, transform, flags, nullptr, node);
}

// Walks the rest of the subtree whose root's children (and closing part) are pushed by `start`.
template <class Start>
void run_walk_loop(const LifeStep* step, DrawPart draw, Renderer* renderer, Start start) {
    WalkLoop loop{{}, step, draw, renderer};
    WalkLoop* outer = g_walkLoop;
    g_walkLoop = &loop;
    start();
    while (!loop.tasks.empty()) {
        const WalkTask task = loop.tasks.back();
        loop.tasks.pop_back();
        Node* node = task.node;
        if (task.close) {
            task.close(node);
        } else if (task.closing && step) {
            step->after(node);
        } else if (task.closing) {
            draw(node, renderer, task.transform, task.flags);
        } else if (step && task.parent && !step->reaches(node, task.parent)) {
            // no longer the child it was
        } else {
            g_handedOver = node;
            g_handedStep = step;
            if (step)
                step->whole(node);
            else
                node->visit(renderer, task.transform, task.flags);
            if (g_handedOver == node) g_handedOver = nullptr;
        }
        node->release();
    }
    g_walkLoop = outer;
}

// The base member's walk of a life-cycle step. The node is held meanwhile: a step may drop its
// last other reference (the actions a cleanup stops may be all that hold it), and an override
// calling this base goes on with it.
void walk_life(Node* node, const LifeStep* step) {
    RetainForCallers<Node> hold(node);
    if (take_hand_over(node, step)) {
        step->before(node);
        push_children(node, false, Mat4(), 0);
        return;
    }
    if (g_walkDepth < kRecursiveLevels) {
        ++g_walkDepth;
        step->before(node);
        const Vector<Node*> children = node->getChildren();  // held: handlers may remove them
        for (Node* child : children)
            if (step->reaches(child, node)) step->whole(child);
        step->after(node);
        --g_walkDepth;
        return;
    }
    run_walk_loop(step, nullptr, nullptr, [&] {
        step->before(node);
        push_children(node, false, Mat4(), 0);
    });
}

}  // namespace

void release_after_destructors(Node* node) {
    if (!node) return;
    pending_releases().push_back(node);
    release_pending();
}

unsigned long node_graph_generation() { return g_graphGeneration; }

void node_graph_changed() { ++g_graphGeneration; }

bool node_begin_removal(const Node* node) { return nodes_being_removed().insert(node).second; }

void node_end_removal(const Node* node) { nodes_being_removed().erase(node); }

Node* Node::create() {
    auto* node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

Scene* Scene::create() {
    auto* scene = new (std::nothrow) Scene();
    if (!scene) return nullptr;
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithSize(const Size& size) {
    Scene* scene = create();
    if (scene) scene->setContentSize(size);
    return scene;
}

Component* Component::create() {
    auto* c = new (std::nothrow) Component();
    if (c) c->autorelease();
    return c;
}

Node::Node() {
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    if (_scheduler) _scheduler->retain();
    _actionManager = director->getActionManager();
    if (_actionManager) _actionManager->retain();
    _eventDispatcher = director->getEventDispatcher();
    if (_eventDispatcher) _eventDispatcher->retain();
}

Node::~Node() {
    Action::forgetTarget(this);
    NodeWatcher::nodeGone(this);
    node_graph_changed();
    if (_physicsBody) setPhysicsBody(nullptr);
    if (_userObject) _userObject->release();
    if (_glProgramState) _glProgramState->release();
    if (_defaultGLProgramState) _defaultGLProgramState->release();
    setParent(nullptr);
    for (Node* child : _children)
        if (child->_parent == this) child->_parent = nullptr;
    for (Node* child : _directChildren) {
        child->_parent = nullptr;
        child->_parentHoldsNode = true;
    }
    // The components are let go without their removal step: the node is no longer whole. Each
    // one that names this node as owner forgets it; one a script gave another owner keeps that.
    _components.clear();
    Component::forgetOwner(this);
    if (_actionManager) {
        _actionManager->removeAllActionsFromTarget(this);
        _actionManager->release();
    }
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
    // Its scene-graph listeners go with it, from whichever dispatcher holds them.
    remove_listeners_of_destroyed_node(this);
    if (_eventDispatcher) _eventDispatcher->release();
    for (Node* child : _children) --child->_childListEntries;
    release_one_by_one(_children);
}

// ---- tree

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->_name : std::string());
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->_parent || child->isSelfOrAncestorOf(this)) {
        log("Node::addChild - the child is null, already has a parent, or is the node itself or "
            "one of its "
            "ancestors; ignored");
        return;
    }
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->_parent || child->isSelfOrAncestorOf(this)) {
        log("Node::addChild - the child is null, already has a parent, or is the node itself or "
            "one of its "
            "ancestors; ignored");
        return;
    }
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name,
                          bool setTag) {
    _children.pushBack(child);
    ++child->_childListEntries;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = g_globalOrderOfArrival++;
    _reorderChildDirty = true;
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    adoptChild(child);
}

void Node::detachChild(Node* child, bool cleanup) {
    if (!node_begin_removal(child)) return;
    // The events may run script code that drops the last other reference to either node.
    RetainForCallers<Node> hold(this);
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // The events may also have changed the child list: look the child up again.
    const long index = childIndex(child);
    if (index >= 0) {
        --child->_childListEntries;
        _children.erase(static_cast<std::size_t>(index));
    }
    node_end_removal(child);
    child->release();
}

// A node held by one list entry (as every child is, unless scripts moved parent links) is looked
// for from both ends at once: children removed from the back, as from the front, are found at
// once. One held by more may be in this list twice: the first entry is looked for.
long Node::childIndex(const Node* child) const {
    if (!child || child->_childListEntries != 1)
        return _children.getIndex(const_cast<Node*>(child));
    for (std::size_t front = 0, back = _children.size(); front < back; ++front) {
        if (_children.at(front) == child) return static_cast<long>(front);
        if (_children.at(--back) == child) return static_cast<long>(back);
    }
    return -1;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || _children.empty()) return;
    if (childIndex(child) >= 0) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        log("cocos2d: removeChildByTag(tag = %d): child not found!", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
    else
        log("cocos2d: removeChildByName(name = %s): child not found!", name.c_str());
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detach from a copy: the events may run script code that looks at the list, or drops this
    // node.
    RetainForCallers<Node> hold(this);
    Vector<Node*> children = _children;
    for (Node* child : children) {
        // One a handler took out meanwhile has had its exit and cleanup.
        if (!still_child(child, this) || !node_begin_removal(child)) continue;
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
        node_end_removal(child);
    }
    // Children the events added (they name this node as parent) stay, once each.
    Vector<Node*> added;
    for (Node* child : _children)
        if (child->_parent == this && !added.contains(child)) added.pushBack(child);
    for (Node* child : _children) --child->_childListEntries;
    for (Node* child : added) ++child->_childListEntries;
    _children = std::move(added);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    node_graph_changed();
    _reorderChildDirty = true;
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    node_graph_changed();
    // The parent sees the old z: to a batch, a reorder to an unchanged z is no reorder at all.
    if (_parent) _parent->reorderChild(this, localZOrder);
    _localZOrder = localZOrder;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

namespace {

// Groups nested deeper than this are refused: the regular-expression compiler descends once per
// group, and some 15,000 nested groups run the stack out.
constexpr int kDeepestGroups = 256;

// How deep the pattern's groups nest: "(" opens one, ")" closes it; escaped characters and the
// insides of bracket expressions open none.
int groupDepthOf(const std::string& pattern) {
    int depth = 0;
    int deepest = 0;
    bool inBrackets = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (inBrackets) {
            inBrackets = c != ']';
        } else if (c == '[') {
            inBrackets = true;  // up to the next unescaped "]", as the ECMAScript grammar reads it
        } else if (c == '(') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ')' && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// One step of a search path: a name, matched whole as a regular expression (a plain name is
// compared as it is).
class NameStep {
public:
    explicit NameStep(const std::string& pattern)
        : _pattern(pattern), _plain(pattern.find_first_of("^$\\.*+?()[]{}|") == std::string::npos) {
        if (!_plain && groupDepthOf(pattern) > kDeepestGroups)
            throw std::regex_error(std::regex_constants::error_complexity);
        // Matched state by state (no recursion per character of the name: a long name would run
        // the stack out).
        if (!_plain)
            _regex = std::regex(
                pattern, std::regex_constants::ECMAScript | std::regex_constants::__polynomial);
    }
    bool matches(const std::string& name) const {
        return _plain ? name == _pattern : std::regex_match(name, _regex);
    }

private:
    std::string _pattern;
    bool _plain;
    std::regex _regex;
};

// The children of `from` along the path: those matching the first step, then their children
// matching the next, and so on; the callback gets each node that matches the last step, in child
// order, until it answers true (then true). A stack of its own, not recursion: a path of any
// length is followed. Each node waiting there is held, as the callback may change the tree.
bool enumeratePath(const Node* from, const std::vector<NameStep>& steps,
                   const std::function<bool(Node*)>& callback) {
    Vector<Node*> pending;
    std::vector<std::size_t> depths;  // the step each pending node is matched against
    const auto push_children = [&](const Node* node, std::size_t depth) {
        const Vector<Node*>& children = node->getChildren();
        for (std::size_t i = children.size(); i > 0; --i) {
            pending.pushBack(children.at(i - 1));
            depths.push_back(depth);
        }
    };
    push_children(from, 0);
    while (!pending.empty()) {
        Node* node = pending.back();
        RetainForCallers<Node> hold(node);
        const std::size_t depth = depths.back();
        pending.popBack();
        depths.pop_back();
        if (!steps[depth].matches(node->getName())) continue;
        if (depth + 1 < steps.size())
            push_children(node, depth + 1);
        else if (callback(node))
            return true;
    }
    return false;
}

}  // namespace

// The name is a path of regular expressions separated by "/": "a/b" finds the children named b of
// the children named a. A leading "//" searches from every node of the subtree (each node's own
// matches first, then those under each of its children in turn); a trailing "/.." searches from
// the parent. A pattern that is no regular expression finds nothing and is logged.
void Node::enumerateChildren(const std::string& name,
                             const std::function<bool(Node*)>& callback) const {
    if (!callback) return;
    const bool wholeTree = name.size() > 2 && name.compare(0, 2, "//") == 0;
    const bool fromParent = name.size() > 3 && name.compare(name.size() - 3, 3, "/..") == 0;
    const std::size_t start = wholeTree ? 2 : 0;
    const std::size_t end = fromParent ? name.size() - 3 : name.size();
    const std::string path = end > start ? name.substr(start, end - start) : std::string();
    std::vector<NameStep> steps;
    try {
        for (std::size_t from = 0;;) {
            const std::size_t slash = path.find('/', from);
            steps.emplace_back(path.substr(from, slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
    } catch (const std::regex_error&) {
        log("Node::enumerateChildren - \"%s\" is no valid search; nothing is found", name.c_str());
        return;
    }
    Node* root = const_cast<Node*>(this);
    if (fromParent) {
        if (!_parent) return;
        root = _parent;
    }
    RetainForCallers<Node> holdRoot(root);  // the callback may let it go
    if (!wholeTree) {
        enumeratePath(root, steps, callback);
        return;
    }
    Vector<Node*> pending;  // held, as the callback may change the tree
    const auto push_children = [&pending](const Node* node) {
        const Vector<Node*>& children = node->getChildren();
        for (std::size_t i = children.size(); i > 0; --i) pending.pushBack(children.at(i - 1));
    };
    if (enumeratePath(root, steps, callback)) return;
    push_children(root);
    while (!pending.empty()) {
        Node* node = pending.back();
        RetainForCallers<Node> hold(node);
        pending.popBack();
        if (enumeratePath(node, steps, callback)) return;
        push_children(node);
    }
}

void Node::setParent(Node* parent) {
    if (parent && isSelfOrAncestorOf(parent)) {
        log("Node::setParent - the parent is the node itself or one of its descendants; ignored");
        return;
    }
    // A script that moves a held child's parent link leaves the child in its holder's list.
    if (_parent && _parentHoldsNode && parent != _parent && !nodes_being_removed().count(this))
        g_childrenHeldApart = true;
    if (!_parentHoldsNode && _parent) {
        auto& siblings = _parent->_directChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    _transformUpdated = true;  // under another parent, it draws elsewhere
    placeByNormalizedPosition();
    if (parent && _heldOnlyByActions) heldAgain();
    node_graph_changed();
    // addChild hands the parent the child first: the one it added last, found without a search.
    _parentHoldsNode = !parent ||
                       (!parent->_children.empty() && parent->_children.back() == this) ||
                       parent->_children.contains(this);
    if (!_parentHoldsNode) parent->_directChildren.push_back(this);
}

bool Node::isSelfOrAncestorOf(const Node* node) const {
    if (node == this) return true;
    // A node that no other node names as parent is no one's ancestor: no walk up (adding to the
    // bottom of a deep chain stays cheap).
    if (_children.empty() && _directChildren.empty() && !heldChildList()) return false;
    for (const Node* up = node; up; up = up->_parent)
        if (up == this) return true;
    return g_childrenHeldApart && holdsBelow(node);
}

// Down the child lists, each node once (a child whose parent link was cleared may be held by two
// lists): the walk up misses a child held by a list whose node it no longer names as parent.
bool Node::holdsBelow(const Node* node) const {
    std::unordered_set<const Node*> seen{this};
    std::vector<const Node*> pending{this};
    while (!pending.empty()) {
        const Node* holder = pending.back();
        pending.pop_back();
        for (const Vector<Node*>* list : {&holder->_children, holder->heldChildList()}) {
            if (!list) continue;
            for (const Node* child : *list) {
                if (child == node) return true;
                if (seen.insert(child).second) pending.push_back(child);
            }
        }
    }
    return false;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- components

bool Node::addComponent(Component* component) {
    if (!component || component->getOwner() || getComponent(component->getName())) return false;
    _components.pushBack(component);
    component->setOwner(this);
    component->onAdd();
    return true;
}

Component* Node::getComponent(const std::string& name) const {
    for (Component* c : _components)
        if (c->getName() == name) return c;
    return nullptr;
}

bool Node::removeComponent(Component* component) {
    if (!component) return false;
    if (!_components.contains(component)) return false;
    component->retain();  // the list's reference goes first
    _components.eraseObject(component);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

bool Node::removeComponent(const std::string& name) { return removeComponent(getComponent(name)); }

void Node::removeAllComponents() {
    while (!_components.empty()) removeComponent(_components.back());
}

// ---- identity

std::string Node::getDescription() const { return "<Node | Tag = " + std::to_string(_tag); }

void Node::setUserObject(Ref* object) { retain_into(_userObject, object); }

// ---- geometry

void Node::setPosition(float x, float y) {
    placeBy(_position.x, x);
    placeBy(_position.y, y);
    _usingNormalizedPosition = false;
}

void Node::setNormalizedPosition(const Vec2& p) {
    _normalizedPosition = p;
    _usingNormalizedPosition = true;
    placeByNormalizedPosition();
}

void Node::placeByNormalizedPosition() {
    if (!_usingNormalizedPosition || !_parent) return;
    const Size& size = _parent->_contentSize;
    placeBy(_position.x, _normalizedPosition.x * size.width);
    placeBy(_position.y, _normalizedPosition.y * size.height);
}

void Node::setAnchorPoint(const Vec2& anchor) {
    placeBy(_anchorPoint.x, anchor.x);
    placeBy(_anchorPoint.y, anchor.y);
    _anchorPointInPoints.set(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
}

void Node::setContentSize(const Size& size) {
    if (!(size.width == _contentSize.width && size.height == _contentSize.height))
        _contentSizeDirty = true;
    placeBy(_contentSize.width, size.width);
    placeBy(_contentSize.height, size.height);
    _anchorPointInPoints.set(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    for (Node* child : _children) child->placeByNormalizedPosition();
}

Rect Node::getBoundingBox() const {
    return RectApplyAffineTransform(Rect(0, 0, _contentSize.width, _contentSize.height),
                                    getNodeToParentAffineTransform());
}

// ---- look

void Node::setOpacity(uint8_t opacity) {
    _displayedOpacity = _realOpacity = opacity;
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    updateDisplayedOpacity(_parent && _parent->isCascadeOpacityEnabled()
                               ? _parent->getDisplayedOpacity()
                               : static_cast<uint8_t>(255));
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    if (_cascadeColorEnabled)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor() {
    updateDisplayedColor(_parent && _parent->isCascadeColorEnabled() ? _parent->getDisplayedColor()
                                                                     : Color3B::WHITE);
}

void Node::disableCascadeColor() {
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (applyChildren)
        for (Node* child : _children) child->setCameraMask(mask, applyChildren);
}

// ---- program

GLProgram* Node::getGLProgram() {
    GLProgramState* state = getGLProgramState();
    return state ? state->getGLProgram() : nullptr;
}

void Node::setGLProgram(GLProgram* program) {
    if (_glProgramState && _glProgramState->getGLProgram() == program) return;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
}

void Node::setGLProgramState(GLProgramState* state) { retain_into(_glProgramState, state); }

GLProgramState* Node::findDefaultGLProgramState() {
    const char* name = defaultGLProgramName();
    return name ? GLProgramState::getOrCreateWithBuiltInName(name) : nullptr;
}

GLProgramState* Node::defaultGLProgramState() {
    GLProgramState* state = findDefaultGLProgramState();
    if (state != _defaultGLProgramState) retain_into(_defaultGLProgramState, state);
    return state;
}

// ---- transforms

AffineTransform Node::nodeToParentAffine() const {
    float x = _position.x, y = _position.y;
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    float cx = 1, sx = 0, cy = 1, sy = 0;
    if (_rotationZ_X != 0 || _rotationZ_Y != 0) {
        const float rx = -radians(_rotationZ_X);
        cx = std::cos(rx);
        sx = std::sin(rx);
        if (_rotationZ_Y == _rotationZ_X) {  // a plain rotation: both axes turn alike
            cy = cx;
            sy = sx;
        } else {
            const float ry = -radians(_rotationZ_Y);
            cy = std::cos(ry);
            sy = std::sin(ry);
        }
    }
    const bool skewed = _skewX != 0 || _skewY != 0;
    const Vec2& ap = _anchorPointInPoints;
    if (!skewed && !ap.isZero()) {
        x += cy * -ap.x * _scaleX + -sx * -ap.y * _scaleY;
        y += sy * -ap.x * _scaleX + cx * -ap.y * _scaleY;
    }
    AffineTransform t{cy * _scaleX, sy * _scaleX, -sx * _scaleY, cx * _scaleY, x, y};
    if (skewed) {
        const AffineTransform skew{1, std::tan(radians(_skewY)), std::tan(radians(_skewX)), 1, 0,
                                   0};
        t = AffineTransformConcat(skew, t);
        if (!ap.isZero()) t = AffineTransformTranslate(t, -ap.x, -ap.y);
    }
    return t;
}

void Node::computeRotationQuat() const {
    _rotationQuatStale = false;
    // Rotation about z (the 2D rotation, when its skew forms agree), then y, then x.
    if (_rotationX == 0 && _rotationY == 0) {  // about z alone: what the products below give
        const float hz = _rotationZ_X == _rotationZ_Y ? -radians(_rotationZ_X / 2) : 0.0f;
        _rotationQuat.x = _rotationQuat.y = 0;
        _rotationQuat.z = std::sin(hz);
        _rotationQuat.w = std::cos(hz);
        return;
    }
    const float hx = radians(_rotationX / 2), hy = radians(_rotationY / 2);
    const float hz = _rotationZ_X == _rotationZ_Y ? -radians(_rotationZ_X / 2) : 0.0f;
    const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy);
    const float cz = std::cos(hz), sz = std::sin(hz);
    _rotationQuat.x = sx * cy * cz - cx * sy * sz;
    _rotationQuat.y = cx * sy * cz + sx * cy * sz;
    _rotationQuat.z = cx * cy * sz - sx * sy * cz;
    _rotationQuat.w = cx * cy * cz + sx * sy * sz;
}

void Node::setRotationQuat(const Quaternion& q) {
    _useAdditionalTransform = false;
    _transformUpdated = true;
    _rotationQuat = q;
    _rotationQuatStale = false;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float sy = std::clamp(2 * (w * y - z * x), -1.0f, 1.0f);
    constexpr float kDegrees = 57.29577951f;
    _rotationX = std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y)) * kDegrees;
    _rotationY = std::asin(sy) * kDegrees;
    _rotationZ_X = _rotationZ_Y =
        -std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z)) * kDegrees;
}

Mat4 Node::nodeToParent3D() const {
    float x = _position.x, y = _position.y;
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    Mat4 t, rotation;
    Mat4::createTranslation(x, y, _positionZ, &t);
    Mat4::createRotation(getRotationQuat(), &rotation);
    if (_rotationZ_X != _rotationZ_Y) {
        // Rotational skew: the x and y axes turn apart, after the turns about x and y.
        const float rx = -radians(_rotationZ_X), ry = -radians(_rotationZ_Y);
        const float cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
        Mat4& r = rotation;
        const float m0 = r.m[0], m1 = r.m[1], m4 = r.m[4], m5 = r.m[5], m8 = r.m[8], m9 = r.m[9];
        r.m[0] = cy * m0 - sx * m1, r.m[4] = cy * m4 - sx * m5, r.m[8] = cy * m8 - sx * m9;
        r.m[1] = sy * m0 + cx * m1, r.m[5] = sy * m4 + cx * m5, r.m[9] = sy * m8 + cx * m9;
    }
    t = t * rotation;
    for (int i = 0; i < 3; ++i) {
        t.m[i] *= _scaleX;
        t.m[4 + i] *= _scaleY;
        t.m[8 + i] *= _scaleZ;
    }
    if (_skewX != 0 || _skewY != 0) {
        Mat4 skew;
        skew.m[1] = std::tan(radians(_skewY));
        skew.m[4] = std::tan(radians(_skewX));
        t = t * skew;
    }
    // Turned, scaled and skewed about the anchor, which stays at the position.
    const Vec2& ap = _anchorPointInPoints;
    for (int i = 0; i < 3; ++i) t.m[12 + i] -= t.m[i] * ap.x + t.m[4 + i] * ap.y;
    return t;
}

const Mat4& Node::getNodeToParentTransform() const {
    if (_useAdditionalTransform) return _customTransform;
    if (_rotationX != 0 || _rotationY != 0) {
        _transform = nodeToParent3D();
    } else {
        // Turned about z alone: the z axis keeps its direction and takes the z scale.
        _transform = toMat4(nodeToParentAffine(), _positionZ);
        _transform.m[10] = _scaleZ;
    }
    if (_hasAdditionalTransform) _transform = _transform * _additionalTransform;
    return _transform;
}

void Node::setAdditionalTransform(const Mat4* additional) {
    _useAdditionalTransform = false;
    _transformUpdated = true;
    _hasAdditionalTransform = additional != nullptr;
    _additionalTransform = additional ? *additional : Mat4();
}

void Node::setAdditionalTransform(const AffineTransform& additional) {
    const Mat4 m = toMat4(additional, 0.0f);
    setAdditionalTransform(&m);
}

void Node::setNodeToParentTransform(const Mat4& transform) {
    _customTransform = transform;
    _useAdditionalTransform = true;
    _transformUpdated = true;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    return toAffine(getNodeToParentTransform());
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToParentAffineTransform());
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    AffineTransform t = getNodeToParentAffineTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = AffineTransformConcat(t, p->getNodeToParentAffineTransform());
    return t;
}

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return PointApplyAffineTransform(worldPoint, getWorldToNodeAffineTransform());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return PointApplyAffineTransform(nodePoint, getNodeToWorldAffineTransform());
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

void Node::visit() {
    Director* director = Director::getInstance();
    visit(director->getRenderer(), director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW),
          0);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !renderer) return;
    sortAllChildren();
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    const bool seen = isVisitableByVisitingCamera();
    const uint32_t flags = processParentFlags(parentFlags, seen);
    if (take_hand_over(this, nullptr)) {
        push_children(this, true, transform, flags);
        return;
    }
    if (g_walkDepth >= kRecursiveLevels) {
        run_walk_loop(nullptr, &Node::drawInWalk, renderer,
                      [&] { push_children(this, true, transform, flags); });
        return;
    }
    ++g_walkDepth;
    visitChildrenAndDraw(renderer, transform, flags, seen);
    --g_walkDepth;
}

void Node::drawInWalk(Node* node, Renderer* renderer, const Mat4& transform, uint32_t flags) {
    node->visitOwnChildren(renderer, transform, flags, true);
    if (node->isVisitableByVisitingCamera()) node->draw(renderer, transform, flags);
    node->visitOwnChildren(renderer, transform, flags, false);
}

void Node::visitChildrenAndDraw(Renderer* renderer, const Mat4& transform, uint32_t flags,
                                bool seen) {
    // Held while visited: a draw handler may remove them.
    const Vector<Node*> children = _children;
    std::size_t i = 0;
    for (; i < static_cast<std::size_t>(children.size()) && children.at(i)->getLocalZOrder() < 0;
         ++i)
        children.at(i)->visit(renderer, transform, flags);
    visitOwnChildren(renderer, transform, flags, true);
    if (seen) draw(renderer, transform, flags);
    visitOwnChildren(renderer, transform, flags, false);
    for (; i < static_cast<std::size_t>(children.size()); ++i)
        children.at(i)->visit(renderer, transform, flags);
}

void Node::visitBracketed(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags,
                          const VisitBracket& bracket) {
    sortAllChildren();
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    const bool seen = isVisitableByVisitingCamera();
    const uint32_t flags = processParentFlags(parentFlags, seen);
    // On the loop's stack: the lead first, the children and the draw, the close last.
    const auto lay = [&] {
        bracket.open(this);
        push_task(this, true, transform, flags, bracket.close);
        push_children(this, true, transform, flags);
        if (bracket.lead) push_task(bracket.lead, false, transform, flags);
    };
    if (take_hand_over(this, nullptr)) {
        lay();
        return;
    }
    if (g_walkDepth >= kRecursiveLevels) {
        run_walk_loop(nullptr, &Node::drawInWalk, renderer, lay);
        return;
    }
    ++g_walkDepth;
    bracket.open(this);
    if (bracket.lead) bracket.lead->visit(renderer, transform, flags);
    visitChildrenAndDraw(renderer, transform, flags, seen);
    bracket.close(this);
    --g_walkDepth;
}

bool Node::isVisitableByVisitingCamera() const {
    const Camera* camera = Camera::getVisitingCamera();
    return !camera || (static_cast<unsigned short>(camera->getCameraFlag()) & _cameraMask) != 0;
}

void Node::adoptChild(Node* child) {
    child->setParent(this);
    if (_running) {
        child->onEnter();
        // Not when a handler of its enter took it out again (it has had its exit).
        if (_isTransitionFinished && child->_parent == this) child->onEnterTransitionDidFinish();
    }
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
}

// ---- life cycle

void Node::heldAgain() {
    _heldOnlyByActions = false;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->nodeHeldAgain(this);
}

void Node::onEnter() {
    static const LifeStep step{[](Node* node) {
                                   if (node->_heldOnlyByActions)
                                       node->heldAgain();  // a scene run without a parent
                                   if (node->_onEnterCallback) node->_onEnterCallback();
                                   node->_isTransitionFinished = false;
                               },
                               [](Node* node) {
                                   node->resume();
                                   node->_running = true;
                                   if (node->_physicsBody) node->enterPhysicsWorld();
                                   node->sendScriptEvent(kOnEnter);
                               },
                               [](Node* node) { node->onEnter(); }, still_child};
    walk_life(this, &step);
}

void Node::onEnterTransitionDidFinish() {
    static const LifeStep step{
        [](Node* node) {
            if (node->_onEnterTransitionDidFinishCallback)
                node->_onEnterTransitionDidFinishCallback();
            node->_isTransitionFinished = true;
        },
        [](Node* node) { node->sendScriptEvent(kOnEnterTransitionDidFinish); },
        [](Node* node) { node->onEnterTransitionDidFinish(); }, still_child};
    walk_life(this, &step);
}

void Node::onExitTransitionDidStart() {
    static const LifeStep step{[](Node* node) {
                                   if (node->_onExitTransitionDidStartCallback)
                                       node->_onExitTransitionDidStartCallback();
                               },
                               [](Node* node) { node->sendScriptEvent(kOnExitTransitionDidStart); },
                               [](Node* node) { node->onExitTransitionDidStart(); }, still_child};
    walk_life(this, &step);
}

void Node::onExit() {
    static const LifeStep step{[](Node* node) {
                                   if (node->_onExitCallback) node->_onExitCallback();
                                   node->pause();
                                   node->_running = false;
                                   if (node->_physicsBody) node->removeFromPhysicsWorld();
                               },
                               [](Node* node) { node->sendScriptEvent(kOnExit); },
                               [](Node* node) { node->onExit(); }, still_child_or_left_running};
    walk_life(this, &step);
}

void Node::cleanup() {
    static const LifeStep step{[](Node* node) {
                                   node->stopAllActions();
                                   node->unscheduleAllCallbacks();
                                   node->sendScriptEvent(kOnCleanup);
                               },
                               [](Node*) {}, [](Node* node) { node->cleanup(); }, still_child};
    walk_life(this, &step);
}

// Pausing stops the node's actions, its scheduled callbacks and its scene-graph listeners.
void Node::pause() {
    if (_actionManager) _actionManager->pauseTarget(this);
    if (_scheduler) _scheduler->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    if (_actionManager) _actionManager->resumeTarget(this);
    if (_scheduler) _scheduler->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::sendScriptEvent(int action) {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return;
    ScriptTargetPayload payload{this, &action};
    ScriptEventPacket packet{kNodeEvent, &payload};
    engine->dispatchEngineEvent(&packet);
}

// ---- scheduling and actions

namespace {
const char* const kUpdateKey = "Node::update";
}

void Node::update(float delta) {
    _lastUpdateDelta = delta;
    if (_components.empty()) return;
    RetainScope<Node> hold(this);
    // An update may remove components, or the node from its parent.
    const Vector<Component*> components = _components;
    for (Component* c : components)
        if (c->getOwner() == this && c->isEnabled()) c->update(delta);
}

void Node::scheduleUpdateWithPriority(int priority) {
    if (_updateScriptHandler && !isScheduled(kUpdateKey))
        _updateScriptHandler = 0;  // its entry went with all of the node's callbacks
    scheduleUpdateAt(priority);
}

// A node already updated at that priority keeps its place in the frame; the scheduler lets the
// handler it replaces go.
void Node::scheduleUpdateWithPriorityLua(int handler, int priority) {
    if (!_scheduler) {
        _updateScriptHandler = 0;
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->releaseHandler(handler);
        return;
    }
    _updateScriptHandler = handler;
    scheduleUpdateAt(priority);
}

// One per-frame entry per node; node updates of priority 0 run before the timed and script
// callbacks. The entry owns the script handler.
void Node::scheduleUpdateAt(int priority) {
    if (!_scheduler) return;
    _scheduler->scheduleUpdate([this](float dt) { updateFrame(dt); }, this, priority, !_running,
                               kUpdateKey, _updateScriptHandler);
}

void Node::updateFrame(float delta) {
    RetainScope<Node> hold(this);  // the script's handler may let the node go
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
            ScheduleTickPayload payload{_updateScriptHandler, delta};
            ScriptEventPacket packet{kScheduleEvent, &payload};
            engine->dispatchEngineEvent(&packet);
        }
    }
    update(delta);
}

void Node::unscheduleUpdate() {
    if (_scheduler) _scheduler->unschedule(kUpdateKey, this);
    _updateScriptHandler = 0;
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler && _scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    unscheduleUpdate();
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
}

// A new scheduler takes none of the node's callbacks: all of them leave the old one, which would
// otherwise still call them after the node went.
void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) return;
    unscheduleAllCallbacks();
    retain_into(_scheduler, scheduler);
}

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    retain_into(_eventDispatcher, dispatcher);
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == _actionManager) return;
    stopAllActions();
    retain_into(_actionManager, manager);
}

Action* Node::runAction(Action* action) {
    if (!action || !_actionManager) return action;
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAction(Action* action) {
    if (_actionManager) _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (_actionManager) _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAllActionsByTag(int tag) {
    if (_actionManager) _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

ssize_t Node::getNumberOfRunningActions() const {
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

}  // namespace cocos2d
