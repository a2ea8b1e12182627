#include "platform/Application.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "base/Director.h"
#include "desktop.h"
#include "platform/GLView.h"

namespace cocos2d {

namespace {

Application* g_application = nullptr;
volatile std::sig_atomic_t g_closeRequested = 0;

// A modal box that is up when the signal comes ends too.
extern "C" void onCloseSignal(int) {
    g_closeRequested = 1;
    win32_standin::endModalBoxes();
}

}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() { return g_application; }

void Application::setAnimationInterval(double interval) {
    Director::getInstance()->setAnimationInterval(interval);
}

void Application::requestClose() { g_closeRequested = 1; }

int Application::run() {
    g_closeRequested = 0;
    requestGLContextAttrs();
    if (!startGame()) {
        return 1;
    }
    auto* previousInt = std::signal(SIGINT, onCloseSignal);
    auto* previousTerm = std::signal(SIGTERM, onCloseSignal);

    Director* director = Director::getInstance();
    auto next = std::chrono::steady_clock::now();
    while (!g_closeRequested && !director->isEnded()) {
        // The window's input comes before the frame; closing the window ends the player.
        if (GLView* view = director->getOpenGLView()) {
            view->pollEvents();
            if (view->windowShouldClose()) break;
        }
        director->mainLoop();
        const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        next += interval;
        // A frame that ran late by more than an interval (a long load, a modal box) is not made
        // up for: the next frames keep their interval from now instead of following at once.
        const auto now = std::chrono::steady_clock::now();
        if (now - next > interval) next = now;
        // Once the director is ending no frame is left to pace: it is purged, and the loop ends,
        // at once.
        if (!director->isEnding() && !director->isEnded()) std::this_thread::sleep_until(next);
    }

    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    return 0;
}

}  // namespace cocos2d
