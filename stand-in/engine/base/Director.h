#pragma once

#include "base/Ref.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Scheduler;

// The frame driver: each mainLoop() runs the scheduler with the animation interval and then
// drains the current autorelease pool. end() stops it: the next mainLoop() runs no frame.
class Director : public Ref {
public:
    static Director* getInstance();
    // Ends the current director; the next getInstance() makes a fresh one.
    static void destroyInstance();

    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    // Steps every running action once per frame, before the other scheduled callbacks.
    ActionManager* getActionManager() const { return _actionManager; }

    void setAnimationInterval(double interval) { _animationInterval = interval; }
    double getAnimationInterval() const { return _animationInterval; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }

    void mainLoop();
    void end() { _purgeDirectorInNextLoop = true; }
    bool isEnded() const { return _ended; }

    // The visible size in points; the GL view sets it (960 x 640 until then).
    const Size& getWinSize() const { return _winSizeInPoints; }
    void setWinSize(const Size& size) { _winSizeInPoints = size; }
    // A point in view coordinates (origin top left) in GL coordinates (origin bottom left).
    Vec2 convertToGL(const Vec2& uiPoint) const { return Vec2(uiPoint.x, _winSizeInPoints.height - uiPoint.y); }
    Vec2 convertToUI(const Vec2& glPoint) const { return Vec2(glPoint.x, _winSizeInPoints.height - glPoint.y); }

    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }

    // Custom events and their listeners; made with the director.
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // The view the frames are drawn in (retained; null until set).
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView; }
    // The frame loop's animation switch (recorded: frames are driven by Application::run).
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    ~Director() override;

private:
    Director();

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    Size _winSizeInPoints{960, 640};
    double _animationInterval = 1.0 / 60;
    float _deltaTime = 0;
    unsigned int _totalFrames = 0;
    bool _purgeDirectorInNextLoop = false;
    bool _ended = false;
    bool _paused = false;
    EventDispatcher* _eventDispatcher = nullptr;
    GLView* _openGLView = nullptr;
    bool _animating = true;
};

}  // namespace cocos2d
