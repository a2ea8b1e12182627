#include "2d/Transition.h"

#include <GL/glew.h>

#include <cmath>
#include <functional>
#include <new>

#include "2d/ActionCamera.h"
#include "2d/ActionEase.h"
#include "2d/ActionGrid.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/ActionMotion.h"
#include "2d/ActionProgressTimer.h"
#include "2d/Layer.h"
#include "2d/NodeGrid.h"
#include "2d/ProgressTimer.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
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
Scene* topSceneOf(D* director) {
    if constexpr (requires { director->getTopScene(); })
        return director->getTopScene();
    else
        return runningSceneOf(director);
}

template <class D>
bool stackHolds(D* director, const Scene* scene) {
    if constexpr (requires { director->holdsScene(scene); })
        return director->holdsScene(scene);
    else
        return false;
}

template <class D>
void replaceSceneOf(D* director, Scene* scene) {
    if constexpr (requires { director->replaceScene(scene); }) director->replaceScene(scene);
}

Size winSize() { return Director::getInstance()->getWinSize(); }

// An action that calls f, keeping the owner alive until it has run.
CallFunc* keeping(Ref* owner, const std::function<void()>& f) {
    CallFunc* call = CallFunc::create(f);
    call->setTargetCallback(owner);
    return call;
}

// A sequence of the actions given (none null).
Sequence* sequence(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) list.pushBack(a);
    return Sequence::create(list);
}

Spawn* spawn(FiniteTimeAction* one, FiniteTimeAction* two) {
    return Spawn::createWithTwoActions(one, two);
}

// The tag of the actions a transition runs on its scenes, stopped when it goes before its end.
constexpr int kSceneEffectTag = 0x7e5c;

void runOnScene(Scene* scene, Action* action) {
    action->setTag(kSceneEffectTag);
    scene->runAction(action);
}

// The tag of the nodes an effect adds to its transition, removed when the transition exits.
constexpr int kEffectNodeTag = 0x7e5d;

void addEffectNode(Scene* transition, Node* node, int z) {
    node->setTag(kEffectNodeTag);
    transition->addChild(node, z);
}

// A node grid drawing the scene, added to the transition.
NodeGrid* proxyOf(Scene* transition, Scene* scene) {
    NodeGrid* proxy = NodeGrid::create();
    proxy->setTarget(scene);
    addEffectNode(transition, proxy, 0);
    return proxy;
}

// The tile count of the tile transitions: 12 rows, columns by the window's aspect.
Size tileGridSize() {
    const Size s = winSize();
    return Size(static_cast<float>(static_cast<int>(12 * s.width / s.height)), 12);
}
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
    if (std::isnan(t)) {  // it would never end, and events stay off while it runs
        log("TransitionScene: the duration is not a number; no transition is made");
        return false;
    }
    Scene* out = runningSceneOf(Director::getInstance());
    // A running scene (the director's, or one another transition is bringing in) would enter
    // twice.
    if (scene == out || scene->isRunning()) {
        log("TransitionScene: the incoming scene is running already; no transition is made");
        return false;
    }
    _duration = t;
    retain_into(_inScene, scene);
    retain_into(_outScene, out ? out : Scene::create());
    return _outScene != nullptr;
}

void TransitionScene::leave(Scene* running) {
    // A transition entered before (pushed over, then popped back to) keeps the scenes it had:
    // the scene on screen then leaves as any popped scene does.
    if (_entered) return;
    if (running && running != _inScene && running != this) retain_into(_outScene, running);
}

void TransitionScene::onEnter() {
    // (Entered again after it was pushed over and popped back to, it runs anew.)
    _finished = _inSceneLeft = false;
    Scene::onEnter();
    _entered = true;
    // No touches, keys or other events reach the scenes while the transition runs.
    if (_eventDispatcher) _eventDispatcher->setEnabled(false);
    // Without a running scene the outgoing one is an empty stand-in: it enters here so that its
    // part of the effect runs (onExit sends it off again). A scene that has gone for good since
    // (the transition was made in its exit or cleanup handlers) is not brought back: an empty
    // one stands in for it.
    if (_outScene->isCleanedUp()) retain_into(_outScene, Scene::create());
    if (!_outScene->isRunning()) _outScene->onEnter();
    _outScene->onExitTransitionDidStart();
    // An incoming scene that runs already (the scene the transition was pushed over or replaced)
    // goes on as it is.
    if (!_inScene->isRunning()) _inScene->onEnter();
    runEffects();
}

