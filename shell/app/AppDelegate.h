#pragma once

#include "platform/Application.h"

// The game's application: brings up the script host and runs "src/main.lua".
class AppDelegate : public cocos2d::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    void requestGLContextAttrs() override;
    // Starts the script host as the application start-up does (engine, modules, extensions,
    // script key and tag) and runs "src/main.lua". False when the script is missing, does not
    // load, raises an error, or its chunk answers non-zero.
    bool startGame() override;
    void suspendGame() override;
    void resumeGame() override;
};
