#include "shell/app/SimulatorWin.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/Scheduler.h"
#include "base/ScriptSupport.h"
#include "desktop.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessGLContext.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/AppEvent.h"
#include "shell/device/DeviceInfo.h"
#include "shell/device/LanguageTable.h"
#include "shell/player/PlayerEditBoxKeyboard.h"
#include "shell/player/PlayerWin.h"
#include "shell/player/WideText.h"
#include "shell/settings/ConfigJsonReader.h"

namespace {

SimulatorWin* g_instance = nullptr;
WNDPROC g_oldWindowProc = nullptr;

const char kViewMenu[] = "VIEW_MENU";
const char kViewSizeItemPrefix[] = "VIEWSIZE_ITEM_MENU_";
const char kScaleSeparator[] = "VIEW_SCALE_MENU_SEP";
const char kScaleItemPrefix[] = "VIEW_SCALE_MENU_";
const int kZoomSteps[] = {100, 75, 50, 25};
const int kAppendOrder = 9999;

// The launch settings' paths for the engine's file functions: "/" as the separator.
std::string enginePath(const std::string& path) { return normalizePathSeparators(path, "/"); }

// A folder of the command line made absolute against the folder the player started in: the player
// changes into the project before anything uses it, so a relative one would no longer lead there.
std::string absoluteFolder(const std::string& folder) {
    if (folder.empty() || isDrivePath(folder)) {
        return folder;
    }
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::u16string here(length, u'\0');
    if (length == 0 || GetCurrentDirectoryW(length, here.data()) + 1 != length) {
        return folder;
    }
    here.resize(length - 1);
    return player::toUtf8(here) + "/" + folder;
}

// A first argument that is no option word names the project folder, alone or before options.
bool isBareFolder(const std::vector<std::string>& args) {
    return args.size() >= 2 && !LaunchConfig::isOption(args[1]);
}

// The arguments with the project folder ("-workdir", or the one bare folder) made absolute. The
// words are walked as the settings read them: a "-workdir" that is another option's value names
// no folder, and the word after it stays as it is.
std::vector<std::string> withAbsoluteProjectFolder(std::vector<std::string> args) {
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "-workdir") {
            args[i + 1] = absoluteFolder(args[i + 1]);
        }
        if (LaunchConfig::takesValue(args[i])) {
            ++i;
        }
    }
    if (isBareFolder(args)) {
        args[1] = absoluteFolder(args[1]);
    }
    return args;
}

std::string translate(const std::string& key) {
    return LanguageTable::getInstance()->lookup(DeviceInfo::getInstance()->uiLanguage(), key);
}

// {"data":"<menu id>","name":"menuClicked"}, with the id escaped as JSON requires.
std::string menuEventPayload(const std::string& menuId) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("data");
    writer.String(menuId.c_str(), static_cast<rapidjson::SizeType>(menuId.size()));
    writer.Key("name");
    writer.String("menuClicked");
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The zoom of a zoom item: the number that remains of its id without the prefix, in percent.
float zoomStepOf(const std::string& menuId) {
    std::string rest = menuId;
    const size_t at = rest.find(kScaleItemPrefix);
    if (at != std::string::npos) rest.erase(at, std::strlen(kScaleItemPrefix));
    return static_cast<float>(std::atof(rest.c_str()) / 100.0);
}

player::PlayerMenuServiceWin* menuService() {
    player::PlayerProtocol* player = player::PlayerProtocol::getInstance();
    return dynamic_cast<player::PlayerMenuServiceWin*>(player ? player->getMenuService() : nullptr);
}

// The item of that id while it is in the menu: another part may take the shell's items out.
player::PlayerMenuItem* menuItem(const std::string& menuId) {
    player::PlayerMenuServiceWin* menuBar = menuService();
    return menuBar ? menuBar->findItem(menuId) : nullptr;
}

std::string zoomItemId(int step) { return kScaleItemPrefix + std::to_string(step); }

