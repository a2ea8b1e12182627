#include "2d/ActionManager.h"

#include "2d/Action.h"
#include "2d/ActionChainDepth.h"
#include "2d/Node.h"
#include "base/RetainScope.h"
#include "base/ScriptSupport.h"

#include <vector>

namespace cocos2d {

namespace {
template <class E>
ssize_t count_of(const E* e) {
    return static_cast<ssize_t>(e->actions.size());
}

// Nothing but the manager's own reference holds the node, and it can never run again unless
// someone who reaches it gives it a parent.
bool held_only_by_actions(const Node* node) {
    return !node->getParent() && !node->isRunning() && node->getReferenceCount() == 1;
}
}  // namespace

void ActionManager::offerIfHeldOnlyByActions(Node* target) {
    if (target->_heldOnlyByActions || !held_only_by_actions(target)) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return;
    target->_heldOnlyByActions = true;
    engine->nodeHeldOnlyByActions(target);
}

void ActionManager::releaseIfHeldOnlyByActions(Node* node) {
    if (!node || !node->_heldOnlyByActions) return;
    node->_heldOnlyByActions = false;
    ActionManager* manager = node->getActionManager();
    if (manager && held_only_by_actions(node) && manager->find(node))
        manager->removeAllActionsFromTarget(node);
}

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    const auto it = _index.find(target);
    return it == _index.end() ? nullptr : &*it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        e = &_targets.emplace_back();
        e->target = target;
        e->paused = paused;
        target->retain();
        _index.emplace(target, std::prev(_targets.end()));
    }
    if (!e->running.insert(action).second) return;  // running an action twice is refused
    e->actions.pushBack(action);
    const unsigned long refusals = ActionChainLink::refusals();
    action->startWithTarget(target);
    // A chain nested too deep to start (its start logged why) is not run. The refusal may also
    // come from a script called on the way, which leaves this action running.
    if (ActionChainLink::refusals() != refusals && action->nestsDeeperThan(kMaxActionChainDepth))
        removeAction(action);
}

void ActionManager::eraseAt(Element* e, ssize_t index) {
    if (e->actionIndex >= index) --e->actionIndex;
    e->running.erase(e->actions.at(static_cast<std::size_t>(index)));
    e->actions.erase(index);
}

// Mostly the action being stepped, found without a search.
ssize_t ActionManager::indexOf(const Element* e, Action* action) {
    if (!e->running.count(action)) return -1;
    const ssize_t i = e->actionIndex;
    if (i >= 0 && i < count_of(e) && e->actions.at(static_cast<std::size_t>(i)) == action) return i;
    return e->actions.getIndex(action);
}

// Targets without actions are dropped. While update runs, dropping waits until its end, so the
// target being stepped is never released under it.
void ActionManager::sweep(const Node* target) {
    if (_updating) return;
    const auto it = _index.find(target);
    if (it == _index.end() || !it->second->actions.empty()) return;
    Node* node = it->second->target;
    _targets.erase(it->second);
    _index.erase(it);
    node->release();
}

// The nodes are let go after the walk: a node going may clean up others (a widget's protected
// children), whose own sweeps drop their elements, the walk's next one among them.
void ActionManager::sweepAll() {
    if (_updating) return;
    std::vector<Node*> dropped;
    for (auto it = _targets.begin(); it != _targets.end();) {
        if (!it->actions.empty()) {
            ++it;
            continue;
        }
        dropped.push_back(it->target);
        _index.erase(it->target);
        it = _targets.erase(it);
    }
    for (Node* node : dropped) node->release();
}

// Letting an action go may end what only it held, and a node ending cleans up: its sweep may drop
// the target's element meanwhile, so the element is looked up again after each action.
void ActionManager::eraseAllOf(const Node* target) {
    for (Element* e = find(target); e && !e->actions.empty(); e = find(target))
        eraseAt(e, count_of(e) - 1);
}

void ActionManager::removeAllActions() {
    std::vector<const Node*> targets;
    targets.reserve(_targets.size());
    for (const Element& e : _targets) targets.push_back(e.target);
    for (const Node* target : targets) eraseAllOf(target);
    sweepAll();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    eraseAllOf(target);
    sweep(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();  // read before the action may go
    Element* e = find(target);
    if (!e) return;
    const ssize_t i = indexOf(e, action);
    if (i >= 0) eraseAt(e, i);
    sweep(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (ssize_t i = 0; i < count_of(e); ++i) {
        Action* a = e->actions.at(i);
        if (a->getTag() == tag && a->getOriginalTarget() == target) {
            eraseAt(e, i);
            break;
        }
    }
    sweep(target);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    const Element* first = find(target);
    if (!first) return;
    for (ssize_t i = count_of(first) - 1; i >= 0; --i) {
        Element* e = find(target);  // as in eraseAllOf
        if (!e) break;
        if (i >= count_of(e)) continue;
        Action* a = e->actions.at(i);
        if (a->getTag() == tag && a->getOriginalTarget() == target) eraseAt(e, i);
    }
    sweep(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* e = find(target))
        for (Action* a : e->actions)
            if (a->getTag() == tag) return a;
    return nullptr;
}

bool ActionManager::isRunningAction(const Action* action, const Node* target) const {
    const Element* e = find(target);
    return e && e->running.count(action) != 0;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

Vector<Node*> ActionManager::pauseAllRunningActions() {
    Vector<Node*> paused;
    for (Element& e : _targets) {
        if (!e.paused) {
            e.paused = true;
            paused.pushBack(e.target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targets) {
    for (Node* t : targets) resumeTarget(t);
}

void ActionManager::update(float dt) {
    RetainScope<ActionManager> hold(this);  // a step may drop the manager's last holder
    const bool outer = !_updating;
    _updating = true;
    // Targets added while stepping are stepped from the next frame on; none is dropped before
    // the end of the update, so the iterators stay valid.
    const size_t count = _targets.size();
    auto it = _targets.begin();
    for (size_t i = 0; i < count; ++i, ++it) {
        Element* e = &*it;
        if (e->paused) {
            offerIfHeldOnlyByActions(e->target);
            continue;
        }
        for (e->actionIndex = 0; e->actionIndex < count_of(e); ++e->actionIndex) {
            Action* a = e->actions.at(e->actionIndex);
            a->retain();  // a step may remove the action (or all actions) from this manager
            const unsigned long refusals = ActionChainLink::refusals();
            a->step(dt);
            // A chain nested too deep to step (its step logged why) stops running as if done.
            if (a->isDone() || (ActionChainLink::refusals() != refusals &&
                                a->nestsDeeperThan(kMaxActionChainDepth))) {
                if (indexOf(e, a) >= 0) {
                    a->stop();
                    const ssize_t again = indexOf(e, a);  // stop may have removed it
                    if (again >= 0) eraseAt(e, again);
                }
            }
            a->release();
        }
        e->actionIndex = -1;
    }
    if (outer) {
        _updating = false;
        sweepAll();
    }
}

}  // namespace cocos2d
