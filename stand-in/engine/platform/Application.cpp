#include "platform/Application.h"

#include "base/Director.h"

namespace cocos2d {

namespace {
AsyncTaskPool* g_pool = nullptr;
}

Application* Application::getInstance() {
    static Application app;
    return &app;
}

void Application::setAnimationInterval(double interval) {
    Director::getInstance()->setAnimationInterval(interval);
}

AsyncTaskPool* AsyncTaskPool::getInstance() {
    if (!g_pool) g_pool = new AsyncTaskPool();
    return g_pool;
}

void AsyncTaskPool::destoryInstance() {
    delete g_pool;
    g_pool = nullptr;
}

}  // namespace cocos2d
