#include "base/Director.h"

#include "2d/FontAtlas.h"

#include "2d/ActionManager.h"
#include "2d/Camera.h"
#include "2d/SpriteFrameCache.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Transition.h"
#include "base/AutoreleasePool.h"
#include "base/Console.h"
#include "base/EventDispatcher.h"
#include "base/FlagScope.h"
#include "base/Log.h"
#include "base/RetainInto.h"
#include "base/Scheduler.h"
#include <GL/glew.h>

#include <cmath>
#include <cstdio>

#include "platform/GLView.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/TextureCache.h"

#include <climits>

namespace cocos2d {

namespace {
Director* g_director = nullptr;
const char kActionManagerKey[] = "ActionManager";
}  // namespace

Director* Director::getInstance() {
    if (!g_director) {
        g_director = new Director();
    }
    return g_director;
}

Director* Director::getInstanceIfAny() { return g_director; }

void Director::destroyInstance() {
    if (g_director) {
        Director* director = g_director;
        g_director = nullptr;
        director->release();
    }
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()) {
    ActionManager* actions = _actionManager;
    _scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions, INT_MIN,
                               false, kActionManagerKey);
    resetMatrixStack();
}

Director::~Director() {
    _scheduler->stopWorkers();
    purgeDirector();
    FontAtlasCache::purgeCachedData();  // the atlases no label uses go with the director
    _scheduler->unscheduleAllForTarget(_actionManager);
    _actionManager->removeAllActions();  // its targets hold the manager: break the cycle
    _actionManager->release();
    _scheduler->release();
    _eventDispatcher->release();
    if (_textureCache) _textureCache->release();
    if (_openGLView) _openGLView->release();
    if (_console) _console->release();
    for (Node* label : _statsLabels)
        if (label) label->release();
}

Console* Director::getConsole() const {
    if (!_console) _console = new Console();
    return _console;
}

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView) return;
    retain_into(_openGLView, view);
    if (!view) return;
    // The window's size in points: the design resolution, or the frame until one is set.
    const Size design = view->getDesignResolutionSize();
    const Size frame = view->getFrameSize();
    if (design.width > 0 && design.height > 0)
        _winSizeInPoints = design;
    else if (frame.width > 0 && frame.height > 0)
        _winSizeInPoints = frame;
    setGLDefaultValues();
}

void Director::setScheduler(Scheduler* scheduler) {
    if (scheduler && scheduler != _scheduler) {
        _scheduler->stopWorkers();  // no frame will run what they queue there any more
        retain_into(_scheduler, scheduler);
    }
}

void Director::setActionManager(ActionManager* manager) {
    if (manager && manager != _actionManager) {
        _scheduler->unscheduleAllForTarget(_actionManager);
        retain_into(_actionManager, manager);
        ActionManager* actions = _actionManager;
        _scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions, INT_MIN,
                                   false, kActionManagerKey);
    }
}

void Director::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher) retain_into(_eventDispatcher, dispatcher);
}

TextureCache* Director::getTextureCache() const {
    if (!_textureCache) _textureCache = new TextureCache();
    return _textureCache;
}

void Director::setNotificationNode(Node* node) {
    if (node == _notificationNode) return;
    Node* old = _notificationNode;
    const bool oldEntered = _notificationNodeEntered;
    if (node) node->retain();
    _notificationNode = node;
    _notificationNodeEntered = false;
    if (old) {
        // Only what entered here exits here: a node running in a tree of its own (a scene, a
        // parent's child) is left to it.
        if (oldEntered && old->isRunning() && !old->getParent()) {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
        old->release();
    }
    // The old node's exit handlers may have set another one already, and the new node's enter
    // handlers may replace it in turn: it is held while it enters.
    if (node && node == _notificationNode && !node->isRunning()) {
        node->retain();
        _notificationNodeEntered = true;
        node->onEnter();
        if (node == _notificationNode) node->onEnterTransitionDidFinish();
        node->release();
    }
}

// ---- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene || _runningScene || !_scenesStack.empty()) {
        return;  // a director runs its first scene once
    }
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    _sendCleanupToScene = false;
    scene->retain();
    _scenesStack.push_back(scene);
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;
    // A scene asked for this frame and replaced before it ran never runs: once the stack has
    // let it go, it is sent off (its handlers may change scene again).
    Scene* dropped = _nextScene && _nextScene != _runningScene ? _nextScene : nullptr;
    if (dropped) dropped->retain();
    _sendCleanupToScene = true;
    scene->retain();
    _scenesStack.back()->release();
    _scenesStack.back() = scene;
    _nextScene = scene;
    if (dropped) {
        if (dropped->isRunning()) dropped->onExit();
        dropped->cleanup();
        dropped->release();
    }
}

