#include "2d/Transition.h"

#include <new>

#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Director.h"
#include "base/RetainInto.h"

namespace cocos2d {

namespace {
constexpr float kAdjustFactor = 0.5f;

// The director's scene handling, where the director has it.
template <class D>
Scene* runningSceneOf(D* director) {
    if constexpr (requires { director->getRunningScene(); })
        return director->getRunningScene();
    else
        return nullptr;
}

template <class D>
bool cleansReplacedScenes(D* director) {
    if constexpr (requires { director->isSendCleanupToScene(); })
        return director->isSendCleanupToScene();
    else
        return false;
}

template <class D>
void replaceSceneOf(D* director, Scene* scene) {
    if constexpr (requires { director->replaceScene(scene); }) director->replaceScene(scene);
}

Size winSize() { return Director::getInstance()->getWinSize(); }
}  // namespace

// ---- TransitionScene

TransitionScene* TransitionScene::create(float t, Scene* scene) {
    return makeTransition<TransitionScene>(t, scene);
}

TransitionScene::~TransitionScene() {
    retain_into<Scene>(_inScene, nullptr);
    retain_into<Scene>(_outScene, nullptr);
}

bool TransitionScene::initWithDuration(float t, Scene* scene) {
    if (!scene || scene == this) return false;
    _duration = t;
    retain_into(_inScene, scene);
    Scene* out = runningSceneOf(Director::getInstance());
    retain_into(_outScene, out ? out : Scene::create());
    return _outScene != nullptr;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    runAction(Sequence::createWithTwoActions(DelayTime::create(_duration),
                                             CallFunc::create([this] { finish(); })));
    runEffects();
}

void TransitionScene::onExit() {
    Scene::onExit();
    _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_sendCleanupToScene) _outScene->cleanup();
}

void TransitionScene::finish() {
    _inScene->setVisible(true);
    _inScene->setPosition(0, 0);
    _inScene->setScale(1.0f);
    _inScene->setRotation(0.0f);
    _outScene->setVisible(false);
    _outScene->setPosition(0, 0);
    _outScene->setScale(1.0f);
    _outScene->setRotation(0.0f);
    if (_finished) return;
    _finished = true;
    replaceSceneOf(Director::getInstance(), _inScene);
    _sendCleanupToScene = cleansReplacedScenes(Director::getInstance());
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

TransitionSceneOriented* TransitionSceneOriented::create(float t, Scene* scene,
                                                         Orientation orientation) {
    TransitionSceneOriented* tr = makeTransition<TransitionSceneOriented>(t, scene);
    if (tr) tr->_orientation = orientation;
    return tr;
}

TransitionFade* TransitionFade::create(float t, Scene* scene, const Color3B& color) {
    TransitionFade* tr = makeTransition<TransitionFade>(t, scene);
    if (tr) tr->_color = color;
    return tr;
}

// ---- the eased transitions

ActionInterval* TransitionMoveInL::action() { return MoveTo::create(_duration, Vec2(0, 0)); }
ActionInterval* TransitionMoveInR::action() { return MoveTo::create(_duration, Vec2(0, 0)); }
ActionInterval* TransitionMoveInT::action() { return MoveTo::create(_duration, Vec2(0, 0)); }
ActionInterval* TransitionMoveInB::action() { return MoveTo::create(_duration, Vec2(0, 0)); }
ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* a) {
    return EaseOut::create(a, 2.0f);
}
Vec2 TransitionMoveInL::entryPosition() const { return Vec2(-winSize().width, 0); }
Vec2 TransitionMoveInR::entryPosition() const { return Vec2(winSize().width, 0); }
Vec2 TransitionMoveInT::entryPosition() const { return Vec2(0, winSize().height); }
Vec2 TransitionMoveInB::entryPosition() const { return Vec2(0, -winSize().height); }

void TransitionMoveInL::runEffects() {
    _inScene->setPosition(entryPosition());
    _inScene->runAction(easeActionWithAction(action()));
}

ActionInterval* TransitionSlideInL::action() {
    return MoveBy::create(_duration, Vec2(winSize().width - kAdjustFactor, 0));
}
ActionInterval* TransitionSlideInR::action() {
    return MoveBy::create(_duration, Vec2(-(winSize().width - kAdjustFactor), 0));
}
ActionInterval* TransitionSlideInT::action() {
    return MoveBy::create(_duration, Vec2(0, -(winSize().height - kAdjustFactor)));
}
ActionInterval* TransitionSlideInB::action() {
    return MoveBy::create(_duration, Vec2(0, winSize().height - kAdjustFactor));
}
ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* a) {
    return EaseOut::create(a, 2.0f);
}
Vec2 TransitionSlideInL::entryPosition() const {
    return Vec2(-(winSize().width - kAdjustFactor), 0);
}
Vec2 TransitionSlideInR::entryPosition() const { return Vec2(winSize().width - kAdjustFactor, 0); }
Vec2 TransitionSlideInT::entryPosition() const { return Vec2(0, winSize().height - kAdjustFactor); }
Vec2 TransitionSlideInB::entryPosition() const {
    return Vec2(0, -(winSize().height - kAdjustFactor));
}

void TransitionSlideInL::runEffects() {
    _inScene->setPosition(entryPosition());
    _inScene->runAction(easeActionWithAction(action()));
    _outScene->runAction(easeActionWithAction(action()));
}

// The split transitions run their grid effect over each half of the duration.
ActionInterval* TransitionSplitCols::action() { return DelayTime::create(_duration / 2); }
ActionInterval* TransitionSplitRows::action() { return DelayTime::create(_duration / 2); }
ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* a) {
    return EaseInOut::create(a, 3.0f);
}

ActionInterval* TransitionShrinkGrow::action() { return ScaleTo::create(_duration, 0.01f); }
ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* a) {
    return EaseOut::create(a, 2.0f);
}

ActionInterval* TransitionTurnOffTiles::action() { return DelayTime::create(_duration); }
ActionInterval* TransitionTurnOffTiles::easeActionWithAction(ActionInterval* a) { return a; }

ActionInterval* TransitionFadeTR::actionWithSize(const Size&) {
    return DelayTime::create(_duration);
}

// ---- TransitionPageTurn

TransitionPageTurn* TransitionPageTurn::create(float t, Scene* scene, bool backwards) {
    auto* tr = new (std::nothrow) TransitionPageTurn();
    if (tr && tr->initWithDuration(t, scene, backwards)) {
        tr->autorelease();
        return tr;
    }
    delete tr;
    return nullptr;
}

bool TransitionPageTurn::initWithDuration(float t, Scene* scene, bool backwards) {
    _back = backwards;
    return TransitionScene::initWithDuration(t, scene);
}

ActionInterval* TransitionPageTurn::actionWithSize(const Size&) {
    return DelayTime::create(_duration);
}

}  // namespace cocos2d
