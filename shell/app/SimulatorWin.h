#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "shell/app/ChildLogPipe.h"
#include "shell/settings/LaunchConfig.h"
#include "windows.h"

class AppDelegate;
namespace cocos2d {
class EventCustom;
}
namespace player {
class PlayerMenuItem;
class PlayerEditBoxKeyboard;
}  // namespace player

// The player shell: turns the command line and the project folder into a running game window.
class SimulatorWin {
public:
    static SimulatorWin* getInstance();
    virtual ~SimulatorWin();

    // Start-up, then the engine's main loop; answers the process's exit code.
    int run();
    // Defaults, then the five values of the project's "config.json" the launch settings take.
    void prepareLaunchConfig(LaunchConfig& out, const std::vector<std::string>& args);
    // The settings of this run: defaults, "config.json", then the command line; a first argument
    // that is no option word names the project folder when no "-workdir" does.
    void loadLaunchSettings(const std::vector<std::string>& args);

    virtual void exitPlayer();
    virtual void restartPlayer();
    virtual void spawnPlayer();
    // Starts a player with the given settings; false (logged) when it cannot be started.
    virtual bool spawnPlayerWithConfig(const LaunchConfig& config);
    virtual void switchProject(const LaunchConfig& config);
    virtual int getWindowLeft();
    virtual int getWindowTop();

    // The View menu and the listeners of the menu and drop events.
    void buildMenus();
    void appendDebugLog(const char* line);
    void handleMenuEvent(cocos2d::EventCustom* event);
    void handleDropEvent(cocos2d::EventCustom* event);

    LaunchConfig& getLaunchConfig() { return _config; }
    HWND getGLWindow() const { return _hwnd; }
    // The game window, once the view exists (start-up sets it; so can a host that makes its own
    // view).
    void setGLWindow(HWND window) { _hwnd = window; }
    // The game's edit boxes type into the edit box service's windows while the window is shown on
    // the desktop (null otherwise: they take the input method's text).
    player::PlayerEditBoxKeyboard* getEditBoxKeyboard() const { return _editBoxKeyboard.get(); }
    // Opens (or, with an empty path, closes) the debug log, emptying an existing file, and with it
    // the channel of the child processes' lines (ChildLogPipe).
    void openDebugLog(const std::string& path);
    // Passes the lines the child processes sent since the last call to the window as copy-data
    // messages (kind 1), which append them to the debug log. Called once per frame.
    void passChildLogLines();

    // The command line that starts a player with the given settings: the executable and every
    // option, quoted.
    static std::string buildCommandLine(const LaunchConfig& config);
    // The process's arguments (program path first), as UTF-8.
    static std::vector<std::string> commandLineArguments();

private:
    SimulatorWin() = default;
    void growWindowByMenuBar(bool repaint);
    // A player that is already ending (a restart or switch was asked for, or the game ended)
    // hands over to no other: a second request is logged under `what` and answers true.
    bool isEnding(const char* what) const;

    LaunchConfig _config;
    HWND _hwnd = nullptr;
    HWND _hwndConsole = nullptr;
    AppDelegate* _app = nullptr;
    std::FILE* _writeDebugLogFile = nullptr;
    ChildLogPipe _childLog;
    std::unique_ptr<player::PlayerEditBoxKeyboard> _editBoxKeyboard;
};

// The window procedure installed in front of the engine's.
LRESULT hookedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::string getExecutablePath();
std::string getExecutableDir();

// The zoom factor for a screen's horizontal DPI.
float dpiZoomFactor(int dpi);

// Whether a frame zoomed by that factor keeps at least one whole pixel each way (false for a
// factor that is not a number).
bool zoomLeavesPixels(const cocos2d::Size& frame, float zoom);

// The window's frame at creation: with retina display on, the frame grows by the DPI factor and
// keeps zoom 1; otherwise the frame is kept and the factor is the zoom.
struct WindowFrame {
    cocos2d::Size size;
    float zoom;
};
WindowFrame windowFrameForScreen(const LaunchConfig& config, int dpi);