void Director::popScene() {
    if (_scenesStack.empty()) return;
    Scene* top = _scenesStack.back();
    _scenesStack.pop_back();
    // A scene asked for this frame and popped before it ran never enters.
    if (_nextScene == top) _nextScene = nullptr;
    if (_scenesStack.empty()) {
        end();
    } else {
        _sendCleanupToScene = true;
        _nextScene = _scenesStack.back();
    }
    // A popped scene other than the running one (which exits on the next frame) leaves for good
    // at once: it was pushed over, or asked for and never ran.
    if (top != _runningScene) {
        if (top->isRunning()) top->onExit();
        top->cleanup();
    }
    top->release();
}

void Director::popToSceneStackLevel(int level) {
    if (level <= 0) {
        end();
        return;
    }
    if (static_cast<std::size_t>(level) >= _scenesStack.size()) return;
    // Scenes above the new top leave for good: each but the running one is cleaned up at once
    // (exiting first when it still runs); the running one exits on the next frame (it is held
    // apart from the stack). A handler may change the stack itself, even empty it: the size is
    // read again on every turn.
    while (_scenesStack.size() > static_cast<std::size_t>(level)) {
        Scene* top = _scenesStack.back();
        _scenesStack.pop_back();
        if (_nextScene == top) _nextScene = nullptr;
        if (top != _runningScene) {
            if (top->isRunning()) top->onExit();
            top->cleanup();
        }
        top->release();
    }
    if (_scenesStack.empty()) {
        end();
        return;
    }
    _nextScene = _scenesStack.back();
    _sendCleanupToScene = true;
}

