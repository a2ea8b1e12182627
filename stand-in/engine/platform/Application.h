#pragma once

namespace cocos2d {

// The application object: the one the engine calls during its run. Constructing it makes it the
// instance getInstance answers.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Called once before the view is used.
    virtual void requestGLContextAttrs() {}
    // Called once when the view exists; false ends the run with exit code 1.
    virtual bool startGame() = 0;
    virtual void suspendGame() {}
    virtual void resumeGame() {}
    virtual void setAnimationInterval(float interval);

    // Headless main loop: runs the director's frames at its animation interval until the director
    // ends, or until the process gets SIGINT or SIGTERM (the window is closed). Answers the exit code.
    int run();

    // Ends the frame loop as a closed window does (what the signals do).
    static void requestClose();
};

}  // namespace cocos2d