FiniteTimeAction* TransitionScene::finishAction() {
    return keeping(this, [this] { finish(); });
}

void TransitionScene::runEffects() {
    runAction(Sequence::createWithTwoActions(DelayTime::create(_duration), finishAction()));
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    Scene* below = _isInSceneOnTop ? _outScene : _inScene;
    Scene* above = _isInSceneOnTop ? _inScene : _outScene;
    for (Scene* scene : {below, above})
        if (scene->isVisible() && (scene == _inScene ? _drawsInScene : _drawsOutScene))
            scene->visit(renderer, transform, flags);
}

void TransitionScene::onExit() {
    Scene::onExit();
    while (Node* node = getChildByTag(kEffectNodeTag)) removeChild(node, true);
    if (_eventDispatcher) _eventDispatcher->setEnabled(true);
    // The incoming scene takes over when it is the director's next scene; a transition popped or
    // replaced before that leaves both scenes as they were before it and sends the incoming one
    // off too.
    const bool handedOver = Director::getInstance()->getTopScene() == _inScene;
    // The effects stop here and both scenes are placed plainly again: effects cut short, and the
    // last step of one scene's effect that fell on the frame of the end, after the finish had
    // placed them (a transition of no duration).
    _inScene->stopAllActionsByTag(kSceneEffectTag);
    _outScene->stopAllActionsByTag(kSceneEffectTag);
    placeScenes();
    // (A scene that has exited already, as a transition holding this one does while it exits
    // it, is not sent off twice.)
    if (_outScene->isRunning()) _outScene->onExit();
    // The outgoing scene is shown again for when it runs anew (a scene pushed with a
    // transition, then popped).
    if (_finished || !handedOver) _outScene->setVisible(true);
    if (handedOver) {
        // (unless the outgoing scene's exit handlers sent it off meanwhile)
        if (_inScene->isRunning()) _inScene->onEnterTransitionDidFinish();
    } else {
        _inSceneLeft = true;
        if (_inScene->isRunning()) {
            _inScene->onExitTransitionDidStart();
            _inScene->onExit();
        }
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // The scenes it took over go with the transition unless the director's stack still holds
    // them (the scene a transition was pushed over, to be popped back to) or they run on.
    Director* director = Director::getInstance();
    auto goes = [director](Scene* scene) {
        return !scene->isRunning() && !stackHolds(director, scene);
    };
    if (_entered && goes(_outScene)) _outScene->cleanup();
    if (_inSceneLeft && goes(_inScene)) _inScene->cleanup();
}

void TransitionScene::finish() {
    placeScenes();
    if (_finished) return;
    _finished = true;
    // A running transition hands over only while it is the director's top scene: not when
    // another replaced it before its end (it still runs, drawn by that one), nor when a scene
    // pushed over it, or a pop or replace, is to run at the end of this frame.
    if (isRunning() && topSceneOf(Director::getInstance()) != this) return;
    replaceSceneOf(Director::getInstance(), _inScene);
}

// Both scenes at their plain place, scale and angle; the incoming one shown.
void TransitionScene::placeScenes() {
    _inScene->setAdditionalTransform(nullptr);
    _outScene->setAdditionalTransform(nullptr);
    _inScene->setVisible(true);
    _inScene->setPosition(0, 0);
    _inScene->setScale(1.0f);
    _inScene->setRotation(0.0f);
    _outScene->setVisible(false);
    _outScene->setPosition(0, 0);
    _outScene->setScale(1.0f);
    _outScene->setRotation(0.0f);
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

// The incoming scene's move ends exactly at the origin before the transition finishes.
void TransitionMoveInL::runEffects() {
    _inScene->setPosition(entryPosition());
    runOnScene(_inScene,
               Sequence::createWithTwoActions(easeActionWithAction(action()), finishAction()));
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

// Both scenes move by the same distance; the incoming one starts that far from the origin.
void TransitionSlideInL::runEffects() {
    _isInSceneOnTop = false;
    _inScene->setPosition(entryPosition());
    runOnScene(_inScene, easeActionWithAction(action()));
    runOnScene(_outScene,
               Sequence::createWithTwoActions(easeActionWithAction(action()), finishAction()));
}

// The split transitions run their grid effect over each half of the duration: apart on the
// outgoing scene, then together again on the incoming one.
ActionInterval* TransitionSplitCols::action() { return SplitCols::create(_duration / 2, 3); }
ActionInterval* TransitionSplitRows::action() { return SplitRows::create(_duration / 2, 3); }
ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* a) {
    return EaseInOut::create(a, 3.0f);
}

void TransitionSplitCols::runEffects() {
    _drawsOutScene = _drawsInScene = false;
    NodeGrid* proxy = proxyOf(this, _outScene);
    _inScene->setVisible(false);
    Scene* in = _inScene;
    ActionInterval* apart = action();
    Sequence* split = sequence({apart,
                                keeping(this,
                                        [proxy, in] {
                                            proxy->setTarget(in);
                                            in->setVisible(true);
                                        }),
                                ReverseTime::create(action())});
    proxy->runAction(sequence({easeActionWithAction(split), finishAction(), StopGrid::create()}));
}

ActionInterval* TransitionShrinkGrow::action() { return ScaleTo::create(_duration, 0.01f); }
ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* a) {
    return EaseOut::create(a, 2.0f);
}

void TransitionShrinkGrow::runEffects() {
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(2 / 3.0f, 0.5f));
    _outScene->setAnchorPoint(Vec2(1 / 3.0f, 0.5f));
    runOnScene(_inScene, easeActionWithAction(ScaleTo::create(_duration, 1.0f)));
    runOnScene(_outScene,
               Sequence::createWithTwoActions(easeActionWithAction(action()), finishAction()));
}

