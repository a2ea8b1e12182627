#pragma once

#include <string>
#include <vector>

#include "math/Size.h"
#include "math/Vec2.h"

// Path forms of the launch settings: "\" is the only separator, and "$(PROJDIR)" stands for the
// project folder. A drive path ("C:\...") or a path from the file-system root ("/...", "\...")
// is absolute.
bool isDrivePath(const std::string& path);
std::string normalizePathSeparators(const std::string& path, const std::string& separator = "\\");

// The settings the player starts a project with; read from a command line and written back to one
// to start another player.
class LaunchConfig {
public:
    // Option groups of buildArgumentList.
    enum ArgumentMask {
        kProjectDir = 0x1,
        kScriptFile = 0x2,
        kWritablePath = 0x8,
        kFrameSize = 0x10,
        kFrameScale = 0x20,
        kShowConsole = 0x40,
        kWriteDebugLog = 0x100,
        kWindowPosition = 0x200,
        kDebugger = 0x400,
        kListen = 0x800,
        kSearchPath = 0x1000,
        kAll = 8191,
    };
    enum DebuggerKind {
        kDebuggerNone = 0,
        kDebuggerLuaIde = 1,
        kDebuggerProjectIde = 2,
        kDebuggerUiEditor = 3
    };

    LaunchConfig();

    void applyArguments(const std::vector<std::string>& args);
    // Whether a word is one of the options applyArguments reads.
    static bool isOption(const std::string& word);
    // Whether an option word takes the next word as its value.
    static bool takesValue(const std::string& word);
    std::vector<std::string> buildArgumentList(int mask) const;
    std::string buildArgumentString(int mask) const;
    void logSettings() const;

    const std::string& getProjectDir() const { return _projectDir; }
    void setProjectDir(const std::string& dir);
    // Full forms: the project folder in place of "$(PROJDIR)".
    std::string getScriptFile() const { return expandProjectMacro(_scriptFile); }
    void setScriptFile(const std::string& file);
    std::string getWritablePath() const { return expandProjectMacro(_writablePath); }
    void setWritablePath(const std::string& path);
    // Stored forms, as the dump shows them.
    const std::string& storedScriptFile() const { return _scriptFile; }
    const std::string& storedWritablePath() const { return _writablePath; }

    const cocos2d::Size& getFrameSize() const { return _frameSize; }
    void setFrameSize(const cocos2d::Size& size);
    float getFrameScale() const { return _frameScale; }
    void setFrameScale(float scale);
    bool isLandscape() const { return _frameSize.width > _frameSize.height; }
    void makeLandscape();
    void makePortrait();

    bool isShowConsole() const { return _showConsole; }
    void setShowConsole(bool show) { _showConsole = show; }
    bool isWriteDebugLog() const { return _writeDebugLog; }
    void setWriteDebugLog(bool write) { _writeDebugLog = write; }
    const std::string& getDebugLogName() const { return _debugLogName; }
    std::string debugLogPath() const;
    const cocos2d::Vec2& getWindowPosition() const { return _windowPosition; }
    void setWindowPosition(const cocos2d::Vec2& position) { _windowPosition = position; }
    int getDebuggerKind() const { return _debuggerKind; }
    void setDebuggerKind(int kind) { _debuggerKind = kind; }
    bool isAppMenu() const { return _appMenu; }
    bool isResizeWindow() const { return _resizeWindow; }
    bool isRetinaDisplay() const { return _retinaDisplay; }
    int getConsolePort() const { return _consolePort; }
    void setConsolePort(int port) { _consolePort = port; }
    int getUploadPort() const { return _uploadPort; }
    void setUploadPort(int port) { _uploadPort = port; }
    const std::string& getListenAddress() const { return _listenAddress; }
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    std::string expandProjectMacro(const std::string& path) const;
    std::string collapseToProjectMacro(const std::string& path) const;
    // One command-line word for any text: quoted so that the Windows word rules give it back
    // unchanged (blanks, quotes and trailing backslashes included).
    static std::string quoteArgument(const std::string& text);

private:
    void tidyPaths();

    std::string _projectDir;
    std::string _scriptFile = "$(PROJDIR)/src/main.lua";
    std::string _writablePath;
    cocos2d::Size _frameSize{960, 640};
    float _frameScale = 1.0f;
    bool _showConsole = true;
    bool _writeDebugLog = false;
    cocos2d::Vec2 _windowPosition{0, 0};
    int _debuggerKind = kDebuggerNone;
    bool _appMenu = true;
    bool _resizeWindow = false;
    bool _retinaDisplay = false;
    std::string _debugLogName = "debug.log";
    int _consolePort = 6010;
    int _uploadPort = 6020;
    std::string _listenAddress;
    std::vector<std::string> _searchPaths;
};
