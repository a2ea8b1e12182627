#pragma once

#include <algorithm>
#include <vector>

#include "base/Color.h"
#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

class ActionManager;
class Console;
class EventDispatcher;
class GLView;
class Node;
class Scene;
class Scheduler;
class TextureCache;

enum class MATRIX_STACK_TYPE {
    MATRIX_STACK_MODELVIEW,
    MATRIX_STACK_PROJECTION,
    MATRIX_STACK_TEXTURE
};

// The frame driver and keeper of the scene stack. Each mainLoop() runs one frame: a scene change
// asked for since the last frame takes effect, the scheduler runs (per-frame updates, actions,
// timers) with the animation interval, the running scene is visited (drawn), and the current
// autorelease pool is drained. end() stops it: the frame after the current one purges the
// director, and later mainLoop() calls run nothing. Ending or destroying the director, or giving
// it another scheduler, stops the workers registered with the scheduler it stops running and
// drops the functions queued there for the main thread.
class Director : public Ref {
public:
    enum class Projection { _2D, _3D, CUSTOM, DEFAULT = _3D };

    static Director* getInstance();
    // The current director, null when none is made (or it is being destroyed); makes none.
    static Director* getInstanceIfAny();
    // Ends the current director; the next getInstance() makes a fresh one.
    static void destroyInstance();

    bool init() { return true; }

    // ---- collaborators
    Scheduler* getScheduler() const { return _scheduler; }
    // The frame's render queue, run after the scene has been visited.
    Renderer* getRenderer() { return &_renderer; }
    void setScheduler(Scheduler* scheduler);
    // Steps every running action once per frame, before the other scheduled callbacks.
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* manager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    TextureCache* getTextureCache() const;
    // The debug console, made on first use; it listens only when asked to.
    Console* getConsole() const;
    GLView* getOpenGLView() const { return _openGLView; }
    // The view the frames are drawn in (retained; null until set). Setting one makes the
    // window's size its design resolution (its frame size until one is set) and sets the
    // projection over it.
    void setOpenGLView(GLView* view);
    Node* getNotificationNode() const { return _notificationNode; }
    // The node drawn over every scene (retained). It enters when set, so its actions and
    // scheduled functions run; the one it replaces exits and is cleaned up.
    void setNotificationNode(Node* node);

    // ---- scenes: changes take effect at the start of the next frame
    Scene* getRunningScene() const { return _runningScene; }
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    void popScene();
    void popToRootScene() { popToSceneStackLevel(1); }
    void popToSceneStackLevel(int level);
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    std::size_t getSceneStackSize() const { return _scenesStack.size(); }
    // The scene on top of the stack: the one that runs once the changes asked for take effect.
    Scene* getTopScene() const { return _scenesStack.empty() ? nullptr : _scenesStack.back(); }
    // Whether the scene stack holds the scene (at any level).
    bool holdsScene(const Scene* scene) const {
        return std::find(_scenesStack.begin(), _scenesStack.end(), scene) != _scenesStack.end();
    }