ActionInterval* TransitionTurnOffTiles::action() {
    return TurnOffTiles::create(_duration, tileGridSize());
}
ActionInterval* TransitionTurnOffTiles::easeActionWithAction(ActionInterval* a) { return a; }

void TransitionTurnOffTiles::runEffects() {
    _isInSceneOnTop = _drawsOutScene = false;
    proxyOf(this, _outScene)
        ->runAction(sequence({easeActionWithAction(action()), finishAction(), StopGrid::create()}));
}

ActionInterval* TransitionFadeTR::actionWithSize(const Size& size) {
    return FadeOutTRTiles::create(_duration, size);
}
ActionInterval* TransitionFadeBL::actionWithSize(const Size& size) {
    return FadeOutBLTiles::create(_duration, size);
}
ActionInterval* TransitionFadeUp::actionWithSize(const Size& size) {
    return FadeOutUpTiles::create(_duration, size);
}
ActionInterval* TransitionFadeDown::actionWithSize(const Size& size) {
    return FadeOutDownTiles::create(_duration, size);
}

void TransitionFadeTR::runEffects() {
    _isInSceneOnTop = _drawsOutScene = false;
    proxyOf(this, _outScene)
        ->runAction(sequence({easeActionWithAction(actionWithSize(tileGridSize())), finishAction(),
                              StopGrid::create()}));
}

// ---- zooms, flips, fades, progress wipes

void TransitionRotoZoom::runEffects() {
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float half = _duration / 2;
    auto rotoZoom = [half] {
        return sequence({spawn(ScaleBy::create(half, 0.001f), RotateBy::create(half, 720)),
                         DelayTime::create(half)});
    };
    runOnScene(_outScene, rotoZoom());
    runOnScene(_inScene, sequence({rotoZoom()->reverse(), finishAction()}));
}

void TransitionJumpZoom::runEffects() {
    const Size s = winSize();
    _inScene->setScale(0.5f);
    _inScene->setPosition(s.width, 0);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float quarter = _duration / 4;
    auto jump = [&] { return JumpBy::create(quarter, Vec2(-s.width, 0), s.width / 4, 2); };
    runOnScene(_outScene, sequence({ScaleTo::create(quarter, 0.5f), jump()}));
    runOnScene(_inScene, sequence({DelayTime::create(_duration / 2), jump(),
                                   ScaleTo::create(quarter, 1.0f), finishAction()}));
}