void dispatchAppEvent(AppEvent& event) {
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace

float dpiZoomFactor(int dpi) {
    if (dpi < 120) return 1.0f;
    if (dpi < 144) return 1.25f;
    if (dpi < 192) return 1.5f;
    return 2.0f;
}

bool zoomLeavesPixels(const cocos2d::Size& frame, float zoom) {
    return frame.width * zoom >= 1.0f && frame.height * zoom >= 1.0f;
}

WindowFrame windowFrameForScreen(const LaunchConfig& config, int dpi) {
    const float factor = dpiZoomFactor(dpi);
    if (config.isRetinaDisplay()) {
        return {config.getFrameSize() * factor, 1.0f};
    }
    return {config.getFrameSize(), factor};
}

// The buffer grows until the path fits: a cut path would start no player on a restart.
std::string getExecutablePath() {
    const size_t kLongestPath = 32768;
    std::u16string buffer(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length + 1 < buffer.size() || buffer.size() >= kLongestPath) {
            buffer.resize(length);
            return player::toUtf8(buffer);
        }
        buffer.assign(buffer.size() * 2, u'\0');
    }
}

std::string getExecutableDir() {
    std::string path = getExecutablePath();
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

SimulatorWin* SimulatorWin::getInstance() {
    if (!g_instance) {
        g_instance = new SimulatorWin();
    }
    return g_instance;
}

SimulatorWin::~SimulatorWin() {
    delete _app;
    openDebugLog("");
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

// Each UTF-16 argument becomes UTF-8 whole, so words outside ASCII stay intact.
std::vector<std::string> SimulatorWin::commandLineArguments() {
    std::vector<std::string> args;
    for (int i = 0; i < __argc && __wargv; ++i) {
        args.push_back(player::toUtf8(__wargv[i]));
    }
    return args;
}

void SimulatorWin::prepareLaunchConfig(LaunchConfig& out, const std::vector<std::string>& args) {
    LaunchConfig config;
    if (args.size() >= 2) {
        if (!args[1].empty() && args[1][0] == '/') {
            config.setProjectDir(args[1]);
        }
        config.applyArguments(args);
    }
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(
        enginePath(config.getProjectDir()));

    ConfigJsonReader* project = ConfigJsonReader::getInstance();
    project->load(enginePath(config.getProjectDir()) + "config.json");

    out.setConsolePort(project->getConsolePort());
    out.setUploadPort(project->getUploadPort());
    out.setFrameSize(project->getViewSize());
    if (project->isLandscape()) {
        out.makeLandscape();
    } else {
        out.makePortrait();
    }
    // A project that names no entry keeps the default script rather than the bare project folder.
    if (!project->getEntry().empty()) {
        out.setScriptFile(project->getEntry());
    }
}

void SimulatorWin::loadLaunchSettings(const std::vector<std::string>& given) {
    const std::vector<std::string> args = withAbsoluteProjectFolder(given);
    prepareLaunchConfig(_config, args);
    _config.applyArguments(args);
    if (_config.getProjectDir().empty() && isBareFolder(args)) {
        _config.setProjectDir(args[1]);
        // The project IDE's launch, unless the line names its debugger itself.
        if (_config.getDebuggerKind() == LaunchConfig::kDebuggerNone)
            _config.setDebuggerKind(LaunchConfig::kDebuggerProjectIde);
    }
}

void SimulatorWin::openDebugLog(const std::string& path) {
    cocos2d::setLogObserver(nullptr);
    _childLog.close();
    if (_writeDebugLogFile) {
        std::fclose(_writeDebugLogFile);
        _writeDebugLogFile = nullptr;
    }
    if (!path.empty()) {
        // Emptied, then written at its end: a player that still logs its last lines after the
        // next one (F5) has emptied the file appends them instead of writing over the new log.
        const int file =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
        _writeDebugLogFile = file >= 0 ? ::fdopen(file, "a") : nullptr;
        if (file >= 0 && !_writeDebugLogFile) ::close(file);
        if (!_writeDebugLogFile)
            cocos2d::log("SimulatorWin: cannot open the debug log %s", path.c_str());
    }
    if (_writeDebugLogFile) {
        // Every line the engine, the scripts ("release_print", errors) and the shell log.
        cocos2d::setLogObserver([](const char* line) {
            if (g_instance) g_instance->appendDebugLog(line);
        });
        if (!_childLog.open())
            cocos2d::log("SimulatorWin: no channel for the log lines of child processes");
    }
}

void SimulatorWin::passChildLogLines() {
    for (const std::string& line : _childLog.readLines()) {
        COPYDATASTRUCT copy{1, static_cast<DWORD>(line.size() + 1),
                            const_cast<char*>(line.c_str())};
        SendMessageW(_hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    }
}

int SimulatorWin::run() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    loadLaunchSettings(commandLineArguments());

    _app = new AppDelegate();

    if (_config.isShowConsole()) {
        AllocConsole();
        _hwndConsole = GetConsoleWindow();
        if (_hwndConsole) {
            ShowWindow(_hwndConsole, SW_SHOW);
            BringWindowToTop(_hwndConsole);
            // Standard output and error already are the console's streams here.
            DeleteMenu(GetSystemMenu(_hwndConsole, FALSE), SC_CLOSE, MF_BYCOMMAND);
        }
    }
    if (_config.isWriteDebugLog()) {
        openDebugLog(enginePath(_config.debugLogPath()));
    }

    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    SetCurrentDirectoryA(_config.getProjectDir().c_str());
    files->setDefaultResourceRootPath(enginePath(_config.getProjectDir()));
    // A writable folder named apart from the project is made when it is missing: the game's saves
    // would otherwise be lost without a word.
    const std::string writable = enginePath(_config.getWritablePath());
    if (_config.getWritablePath() != _config.getProjectDir() &&
        !files->isDirectoryExist(writable) && !files->createDirectory(writable))
        cocos2d::log("SimulatorWin: cannot make the writable folder %s", writable.c_str());
    files->setWritablePath(writable);

    HDC screen = GetDC(nullptr);
    const WindowFrame frame = windowFrameForScreen(_config, GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    const cocos2d::Size frameSize = frame.size;
    const float frameZoom = frame.zoom;
    const cocos2d::Rect frameRect(0, 0, frameSize.width, frameSize.height);
    ConfigJsonReader::getInstance()->setViewSize(frameSize);

    std::stringstream title;
    title << ConfigJsonReader::getInstance()->getName();

    cocos2d::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    cocos2d::GLView::setGLContextAttrs(attrs);
    cocos2d::GLViewImpl* view =
        cocos2d::GLViewImpl::createWithRect(title.str(), frameRect, frameZoom);
    if (!view) {
        cocos2d::log("SimulatorWin: cannot create the game window");
        return 1;
    }
    _hwnd = view->getWin32Window();
    player::PlayerWin::create(_hwnd);
    DragAcceptFiles(_hwnd, TRUE);

    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->setOpenGLView(view);
    director->setAnimationInterval(1.0 / 60.0);

    if (!_config.getProjectDir().empty()) {
        float frameScale = _config.getFrameScale();
        if (!zoomLeavesPixels(view->getFrameSize(), frameScale)) {
            cocos2d::log("SimulatorWin: the scale %g leaves the window no pixel; scale 1 is used",
                         frameScale);
            frameScale = 1.0f;
        }
        _config.setFrameScale(frameScale);
        view->setFrameZoomFactor(frameScale);
    }
    // On a desktop the game's window opens now. Headless, the surface waits for the first frame
    // with something to draw, or for anything that asks for OpenGL before it.
    if (!cocos2d::HeadlessGLContext::displayAvailable())
        view->setContextOnFirstDraw(true);
    else if (!view->createGLContext())
        cocos2d::log("SimulatorWin: no OpenGL context; the frames are not drawn");
    if (win32_standin::isShownOnDesktop(_hwnd)) {
        auto* boxes = static_cast<player::PlayerEditBoxServiceWin*>(
            player::PlayerProtocol::getInstance()->getEditBoxService());
        _editBoxKeyboard = std::make_unique<player::PlayerEditBoxKeyboard>(boxes, view);
        cocos2d::ui::EditBox::setKeyboard(_editBoxKeyboard.get());
    }

    const cocos2d::Vec2 position = _config.getWindowPosition();
    if (position.x != 0 && position.y != 0) {
        RECT rect{};
        GetWindowRect(_hwnd, &rect);
        MoveWindow(_hwnd, cocos2d::heldToInt(position.x), cocos2d::heldToInt(position.y),
                   rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }

    files->addSearchPath(getExecutableDir(), false);

    buildMenus();
    DrawMenuBar(_hwnd);
    files->setPopupNotify(false);
    _config.logSettings();

    cocos2d::Application* app = cocos2d::Application::getInstance();
    g_oldWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongW(_hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&hookedWindowProc)));
    growWindowByMenuBar(false);
    director->getScheduler()->schedule([this](float) { passChildLogLines(); }, this, 0, false,
                                       "child log lines");

    const int status = app->run();
    // The lines the children sent until the end still reach the log; then the channel goes.
    passChildLogLines();
    _childLog.close();
    _editBoxKeyboard.reset();
    // The game's scenes end (their exit handlers still run), then the script state closes, so
    // every object a script owns is collected before the process ends.
    cocos2d::Director::destroyInstance();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    cocos2d::ScriptEngineManager::destroyInstance();
    return status;
}

void SimulatorWin::growWindowByMenuBar(bool repaint) {
    RECT rect{};
    if (GetWindowRect(_hwnd, &rect)) {
        MoveWindow(_hwnd, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top + GetSystemMetrics(SM_CYMENU), repaint ? TRUE : FALSE);
    }
}

void SimulatorWin::exitPlayer() { cocos2d::Director::getInstance()->end(); }

bool SimulatorWin::isEnding(const char* what) const {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    if (!director->isEnding() && !director->isEnded()) return false;
    cocos2d::log("SimulatorWin::%s() - this player is ending; no other is started", what);
    return true;
}

void SimulatorWin::restartPlayer() {
    if (isEnding("restartPlayer")) return;
    _config.setWindowPosition(
        cocos2d::Vec2(static_cast<float>(getWindowLeft()), static_cast<float>(getWindowTop())));
    if (spawnPlayerWithConfig(_config)) exitPlayer();
}

void SimulatorWin::spawnPlayer() { spawnPlayerWithConfig(_config); }

std::string SimulatorWin::buildCommandLine(const LaunchConfig& config) {
    return LaunchConfig::quoteArgument(getExecutablePath()) + " " +
           config.buildArgumentString(LaunchConfig::kAll);
}

// The whole command line is passed, however long (no fixed buffer cuts it).
bool SimulatorWin::spawnPlayerWithConfig(const LaunchConfig& config) {
    std::u16string commandLine = player::toWide(buildCommandLine(config));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        cocos2d::log("SimulatorWin: cannot start another player: %s", getExecutablePath().c_str());
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// This player ends only once the next one has started.
void SimulatorWin::switchProject(const LaunchConfig& config) {
    if (isEnding("switchProject")) return;
    if (spawnPlayerWithConfig(config)) exitPlayer();
}

int SimulatorWin::getWindowLeft() {
    RECT rect{};
    GetWindowRect(_hwnd, &rect);
    return rect.left;
}

int SimulatorWin::getWindowTop() {
    RECT rect{};
    GetWindowRect(_hwnd, &rect);
    return rect.top;
}

void SimulatorWin::buildMenus() {
    // The View menu offers the project's screen sizes ("simulator_screen_size" of "config.json",
    // each once: the reader lists them again for each load of the file) unless the list was
    // filled before.
    ScreenSizeList* sizes = ScreenSizeList::getInstance();
    ConfigJsonReader* project = ConfigJsonReader::getInstance();
    if (sizes->count() == 0) {
        for (int i = 0; i < project->getScreenSizeCount(); ++i) {
            const ScreenSizeEntry entry = project->getScreenSize(i);
            bool listed = false;
            for (int k = 0; k < sizes->count() && !listed; ++k) {
                const ScreenSizeEntry other = sizes->at(k);
                listed = other.title == entry.title && other.width == entry.width &&
                         other.height == entry.height;
            }
            if (!listed) sizes->add(entry);
        }
    }
    auto* menuBar = player::PlayerProtocol::getInstance()->getMenuService();
    menuBar->addItem(kViewMenu, translate("View"));

    const int current = sizes->indexOf(_config.getFrameSize());
    for (int i = 0; i < sizes->count(); ++i) {
        player::PlayerMenuItem* item = menuBar->addItem(
            kViewSizeItemPrefix + std::to_string(i), sizes->at(i).title, kViewMenu, kAppendOrder);
        if (item && i == current) {
            item->setChecked(true);
        }
    }

    menuBar->addItem(kScaleSeparator, "-", kViewMenu, kAppendOrder);
    const std::string zoomOut = translate("Zoom Out");
    const int scale = cocos2d::heldToInt(_config.getFrameScale() * 100);
    const int checkedStep = scale == 25 || scale == 50 || scale == 75 ? scale : 100;
    for (int step : kZoomSteps) {
        player::PlayerMenuItem* item =
            menuBar->addItem(zoomItemId(step), zoomOut + " (" + std::to_string(step) + "%)",
                             kViewMenu, kAppendOrder);
        if (item && step == checkedStep) {
            item->setChecked(true);
        }
    }

    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    auto* menuListener = cocos2d::EventListenerCustom::create(
        kAppEventName, [this](cocos2d::EventCustom* event) { handleMenuEvent(event); });
    dispatcher->addEventListenerWithFixedPriority(menuListener, 1);
    auto* dropListener = cocos2d::EventListenerCustom::create(
        kAppEventDropName, [this](cocos2d::EventCustom* event) { handleDropEvent(event); });
    dispatcher->addEventListenerWithFixedPriority(dropListener, 1);
}

void SimulatorWin::appendDebugLog(const char* line) {
    if (_writeDebugLogFile && line) {
        // One write per line, so that lines logged by worker threads do not interleave.
        std::fprintf(_writeDebugLogFile, "%s\n", line);
        std::fflush(_writeDebugLogFile);
    }
}

void SimulatorWin::handleMenuEvent(cocos2d::EventCustom* event) {
    auto* appEvent = dynamic_cast<AppEvent*>(event);
    if (!appEvent) {
        return;
    }
    rapidjson::Document payload;
    const std::string text = appEvent->getPayload();
    payload.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (payload.HasParseError() || !payload.IsObject()) {
        return;
    }
    auto name = payload.FindMember("name");
    auto* item = static_cast<player::PlayerMenuItem*>(appEvent->getUserData());
    if (name == payload.MemberEnd() || !name->value.IsString() ||
        std::strcmp(name->value.GetString(), "menuClicked") || !item) {
        return;
    }
    auto data = payload.FindMember("data");
    if (data == payload.MemberEnd() || !data->value.IsString()) {
        return;
    }
    const std::string menuId(data->value.GetString(), data->value.GetStringLength());
    // A checked item is the current choice and does nothing, except a zoom item checked for a
    // zoom that is not its own (the 100% item stands for every zoom no step matches).
    if (item->isChecked() && (menuId.find(kScaleItemPrefix) == std::string::npos ||
                              zoomStepOf(menuId) == _config.getFrameScale())) {
        return;
    }

    if (menuId == "CLOSE_MENU" || menuId == "EXIT_MENU") {
        exitPlayer();
    } else if (menuId == "REFRESH_MENU") {
        restartPlayer();
    } else if (menuId.find(kScaleItemPrefix) != std::string::npos) {
        const float scale = zoomStepOf(menuId);
        cocos2d::GLView* shown = cocos2d::Director::getInstance()->getOpenGLView();
        if (!zoomLeavesPixels(shown ? shown->getFrameSize() : _config.getFrameSize(), scale)) {
            cocos2d::log("SimulatorWin: the zoom %g leaves the window no pixel; ignored", scale);
            return;
        }
        _config.setFrameScale(scale);
        if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) {
            view->setFrameZoomFactor(scale);
        }
        for (int step : kZoomSteps) {
            if (player::PlayerMenuItem* zoomItem = menuItem(zoomItemId(step))) {
                zoomItem->setChecked(false);
            }
        }
        item->setChecked(true);
        growWindowByMenuBar(false);
        SendMessageW(_hwnd, WM_MOVE, 0, 0);
    } else if (size_t at = menuId.find(kViewSizeItemPrefix); at != std::string::npos) {
        std::string rest = menuId;
        rest.erase(at, std::strlen(kViewSizeItemPrefix));
        const int index = std::atoi(rest.c_str());
        ScreenSizeList* sizes = ScreenSizeList::getInstance();
        if (index < 0 || index >= sizes->count()) {
            return;
        }
        const ScreenSizeEntry size = sizes->at(index);
        const auto w = static_cast<float>(size.width);
        const auto h = static_cast<float>(size.height);
        _config.setFrameSize(_config.isLandscape() ? cocos2d::Size(h, w) : cocos2d::Size(w, h));
        _config.setWindowPosition(
            cocos2d::Vec2(static_cast<float>(getWindowLeft()), static_cast<float>(getWindowTop())));
        switchProject(_config);
    } else if (menuId == "DIRECTION_PORTRAIT_MENU") {
        _config.makePortrait();
        switchProject(_config);
    } else if (menuId == "DIRECTION_LANDSCAPE_MENU") {
        _config.makeLandscape();
        switchProject(_config);
    }
}

void SimulatorWin::handleDropEvent(cocos2d::EventCustom* event) {
    auto* appEvent = dynamic_cast<AppEvent*>(event);
    if (!appEvent) {
        return;
    }
    const std::string folder = appEvent->getPayload() + "/";
    const std::string projectFile = folder + "config.json";
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    if (!files->isDirectoryExist(folder) || !files->isFileExist(projectFile)) {
        return;
    }
    ConfigJsonReader* project = ConfigJsonReader::getInstance();
    project->load(projectFile);
    _config.setProjectDir(folder);
    if (!project->getEntry().empty()) {
        _config.setScriptFile(project->getEntry());
    }
    _config.setWritablePath(folder);
}

LRESULT hookedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SimulatorWin* shell = g_instance;
    if (!shell) {
        return 0;
    }
    switch (message) {
        case WM_COPYDATA: {
            const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (copy && copy->dwData == 1 && copy->lpData) {
                // The line ends at its first zero or at the given length, whichever comes first.
                const auto* bytes = static_cast<const char*>(copy->lpData);
                const std::string line(bytes, strnlen(bytes, copy->cbData));
                shell->appendDebugLog(line.c_str());
            }
            break;
        }
        case WM_DESTROY:
            DragAcceptFiles(window, FALSE);
            break;
        case WM_KEYDOWN:
            if (wParam == VK_F5) {
                shell->restartPlayer();
            }
            break;
        case WM_COMMAND:
            if (shell->getEditBoxKeyboard() &&
                shell->getEditBoxKeyboard()->handleCommand(wParam, lParam))
                break;
            if (wParam <= 0xFFFF) {
                player::PlayerMenuServiceWin* menuBar = menuService();
                player::PlayerMenuItem* item =
                    menuBar ? menuBar->findItemByCommandId(static_cast<uint16_t>(wParam)) : nullptr;
                if (item) {
                    // Held through the dispatch: a listener may take the item out of the menu
                    // while those after it still read it from the event.
                    item->retain();
                    AppEvent event(kAppEventName, APP_EVENT_MENU);
                    event.setPayload(menuEventPayload(item->getMenuId()));
                    event.setUserData(item);
                    dispatchAppEvent(event);
                    item->release();
                }
            }
            break;
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wParam);
            const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            if (count >= 1) {
                const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
                std::u16string path(length + 1, u'\0');
                DragQueryFileW(drop, 0, path.data(), length + 1);
                path.resize(length);
                DragFinish(drop);
                AppEvent event(kAppEventDropName, APP_EVENT_DROP);
                event.setPayload(player::toUtf8(path));
                dispatchAppEvent(event);
            } else {
                DragFinish(drop);
            }
            break;
        }
        default:
            break;
    }
    return CallWindowProcW(g_oldWindowProc, window, message, wParam, lParam);
}
