#include "base/Director.h"

#include "2d/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/EventDispatcher.h"
#include "platform/GLView.h"
#include "base/Scheduler.h"

namespace cocos2d {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) {
        g_director = new Director();
    }
    return g_director;
}

void Director::destroyInstance() {
    if (g_director) {
        Director* director = g_director;
        g_director = nullptr;
        director->release();
    }
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _eventDispatcher(new EventDispatcher()) {
    ActionManager* actions = _actionManager;
    _scheduler->schedule([actions](float dt) { actions->update(dt); }, actions, 0.0f, false, "ActionManager");
}

Director::~Director() {
    _scheduler->unscheduleAllForTarget(_actionManager);
    _actionManager->removeAllActions();  // its targets hold the manager: break the cycle
    _actionManager->release();
    _scheduler->release();
    _eventDispatcher->release();
    if (_openGLView) {
        _openGLView->release();
    }
}

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView) {
        return;
    }
    if (view) {
        view->retain();
    }
    if (_openGLView) {
        _openGLView->release();
    }
    _openGLView = view;
}

void Director::setScheduler(Scheduler* scheduler) {
    if (scheduler && scheduler != _scheduler) {
        scheduler->retain();
        _scheduler->release();
        _scheduler = scheduler;
    }
}

void Director::mainLoop() {
    if (_ended) {
        return;
    }
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        _ended = true;
        _scheduler->unscheduleAll();
        PoolManager::getInstance()->getCurrentPool()->clear();
        return;
    }
    _deltaTime = static_cast<float>(_animationInterval);
    if (!_paused) {
        _scheduler->update(_deltaTime);
    }
    ++_totalFrames;
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace cocos2d