// A picture of the scene as it is now, centred in the window (null without GL).
RenderTexture* TransitionScene::pictureOf(Scene* scene, bool clearOpaque) {
    const Size s = winSize();
    // With a depth and stencil buffer, as the window has: clipping nodes keep to their stencil.
    RenderTexture* picture = RenderTexture::create(heldToInt(s.width), heldToInt(s.height), 2,
                                                   FramebufferTarget::kDepthStencil);
    if (!picture) return nullptr;
    picture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(s.width / 2, s.height / 2);
    if (clearOpaque)
        picture->beginWithClear(0, 0, 0, 1);
    else
        picture->begin();
    scene->visit();
    picture->end();
    return picture;
}

// Pictures of both scenes taken as the transition starts: the incoming one added to what is
// below, the outgoing one fading out over it by its alpha.
void TransitionCrossFade::runEffects() {
    _drawsOutScene = _drawsInScene = false;
    RenderTexture* in = pictureOf(_inScene, false);
    RenderTexture* out = pictureOf(_outScene, false);
    if (!in || !out) {
        TransitionScene::runEffects();
        return;
    }
    in->getSprite()->setBlendFunc({GL_ONE, GL_ONE});
    out->getSprite()->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0));
    layer->addChild(in);
    layer->addChild(out);
    addEffectNode(this, layer, 2);
    // (The picture's sprite is drawn by its target, outside the tree: the layer runs the fade.)
    layer->runAction(
        sequence({TargetedAction::create(out->getSprite(), FadeTo::create(_duration, 0)),
                  keeping(this, [this] { hideOutShowIn(); }), finishAction()}));
}

void TransitionFade::runEffects() {
    LayerColor* layer = LayerColor::create(Color4B(_color.r, _color.g, _color.b, 0));
    addEffectNode(this, layer, 2);
    _inScene->setVisible(false);
    const float half = _duration / 2;
    layer->runAction(sequence({FadeIn::create(half), keeping(this, [this] { hideOutShowIn(); }),
                               FadeOut::create(half), finishAction()}));
}

namespace {
// The angles of a flip: z from and by for the scenes in and out, and x for each.
struct FlipAngles {
    float inAngleZ, inDeltaZ, outAngleZ, outDeltaZ, inAngleX, outAngleX;
};

FlipAngles flipAngles(bool forward, float inAngleX, float outAngleX) {
    return forward ? FlipAngles{270, 90, 0, 90, inAngleX, outAngleX}
                   : FlipAngles{90, -90, 0, -90, inAngleX, outAngleX};
}

// Runs a flip: the outgoing scene turns away over the first half and hides; the incoming one
// shows and turns in over the second half. With a zoom, the outgoing scene shrinks to half and
// the incoming one grows from half.
void runFlip(Scene* in, Scene* out, float duration, const FlipAngles& a, bool zoom,
             FiniteTimeAction* finish) {
    const float half = duration / 2;
    in->setVisible(false);
    FiniteTimeAction* turnIn =
        OrbitCamera::create(half, 1, 0, a.inAngleZ, a.inDeltaZ, a.inAngleX, 0);
    FiniteTimeAction* turnOut =
        OrbitCamera::create(half, 1, 0, a.outAngleZ, a.outDeltaZ, a.outAngleX, 0);
    if (zoom) {
        in->setScale(0.5f);
        turnIn = spawn(turnIn, ScaleTo::create(half, 1.0f));
        turnOut = spawn(turnOut, ScaleTo::create(half, 0.5f));
    }
    runOnScene(in, sequence({DelayTime::create(half), Show::create(), turnIn, finish}));
    runOnScene(out, sequence({turnOut, Hide::create(), DelayTime::create(half)}));
}
}  // namespace

