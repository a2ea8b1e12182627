#pragma once

#include <string>

#include "platform/Application.h"

// The game's application: brings up the script host and runs "src/main.lua".
class AppDelegate : public cocos2d::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    void requestGLContextAttrs() override;
    // Installs the script engine, registers every module, sets the script key and tag and runs
    // "src/main.lua". False when the script is missing, fails or its chunk answers non-zero.
    bool startGame() override;
    void suspendGame() override;
    void resumeGame() override;

    // Script errors reported through the host's default error reporter since start.
    static int scriptErrorCount();
};

// The tag that marks an enciphered script chunk.
extern const char kScriptTag[];
// The key of enciphered script chunks: the environment's SHELL_SCRIPT_KEY when it holds 17
// printable characters, else the one the build was configured with.
std::string scriptKey();
