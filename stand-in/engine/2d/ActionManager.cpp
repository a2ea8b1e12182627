#include "2d/ActionManager.h"

#include "2d/Action.h"
#include "2d/Node.h"

namespace cocos2d {

namespace {
template <class E>
ssize_t count_of(const E* e) {
    return static_cast<ssize_t>(e->actions.size());
}
}  // namespace

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() {
    removeAllActions();
    sweep();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    for (const auto& e : _targets)
        if (e->target == target) return e.get();
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        _targets.push_back(std::make_unique<Element>());
        e = _targets.back().get();
        e->target = target;
        e->paused = paused;
        target->retain();
    }
    if (e->actions.contains(action)) return;  // running an action twice is refused
    e->actions.pushBack(action);
    action->startWithTarget(target);
}

void ActionManager::eraseAt(Element* e, ssize_t index) {
    if (e->actionIndex >= index) --e->actionIndex;
    e->actions.erase(index);
}

// Drops targets without actions. While update runs, dropping waits until its end, so the
// target being stepped is never released under it.
void ActionManager::sweep() {
    if (_updating) return;
    for (size_t i = 0; i < _targets.size();) {
        if (_targets[i]->actions.empty()) {
            Node* target = _targets[i]->target;
            _targets.erase(_targets.begin() + static_cast<std::ptrdiff_t>(i));
            target->release();
        } else {
            ++i;
        }
    }
}

void ActionManager::removeAllActions() {
    for (const auto& e : _targets) {
        while (!e->actions.empty()) eraseAt(e.get(), e->actions.size() - 1);
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    while (!e->actions.empty()) eraseAt(e, e->actions.size() - 1);
    sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    const ssize_t i = e->actions.getIndex(action);
    if (i >= 0) eraseAt(e, i);
    sweep();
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
    sweep();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (ssize_t i = e->actions.size() - 1; i >= 0; --i)
        if (e->actions.at(i)->getTag() == tag) eraseAt(e, i);
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* e = find(target))
        for (Action* a : e->actions)
            if (a->getTag() == tag) return a;
    return nullptr;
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
    for (const auto& e : _targets) {
        if (!e->paused) {
            e->paused = true;
            paused.pushBack(e->target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targets) {
    for (Node* t : targets) resumeTarget(t);
}

void ActionManager::update(float dt) {
    const bool outer = !_updating;
    _updating = true;
    // Targets added while stepping are stepped from the next frame on.
    const size_t count = _targets.size();
    for (size_t i = 0; i < count && i < _targets.size(); ++i) {
        Element* e = _targets[i].get();
        if (e->paused) continue;
        for (e->actionIndex = 0; e->actionIndex < count_of(e); ++e->actionIndex) {
            Action* a = e->actions.at(e->actionIndex);
            a->retain();  // a step may remove the action (or all actions) from this manager
            a->step(dt);
            if (a->isDone()) {
                const ssize_t at = e->actions.getIndex(a);
                if (at >= 0) {
                    a->stop();
                    const ssize_t again = e->actions.getIndex(a);  // stop may have removed it
                    if (again >= 0) eraseAt(e, again);
                }
            }
            a->release();
        }
        e->actionIndex = -1;
    }
    if (outer) {
        _updating = false;
        sweep();
    }
}

}  // namespace cocos2d
