/*
 * Actions point at their target and original target without retaining them, and record each
 * pointed-at node in a shared per-node registry so that forgetTarget can clear those pointers when
 * the node goes; aim keeps the registry in step with both slots. holds and nestsDeeperThan walk
 * the tree of inner actions, got from addInnerActions, with explicit stacks instead of recursion.
 * Speed forwards start, stop and done to its inner interval action and scales each step's time.
 * Follow moves its target opposite to the followed node, clamped to bounds computed once at
 * creation.
 */
#include "2d/Action.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "2d/ActionInterval.h"
#include "2d/Node.h"
#include "2d/NodeLinks.h"
#include "base/Director.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "base/LetGoAfterDestructors.h"

namespace cocos2d {

namespace {
// The actions that point at each node, once for either target or both.
NodeLinks<Action>& aimedAt() { return NodeLinks<Action>::instance(); }
}  // namespace

// Clearing _target first leaves only _originalTarget on a shared node, so the second call is the
// one that unlinks it: with both at N, the first call keeps the link and the second removes it.
Action::~Action() {
    aim(&_target, nullptr);
    aim(&_originalTarget, nullptr);
}

void Action::aim(Node** slot, Node* node) {
    Node* const old = *slot;
    if (old == node) return;
    // A node is linked once however many slots point at it: it is linked only when the other slot
    // is not already on it, and unlinked only when the other slot is not on it either. With both
    // slots at N, setting _target to null leaves N linked through _originalTarget.
    const Node* other = slot == &_target ? _originalTarget : _target;
    *slot = node;
    if (node && node != other) aimedAt().link(node, this);
    if (old && old != other) aimedAt().unlink(old, this);
}

void Action::forgetTarget(const Node* node) {
    // Runs for each action the registry lists for the node, clearing whichever of its slots still
    // hold it.
    aimedAt().forget(node, [node](Action* action) {
        if (action->_target == node) action->_target = nullptr;
        if (action->_originalTarget == node) action->_originalTarget = nullptr;
    });
}

bool Action::holds(const Action* action) const {
    std::vector<const Action*> pending{this};
    std::unordered_set<const Action*> seen;  // an action may sit in several places
    while (!pending.empty()) {
        const Action* a = pending.back();
        pending.pop_back();
        // Speed adds its inner action even when that is null, so null entries are skipped rather
        // than matched or walked.
        if (!a) continue;
        if (a == action) return true;
        if (seen.insert(a).second) a->addInnerActions(&pending);
    }
    return false;
}

bool Action::nestsDeeperThan(int links) const {
    std::vector<std::pair<const Action*, int>> pending{{this, 1}};
    std::unordered_map<const Action*, int> deepest;  // an action may sit in several places
    std::vector<const Action*> inner;
    while (!pending.empty()) {
        const auto [a, depth] = pending.back();
        pending.pop_back();
        if (!a) continue;
        // An action reached again along a longer chain is walked again at the greater depth, since
        // only its deepest position can pass the limit; an equal or shorter one is skipped.
        const auto [seen, fresh] = deepest.try_emplace(a, depth);
        if (!fresh) {
            if (seen->second >= depth) continue;
            seen->second = depth;
        }
        inner.clear();
        a->addInnerActions(&inner);
        if (inner.empty()) continue;
        // Only actions with inner actions count as links: with links 1, a Speed holding a Speed
        // holding a leaf returns true at the inner Speed, at depth 2.
        if (depth > links) return true;
        for (const Action* i : inner) pending.emplace_back(i, depth + 1);
    }
    return false;
}

std::string Action::description() const { return "<Action | Tag = " + std::to_string(_tag) + ">"; }

void Action::startWithTarget(Node* target) {
    aim(&_originalTarget, target);
    aim(&_target, target);
}

void Action::stop() { aim(&_target, nullptr); }

// ---- Speed

Speed* Speed::create(ActionInterval* action, float speed) {
    // A null inner action is refused, so clone and reverse give null when the inner copy is null.
    if (!action) return nullptr;
    auto* s = new (std::nothrow) Speed();
    if (!s) return nullptr;
    s->setInnerAction(action);
    s->_speed = speed;
    s->autorelease();
    return s;
}

Speed::~Speed() { let_go_after_destructors(std::exchange(_innerAction, nullptr)); }

void Speed::setInnerAction(ActionInterval* action) {
    if (action && action != _innerAction) retain_into(_innerAction, action);
}

void Speed::addInnerActions(std::vector<const Action*>* inner) const {
    inner->push_back(_innerAction);
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Speed::stop() {
    _innerAction->stop();
    Action::stop();
}

void Speed::step(float dt) {
    RetainScope<ActionInterval> hold(_innerAction);  // its step may give the speed another
    _innerAction->step(dt * _speed);
}
bool Speed::isDone() const { return _innerAction->isDone(); }
Speed* Speed::clone() const { return create(_innerAction->clone(), _speed); }
Speed* Speed::reverse() const { return create(_innerAction->reverse(), _speed); }

// ---- Follow

Follow* Follow::create(Node* followedNode, const Rect& rect) {
    if (!followedNode) return nullptr;
    auto* f = new (std::nothrow) Follow();
    if (f && f->initWithTarget(followedNode, rect)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

Follow::~Follow() { retain_into<Node>(_followedNode, nullptr); }

bool Follow::initWithTarget(Node* followedNode, const Rect& rect) {
    retain_into(_followedNode, followedNode);
    _worldRect = rect;
    _boundarySet = !rect.equals(Rect::ZERO);
    _boundaryFullyCovered = false;
    const Size win = Director::getInstance()->getWinSize();
    _fullScreenSize = Vec2(win.width, win.height);
    _halfScreenSize = Vec2(win.width / 2, win.height / 2);
    if (_boundarySet) {
        // The target's position is half the screen minus the followed node's position, so for
        // origin x 0 and width 2000 on an 800-wide screen x runs from -1200 to 0. A rectangle
        // narrower than the screen, say width 500, gives left 300 above right 0, and both collapse
        // to 150.
        _leftBoundary = -((rect.origin.x + rect.size.width) - _fullScreenSize.x);
        _rightBoundary = -rect.origin.x;
        _topBoundary = -rect.origin.y;
        _bottomBoundary = -((rect.origin.y + rect.size.height) - _fullScreenSize.y);
        if (_rightBoundary < _leftBoundary)
            _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) / 2;
        if (_topBoundary < _bottomBoundary)
            _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2;
        _boundaryFullyCovered = _topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary;
    }
    return true;
}

void Follow::step(float) {
    if (!_target) return;
    const Vec2 p = _halfScreenSize - _followedNode->getPosition();
    if (!_boundarySet) {
        _target->setPosition(p);
        return;
    }
    if (_boundaryFullyCovered) return;
    // std::clamp needs each lower bound no greater than its upper one, which the collapse in
    // initWithTarget ensures.
    _target->setPosition(std::clamp(p.x, _leftBoundary, _rightBoundary),
                         std::clamp(p.y, _bottomBoundary, _topBoundary));
}

bool Follow::isDone() const { return !_followedNode->isRunning(); }

}  // namespace cocos2d
