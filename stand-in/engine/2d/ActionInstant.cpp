/*
 * Implements the instant actions, each done in a single step. Every step calls update(1), and
 * update does the action's one change to its target. Most actions skip a null target. CallFunc and
 * CallFuncN build through a local helper that allocates without throwing, runs initWithFunction
 * and autoreleases. Their clones copy the stored function and pass the same callback object on
 * through setTargetCallback.
 */
#include "2d/ActionInstant.h"

#include <new>
#include <utility>

#include "2d/ActionCreate.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "base/LetGoAfterDestructors.h"
#include "base/RetainInto.h"

namespace cocos2d {

namespace {
// Non-throwing allocation, init, autorelease; a failed init deletes the action.
template <class A, class F>
A* createWith(const F& func) {
    A* action = new (std::nothrow) A();
    if (action && action->initWithFunction(func)) {
        action->autorelease();
        return action;
    }
    // Reached on a failed allocation too, where action is null and the delete does nothing, so the
    // helper returns null in both failure cases.
    delete action;
    return nullptr;
}
}  // namespace

// dt is ignored; update(1) is the final time, so the action has finished after this one call.
void ActionInstant::step(float dt) { update(1.0f); }

CallFunc* CallFunc::create(const std::function<void()>& func) { return createWith<CallFunc>(func); }

bool CallFunc::initWithFunction(const std::function<void()>& func) {
    _function = func;
    return true;
}

// std::exchange empties the field before the object is handed on, so the destructor never reads
// the pointer again.
CallFunc::~CallFunc() { let_go_after_destructors(std::exchange(_selectorTarget, nullptr)); }

void CallFunc::setTargetCallback(Ref* target) {
    // Setting the object already held is a no-op.
    if (target == _selectorTarget) return;
    retain_into(_selectorTarget, target);
}

void CallFunc::execute() {
    if (_function) _function();
}

void CallFunc::update(float time) { execute(); }

CallFunc* CallFunc::clone() const {
    // The copy holds the same callback object as the original, set through setTargetCallback.
    CallFunc* copy = createWith<CallFunc>(_function);
    if (copy) copy->setTargetCallback(_selectorTarget);
    return copy;
}

CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    return createWith<CallFuncN>(func);
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func) {
    _functionN = func;
    return true;
}

void CallFuncN::execute() {
    // _target is null if the action has not been started.
    if (_functionN) _functionN(_target);
}

CallFuncN* CallFuncN::clone() const {
    CallFuncN* copy = createWith<CallFuncN>(_functionN);
    if (copy) copy->setTargetCallback(_selectorTarget);
    return copy;
}

Show* Show::create() {
    return createAction<Show>([](Show*) {});
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() {
    return createAction<Hide>([](Hide*) {});
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() {
    return createAction<ToggleVisibility>([](ToggleVisibility*) {});
}
void ToggleVisibility::update(float) {
    // Reads the current state, so running this twice restores the original visibility.
    if (_target) _target->setVisible(!_target->isVisible());
}

FlipX* FlipX::create(bool x) {
    return createAction<FlipX>([&](FlipX* a) { a->_flipX = x; });
}
FlipY* FlipY::create(bool y) {
    return createAction<FlipY>([&](FlipY* a) { a->_flipY = y; });
}
void FlipX::update(float) {
    // A null target also fails the cast, so nothing happens.
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedX(_flipX);
}
void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedY(_flipY);
}

Place* Place::create(const Vec2& position) {
    return createAction<Place>([&](Place* a) { a->_position = position; });
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAction<RemoveSelf>([&](RemoveSelf* a) { a->_cleanup = cleanup; });
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace cocos2d