// A transition takes over both ends of a change: an outgoing scene that a transition replaces
// keeps running until the transition ends (the transition exits it), and the scene a transition
// hands over has already entered with it. Any other scene that follows a transition (one popped
// or replaced before it ended) enters as usual.
void Director::setNextScene() {
    // Asked for again before it was left (pushed over and popped back in one frame): it goes on
    // running untouched.
    if (_nextScene == _runningScene) {
        _nextScene = nullptr;
        return;
    }
    // A transition takes over the running scene when it leaves that one, and when the running
    // scene is its own incoming one, which goes on running into it (neither exits nor enters
    // again).
    auto* nextTransition = dynamic_cast<TransitionScene*>(_nextScene);
    if (nextTransition) nextTransition->leave(_runningScene);
    const bool nextIsTransition =
        nextTransition && (nextTransition->getOutScene() == _runningScene ||
                           nextTransition->getInScene() == _runningScene);
    Scene* old = _runningScene;
    if (old && !nextIsTransition) {
        // It goes for good when the stack no longer holds it (replaced or popped, not pushed
        // over), once its exit handlers have had their say.
        old->onExitTransitionDidStart();
        old->onExit();
        if (!holdsScene(old)) old->cleanup();
    }
    // The scene asked for last runs: the exit handlers may have asked for another one (or
    // ended the director).
    Scene* next = _nextScene;
    _nextScene = nullptr;
    const auto* runningTransition = dynamic_cast<TransitionScene*>(old);
    const bool handedOver = runningTransition && runningTransition->getInScene() == next;
    if (next) next->retain();
    _runningScene = next;
    if (old) old->release();
    // (A scene that runs already, as the incoming scene of a transition that handed it over
    // while it was being left, does not enter twice.)
    if (next && !handedOver && !next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// ---- frame

namespace {

bool refuseNestedFrame(bool inFrame, const char* what) {
    if (inFrame) log("Director::%s - called from inside a frame; ignored", what);
    return inFrame;
}

}  // namespace

void Director::mainLoop() {
    if (refuseNestedFrame(_inFrame, "mainLoop")) return;
    FlagScope inFrame(_inFrame);
    runFrame();
}

void Director::drawScene() {
    if (refuseNestedFrame(_inFrame, "drawScene")) return;
    FlagScope inFrame(_inFrame);
    drawFrame();
}

void Director::runFrame() {
    if (_ended) {
        return;
    }
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        _ended = true;
        _scheduler->stopWorkers();  // no frame will run what they queue
        purgeDirector();
        PoolManager::getInstance()->getCurrentPool()->clear();
        return;
    }
    if (_restartDirectorInNextLoop) {
        _restartDirectorInNextLoop = false;
        purgeDirector();
        _ended = false;
        PoolManager::getInstance()->getCurrentPool()->clear();
        return;
    }
    if (!_invalid) {
        drawFrame();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::drawFrame() {
    _deltaTime = _nextDeltaTimeZero ? 0.0f : static_cast<float>(_animationInterval);
    _nextDeltaTimeZero = false;
    if (!_paused) {
        _scheduler->update(_deltaTime);
    }
    if (_nextScene) {
        setNextScene();
    }
    if (_runningScene && !_paused) _runningScene->stepPhysics(_deltaTime);
    if (_openGLView && _openGLView->isContextOnFirstDraw() && !HeadlessGLContext::isAnyCurrent() &&
        mayDrawMoreThanTheClearColour()) {
        // Tried once: a machine without OpenGL runs its frames undrawn.
        _openGLView->setContextOnFirstDraw(false);
        if (!_openGLView->createGLContext())
            log("Director: no OpenGL context (%s); the frames are not drawn",
                HeadlessGLContext::lastError().c_str());
    }
    const bool gl = HeadlessGLContext::isAnyCurrent();
    if (gl) beginGLFrame();
    _lastDrawnBatches = _renderer.getDrawnBatches();
    _lastDrawnVertices = _renderer.getDrawnVertices();
    _renderer.resetStats();
    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // Each camera of the scene draws it (rendering what it queued), then the notification node
    // and the statistics draw under the director's projection.
    if (_runningScene) _runningScene->render(&_renderer);
    if (_notificationNode) _notificationNode->visit(&_renderer, Mat4::IDENTITY, 0);
    if (_displayStats) showStats();
    // (What the cameras drew stays the frame's recorded batches unless more was queued.)
    if (_renderer.queuedCommands() > 0) _renderer.render();
    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (gl && _openGLView) _openGLView->swapBuffers();
    ++_totalFrames;
}

bool Director::mayDrawMoreThanTheClearColour() const {
    if (_notificationNode || _displayStats) return true;
    if (!_runningScene) return false;
    const Camera* own = _runningScene->getDefaultCamera();
    for (const Node* child : _runningScene->getChildren())
        if (child != own) return true;
    return false;
}

void Director::beginGLFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The whole frame is cleared (letterbox bars included), then drawing keeps to the design area.
    if (_openGLView && _openGLView->getGLContext()) {
        const HeadlessGLContext* context = _openGLView->getGLContext();
        glViewport(0, 0, context->width(), context->height());
    }
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glDepthMask(GL_TRUE);  // a script's GL calls may have left depth writes off
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (_openGLView)
        setViewport();
    else
        glViewport(0, 0, static_cast<GLsizei>(_winSizeInPoints.width),
                   static_cast<GLsizei>(_winSizeInPoints.height));
    if (_depthTest) {
        // Drawn at the same depth, what is drawn later still covers what was drawn before.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else
        glDisable(GL_DEPTH_TEST);
}

void Director::setViewport() {
    if (_openGLView)
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
}

void Director::showStats() {
    // Frame rate and seconds per frame at the bottom, then draw calls, then vertices, as the
    // engine stacks them at the visible origin.
    char texts[3][64];
    const float fps = _deltaTime > 0 ? 1.0f / _deltaTime : getFrameRate();
    std::snprintf(texts[0], sizeof texts[0], "%.1f / %.3f", fps, _deltaTime);
    std::snprintf(texts[1], sizeof texts[1], "GL calls:%6u", _lastDrawnBatches);
    std::snprintf(texts[2], sizeof texts[2], "GL verts:%6u", _lastDrawnVertices);
    const Vec2 origin = getVisibleOrigin();
    constexpr float kFontSize = 16, kLineHeight = 20;
    for (int i = 0; i < 3; ++i) {
        if (!_statsLabels[i]) {
            Label* label = Label::createWithSystemFont(texts[i], "Courier", kFontSize);
            if (!label) return;
            label->retain();
            label->setAnchorPoint(Vec2(0, 0));
            _statsLabels[i] = label;
        }
        auto* label = static_cast<Label*>(_statsLabels[i]);
        label->setString(texts[i]);
        label->setPosition(origin.x, origin.y + kLineHeight * static_cast<float>(i));
        label->visit();
    }
}

Size Director::getVisibleSize() const {
    return _openGLView ? _openGLView->getVisibleSize() : _winSizeInPoints;
}

Vec2 Director::getVisibleOrigin() const {
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

void Director::purgeDirector() {
    _scheduler->unscheduleAll();
    ActionManager* actions = _actionManager;
    _scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions, INT_MIN,
                               false, kActionManagerKey);
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
        _runningScene = nullptr;
    }
    _nextScene = nullptr;
    for (Scene* scene : _scenesStack) scene->release();
    _scenesStack.clear();
    setNotificationNode(nullptr);
    GLProgramStateCache::destroyInstance();  // the programs' shared states and their uniforms
    resetMatrixStack();
}

void Director::purgeCachedData() {
    FontAtlasCache::purgeCachedData();  // before the textures: their pages go with them
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();  // and the frames' textures
    if (_textureCache) _textureCache->removeUnusedTextures();
    FileUtils::getInstance()->purgeCachedEntries();
}

void Director::setAnimationInterval(double interval) {
    if (!std::isfinite(interval) || interval < 0) {
        log("Director::setAnimationInterval - %g is not a number of seconds; ignored", interval);
        return;
    }
    _animationInterval = interval;
}

void Director::pause() {
    if (_paused) return;
    _oldAnimationInterval = _animationInterval;
    _animationInterval = 1.0 / 4;
    _paused = true;
}

void Director::resume() {
    if (!_paused) return;
    _animationInterval = _oldAnimationInterval;
    _paused = false;
    _deltaTime = 0;
    _nextDeltaTimeZero = true;
}

// ---- drawing state

void Director::setProjection(Projection projection) {
    // Cameras made from the projection follow a change of its kind or of the window size (a
    // render texture setting the same one again leaves a moved default camera in place).
    if (projection != _projection || !(_projectedSize.equals(_winSizeInPoints))) {
        ++_projectionVersion;
        _projectedSize = _winSizeInPoints;
    }
    _projection = projection;
    // A custom projection is the matrix the script loads: setting it (again, as a new window
    // size does) leaves the matrix stacks as they are.
    if (projection != Projection::_2D && projection != Projection::_3D) return;
    loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const float w = _winSizeInPoints.width, h = _winSizeInPoints.height;
    if (projection == Projection::_3D && w > 0 && h > 0) {
        // 60 degrees of view from the eye at zEye over the centre, looking down at z = 0: the
        // plane z = 0 maps onto the window point for point.
        const float zEye = getZEye();
        const float zNear = 10.0f, zFar = zEye + h / 2.0f;
        const float f = 1.0f / std::tan(30.0f * static_cast<float>(M_PI) / 180.0f);
        Mat4 perspective;
        perspective.m[0] = f / (w / h);
        perspective.m[5] = f;
        perspective.m[10] = (zFar + zNear) / (zNear - zFar);
        perspective.m[11] = -1.0f;
        perspective.m[14] = 2.0f * zFar * zNear / (zNear - zFar);
        perspective.m[15] = 0.0f;
        Mat4 eye;  // the view: translate the eye to the origin
        eye.m[12] = -w / 2;
        eye.m[13] = -h / 2;
        eye.m[14] = -zEye;
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * eye);
    } else if (projection == Projection::_2D) {
        // orthographic over the window: x in [0, w], y in [0, h], z in [-1024, 1024]
        Mat4 ortho;
        ortho.m[0] = 2.0f / _winSizeInPoints.width;
        ortho.m[5] = 2.0f / _winSizeInPoints.height;
        ortho.m[10] = -1.0f / 1024.0f;
        ortho.m[12] = -1.0f;
        ortho.m[13] = -1.0f;
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
    }
    loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Director::setDefaultValues() {
    _animationInterval = _oldAnimationInterval = 1.0 / 60;  // a paused director resumes at 60
    _displayStats = false;
    _projection = Projection::DEFAULT;
}

// ---- matrix stacks

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    auto& s = stack(type);
    s.push_back(s.back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    auto& s = stack(type);
    if (s.size() > 1) s.pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) { stack(type).back() = Mat4::IDENTITY; }

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) { stack(type).back() = mat; }

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    stack(type).back().multiply(mat);
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    return _matrixStacks[static_cast<unsigned>(type) % 3].back();
}

void Director::resetMatrixStack() {
    for (auto& s : _matrixStacks) s.assign(1, Mat4::IDENTITY);
}

std::size_t Director::getMatrixStackDepth(MATRIX_STACK_TYPE type) const {
    return _matrixStacks[static_cast<unsigned>(type) % 3].size();
}

}  // namespace cocos2d