    // ---- frame
    // A frame runs to its end before the next begins: mainLoop() or drawScene() called from inside
    // a frame (from a scene's exit handler, a scheduled function) is ignored and logged.
    void mainLoop();
    void drawScene();
    bool isInFrame() const { return _inFrame; }
    void end() { _purgeDirectorInNextLoop = true; }
    // Ended by end(): the next mainLoop() only purges the director, drawing nothing.
    bool isEnding() const { return _purgeDirectorInNextLoop; }
    bool isEnded() const { return _ended; }
    void restart() { _restartDirectorInNextLoop = true; }
    // The seconds between frames, each frame's time: one that is not a finite number of zero or
    // more is refused (logged), the frames keep the last.
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _animationInterval; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getFrameRate() const {
        return _animationInterval > 0 ? static_cast<float>(1.0 / _animationInterval) : 0.0f;
    }
    float getSecondsPerFrame() const { return static_cast<float>(_animationInterval); }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }
    // Pausing stops the scheduler and slows the frames to four a second; resuming brings back
    // the interval, sets the delta time to zero and makes the next frame's time zero.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Starting the animation makes the next frame's time zero (the time it was stopped is not a
    // frame's time).
    void startAnimation() {
        _invalid = false;
        _nextDeltaTimeZero = true;
    }
    void stopAnimation() { _invalid = true; }
    bool isAnimating() const { return !_invalid; }
    void purgeCachedData();

    // ---- view: the window size in points is the view's design size (960 x 640 until a view is
    // set); the visible rectangle is the part of it the frame shows (NO_BORDER crops it)
    const Size& getWinSize() const { return _winSizeInPoints; }
    void setWinSize(const Size& size) { _winSizeInPoints = size; }
    Size getWinSizeInPixels() const {
        return Size(_winSizeInPoints.width * _contentScaleFactor,
                    _winSizeInPoints.height * _contentScaleFactor);
    }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scale) {
        if (scale > 0) _contentScaleFactor = scale;
    }
    float getZEye() const {
        return _winSizeInPoints.height / 1.154700538379252f;
    }  // height / (2 tan 30 deg)
    // A point in view coordinates (origin top left) in GL coordinates (origin bottom left).
    Vec2 convertToGL(const Vec2& uiPoint) const {
        return Vec2(uiPoint.x, _winSizeInPoints.height - uiPoint.y);
    }
    Vec2 convertToUI(const Vec2& glPoint) const {
        return Vec2(glPoint.x, _winSizeInPoints.height - glPoint.y);
    }

    // ---- drawing state
    bool isDisplayStats() const { return _displayStats; }
    void setDisplayStats(bool display) { _displayStats = display; }
    void setAlphaBlending(bool on) { _alphaBlending = on; }
    void setDepthTest(bool on) { _depthTest = on; }
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    // Counts the changes of projection kind or window size: cameras made from the director's
    // projection follow them.
    unsigned getProjectionVersion() const { return _projectionVersion; }
    // Sets the GL viewport over the window size in points, through the view.
    void setViewport();
    void setDefaultValues();
    void setGLDefaultValues() {
        setAlphaBlending(true);
        setDepthTest(false);
        setProjection(_projection);
    }

    // ---- matrix stacks: each starts with one identity matrix and never pops its last one
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    void resetMatrixStack();
    std::size_t getMatrixStackDepth(MATRIX_STACK_TYPE type) const;

    ~Director() override;

private:
    Director();
    void setNextScene();
    void purgeDirector();
    void runFrame();
    void drawFrame();
    // Sets the viewport over the view and clears it with the clear colour.
    void beginGLFrame();
    // The frame can draw more than the clear colour: its scene has more than its own camera, or
    // the notification node or the statistics draw.
    bool mayDrawMoreThanTheClearColour() const;
    // Draws the frame rate, draw calls and vertices of the last frame at the visible origin.
    void showStats();
    std::vector<Mat4>& stack(MATRIX_STACK_TYPE type) {
        return _matrixStacks[static_cast<unsigned>(type) % 3];
    }

    Scheduler* _scheduler = nullptr;
    Renderer _renderer;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    mutable TextureCache* _textureCache = nullptr;
    mutable Console* _console = nullptr;
    GLView* _openGLView = nullptr;
    Node* _notificationNode = nullptr;
    bool _notificationNodeEntered = false;  // it entered when set (it was not running)

    std::vector<Scene*> _scenesStack;  // each retained
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;  // retained by the stack
    bool _sendCleanupToScene = false;

    Size _winSizeInPoints{960, 640};
    float _contentScaleFactor = 1.0f;
    double _animationInterval = 1.0 / 60;
    double _oldAnimationInterval = 1.0 / 60;  // the interval before a pause
    float _deltaTime = 0;
    unsigned int _totalFrames = 0;
    bool _nextDeltaTimeZero = false;
    bool _purgeDirectorInNextLoop = false;
    bool _restartDirectorInNextLoop = false;
    bool _ended = false;
    bool _inFrame = false;
    bool _paused = false;
    bool _invalid = false;
    bool _displayStats = false;
    bool _alphaBlending = true;
    bool _depthTest = false;
    Color4F _clearColor{0, 0, 0, 1};
    Projection _projection = Projection::DEFAULT;
    unsigned _projectionVersion = 0;
    Size _projectedSize;  // the window size of the last projection set
    // The statistics labels (held; made when first shown) and the last frame's counts.
    Node* _statsLabels[3] = {nullptr, nullptr, nullptr};
    unsigned int _lastDrawnBatches = 0, _lastDrawnVertices = 0;
    std::vector<Mat4> _matrixStacks[3];
};

}  // namespace cocos2d