void TransitionFlipX::runEffects() {
    runFlip(_inScene, _outScene, _duration,
            flipAngles(_orientation == Orientation::RIGHT_OVER, 0, 0), false, finishAction());
}
void TransitionFlipY::runEffects() {
    runFlip(_inScene, _outScene, _duration,
            flipAngles(_orientation == Orientation::UP_OVER, 90, 90), false, finishAction());
}
void TransitionFlipAngular::runEffects() {
    runFlip(_inScene, _outScene, _duration,
            flipAngles(_orientation == Orientation::RIGHT_OVER, -45, 45), false, finishAction());
}
void TransitionZoomFlipX::runEffects() {
    runFlip(_inScene, _outScene, _duration,
            flipAngles(_orientation == Orientation::RIGHT_OVER, 0, 0), true, finishAction());
}
void TransitionZoomFlipY::runEffects() {
    runFlip(_inScene, _outScene, _duration,
            flipAngles(_orientation == Orientation::UP_OVER, 90, 90), true, finishAction());
}
void TransitionZoomFlipAngular::runEffects() {
    runFlip(_inScene, _outScene, _duration,
            flipAngles(_orientation == Orientation::RIGHT_OVER, -45, 45), true, finishAction());
}

// A progress timer over a picture of one scene (the outgoing one, or the incoming one when the
// wipe grows from nothing) uncovers or covers the other, drawn below.
void TransitionProgress::runEffects() {
    _isInSceneOnTop = false;
    const Wipe w = wipe();
    Scene* modified = w.from < w.to ? _inScene : _outScene;
    RenderTexture* picture = pictureOf(modified, true);
    ProgressTimer* timer = picture ? ProgressTimer::create(picture->getSprite()) : nullptr;
    if (modified == _outScene) hideOutShowIn();
    if (!timer) {
        TransitionScene::runEffects();
        return;
    }
    timer->setType(static_cast<ProgressTimer::Type>(w.type));
    timer->setReverseDirection(w.reverse);
    timer->setMidpoint(w.midpoint);
    timer->setBarChangeRate(w.barChangeRate);
    timer->setPercentage(w.from);
    const Size s = winSize();
    timer->setPosition(s.width / 2, s.height / 2);
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addEffectNode(this, timer, 2);
    timer->runAction(sequence({ProgressFromTo::create(_duration, w.from, w.to), finishAction()}));
}

TransitionProgress::Wipe TransitionProgressRadialCCW::wipe() const {
    return {ProgressTimer::RADIAL, false, Vec2(0.5f, 0.5f), Vec2(1, 1), 100, 0};
}
TransitionProgress::Wipe TransitionProgressRadialCW::wipe() const {
    return {ProgressTimer::RADIAL, true, Vec2(0.5f, 0.5f), Vec2(1, 1), 100, 0};
}
TransitionProgress::Wipe TransitionProgressHorizontal::wipe() const {
    return {ProgressTimer::BAR, false, Vec2(1, 0), Vec2(1, 0), 100, 0};
}
TransitionProgress::Wipe TransitionProgressVertical::wipe() const {
    return {ProgressTimer::BAR, false, Vec2(0, 0), Vec2(0, 1), 100, 0};
}
TransitionProgress::Wipe TransitionProgressInOut::wipe() const {
    return {ProgressTimer::BAR, false, Vec2(0.5f, 0.5f), Vec2(1, 1), 0, 100};
}
TransitionProgress::Wipe TransitionProgressOutIn::wipe() const {
    return {ProgressTimer::BAR, false, Vec2(0.5f, 0.5f), Vec2(1, 1), 100, 0};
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

ActionInterval* TransitionPageTurn::actionWithSize(const Size& size) {
    PageTurn3D* turn = PageTurn3D::create(_duration, size);
    if (!_back) return turn;
    return ReverseTime::create(turn);
}

void TransitionPageTurn::runEffects() {
    const Size s = winSize();
    const Size grid = s.width > s.height ? Size(16, 12) : Size(12, 16);
    ActionInterval* turn = actionWithSize(grid);
    // The turning page is drawn through its node grid, the other scene below it.
    _isInSceneOnTop = _back;
    (_back ? _drawsInScene : _drawsOutScene) = false;
    if (!_back) {
        proxyOf(this, _outScene)->runAction(sequence({turn, finishAction(), StopGrid::create()}));
    } else {
        NodeGrid* in = proxyOf(this, _inScene);
        in->setVisible(false);
        in->runAction(sequence({Show::create(), turn, finishAction(), StopGrid::create()}));
    }
}

}  // namespace cocos2d
