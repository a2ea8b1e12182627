// The shell window: the View menu, menu and drop events (to native and script listeners), zoom,
// copy-data log lines, F5 and the relaunch command line.

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/Log.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"
#include "host/tolua/toluafix.h"
#include "platform/GLView.h"
#include "shell/app/AppEvent.h"
#include "shell/app/SimulatorWin.h"
#include "shell/player/PlayerWin.h"
#include "shell/settings/ConfigJsonReader.h"
#include "shell_test_support.h"
#include "win32_control.h"

namespace {

struct Received {
    int kind = 0;
    std::string payload;
    void* item = nullptr;
};

class ShellWindowTest : public testing::Test {
protected:
    void SetUp() override {
        win32_standin::setProcessStartEnabled(false);
        view = cocos2d::GLViewImpl::createWithRect("test", cocos2d::Rect(0, 0, 960, 640), 1.0f);
        view->retain();
        cocos2d::Director::getInstance()->setOpenGLView(view);
        window = view->getWin32Window();
        player = player::PlayerWin::create(window);
        shell = SimulatorWin::getInstance();
        shell->setGLWindow(window);
        SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&hookedWindowProc));
    }
    void TearDown() override {
        LogCapture quiet;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        delete shell;
        player->release();
        view->release();
        win32_standin::reset();
    }

    void build(float frameScale = 1.0f) {
        shell->getLaunchConfig().setFrameScale(frameScale);
        LogCapture quiet;
        shell->buildMenus();
    }
    player::PlayerMenuItem* item(const std::string& id) {
        return player->getMenuService()->getItem(id);
    }
    void click(const std::string& id) {
        auto* win = static_cast<player::PlayerMenuItemWin*>(item(id));
        SendMessageW(window, WM_COMMAND, win->getCommandId(), 0);
    }
    void drop(const std::vector<std::u16string>& files) {
        SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(win32_standin::makeDrop(files)),
                     0);
    }
    std::vector<Received>& listen(const char* name) {
        cocos2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [this](cocos2d::EventCustom* event) {
                auto* app = dynamic_cast<AppEvent*>(event);
                received.push_back({app ? app->getKind() : -1, app ? app->getPayload() : "",
                                    event->getUserData()});
            });
        return received;
    }
    std::vector<std::string> checkedZoomItems() {
        std::vector<std::string> out;
        for (const char* id : {"VIEW_SCALE_MENU_100", "VIEW_SCALE_MENU_75", "VIEW_SCALE_MENU_50",
                               "VIEW_SCALE_MENU_25"}) {
            if (item(id)->isChecked()) out.push_back(id);
        }
        return out;
    }
    int windowHeight() {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect.bottom - rect.top;
    }

    cocos2d::GLViewImpl* view = nullptr;
    HWND window = nullptr;
    player::PlayerWin* player = nullptr;
    SimulatorWin* shell = nullptr;
    std::vector<Received> received;
};

TEST_F(ShellWindowTest, ViewMenuHoldsTheZoomStepsUnderTheirSeparator) {
    build();
    player::PlayerMenuItemWin* viewMenu =
        static_cast<player::PlayerMenuItemWin*>(item("VIEW_MENU"));
    ASSERT_NE(viewMenu, nullptr);
    EXPECT_EQ(viewMenu->getTitle(), "View");
    std::vector<std::string> titles;
    for (player::PlayerMenuItemWin* child : viewMenu->getChildren())
        titles.push_back(child->getTitle());
    EXPECT_EQ(titles, (std::vector<std::string>{"-", "Zoom Out (100%)", "Zoom Out (75%)",
                                                "Zoom Out (50%)", "Zoom Out (25%)"}));
    EXPECT_EQ(item("VIEW_SCALE_MENU_SEP")->getOrder(), 0);
}

TEST_F(ShellWindowTest, FrameScaleChoosesTheCheckedZoomItem) {
    struct Case {
        float scale;
        const char* checked;
    } cases[] = {{1.0f, "VIEW_SCALE_MENU_100"}, {0.75f, "VIEW_SCALE_MENU_75"},
                 {0.5f, "VIEW_SCALE_MENU_50"},  {0.25f, "VIEW_SCALE_MENU_25"},
                 {0.3f, "VIEW_SCALE_MENU_100"}, {2.0f, "VIEW_SCALE_MENU_100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        build(c.scale);
        EXPECT_EQ(checkedZoomItems(), std::vector<std::string>{c.checked});
        LogCapture quiet;
        player->getMenuService()->removeItem("VIEW_MENU");
        cocos2d::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    }
}

TEST_F(ShellWindowTest, MenuClickSendsItsIdAsJson) {
    build();
    listen(kAppEventName);
    click("VIEW_SCALE_MENU_100");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].kind, APP_EVENT_MENU);
    EXPECT_EQ(received[0].payload, R"({"data":"VIEW_SCALE_MENU_100","name":"menuClicked"})");
    EXPECT_EQ(received[0].payload.size(), 51u);
    EXPECT_EQ(received[0].item, item("VIEW_SCALE_MENU_100"));

    SendMessageW(window, WM_COMMAND, 1, 0);
    SendMessageW(
        window, WM_COMMAND,
        0x10000 | static_cast<player::PlayerMenuItemWin*>(item("VIEW_MENU"))->getCommandId(), 0);
    EXPECT_EQ(received.size(), 1u);
}

// The id used to be pasted into the JSON text as it stood, so a quote broke the payload.
TEST_F(ShellWindowTest, MenuIdWithQuoteStaysValidJson) {
    build();
    player->getMenuService()->addItem("SAY \"HI\"\\", "Hi", "VIEW_MENU", 9999);
    listen(kAppEventName);
    click("SAY \"HI\"\\");
    ASSERT_EQ(received.size(), 1u);
    rapidjson::Document doc;
    doc.Parse(received[0].payload.c_str());
    ASSERT_FALSE(doc.HasParseError()) << received[0].payload;
    EXPECT_STREQ(doc["data"].GetString(), "SAY \"HI\"\\");
}

// Seeded clicks on items added and removed, on command ids of no item, and drops of zero to three
// paths: each click on a present item sends one menu event with its id and the item, each drop of
// a path one drop event with the first path; nothing else sends an event.
TEST_F(ShellWindowTest, SeededClicksAndDropsSendTheModelsEvents) {
    build();
    listen(kAppEventName);
    listen(kAppEventDropName);
    const std::string ids[] = {"PLAIN", "WITH \"QUOTE\"", "back\\slash", "tab\there",
                               "smile \U0001F600"};
    const std::u16string paths[] = {u"/tmp/a b", u"/tmp/Grüße", u"C:\\img\\x.png",
                                    u"/tmp/\U0001F600"};
    player::PlayerMenuServiceProtocol* menus = player->getMenuService();
    std::mt19937 random(7);
    std::vector<Received> expected;
    for (int step = 0; step < 300; ++step) {
        const std::string& id = ids[random() % 5];
        switch (random() % 4) {
            case 0: {
                LogCapture quiet;
                if (!menus->getItem(id))
                    menus->addItem(id, "t", "VIEW_MENU", 9999);
                else
                    menus->removeItem(id);
                cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
                break;
            }
            case 1: {
                auto* win = static_cast<player::PlayerMenuItemWin*>(
                    static_cast<player::PlayerMenuServiceWin*>(menus)->findItem(id));
                if (!win) break;
                rapidjson::StringBuffer text;
                rapidjson::Writer<rapidjson::StringBuffer> json(text);
                json.String(id.c_str());
                expected.push_back(
                    {APP_EVENT_MENU,
                     std::string("{\"data\":") + text.GetString() + ",\"name\":\"menuClicked\"}",
                     win});
                SendMessageW(window, WM_COMMAND, win->getCommandId(), 0);
                break;
            }
            case 2:
                SendMessageW(window, WM_COMMAND, 0xF000 + random() % 0x1000, 0);
                break;
            default: {
                std::vector<std::u16string> files;
                for (unsigned n = random() % 4; n > 0; --n) files.push_back(paths[random() % 4]);
                if (!files.empty()) {
                    expected.push_back(
                        {APP_EVENT_DROP, win32_standin::utf16ToUtf8(files[0]), nullptr});
                }
                drop(files);
                break;
            }
        }
        ASSERT_EQ(received.size(), expected.size()) << "step " << step;
        if (!expected.empty()) {
            EXPECT_EQ(received.back().kind, expected.back().kind) << "step " << step;
            EXPECT_EQ(received.back().payload, expected.back().payload) << "step " << step;
            EXPECT_EQ(received.back().item, expected.back().item) << "step " << step;
        }
    }
}

// A listener that takes the clicked item out of the menu leaves the item of the event alive for
// the listeners after it, the shell's own included (it used to be freed under them).
TEST_F(ShellWindowTest, ClickedItemOutlivesAListenerThatRemovesIt) {
    build();
    player->getMenuService()->addItem("ONCE", "Once", "VIEW_MENU", 9999);
    { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    auto* remover =
        cocos2d::EventListenerCustom::create(kAppEventName, [this](cocos2d::EventCustom*) {
            EXPECT_TRUE(player->getMenuService()->removeItem("ONCE"));
        });
    dispatcher->addEventListenerWithFixedPriority(remover, -1);
    auto* reader = cocos2d::EventListenerCustom::create(kAppEventName, [](cocos2d::EventCustom* e) {
        const auto* item = static_cast<player::PlayerMenuItem*>(e->getUserData());
        cocos2d::log("read %s", item->getMenuId().c_str());
    });
    dispatcher->addEventListenerWithFixedPriority(reader, 2);
    LogCapture log;
    click("ONCE");
    EXPECT_EQ(player->getMenuService()->getItem("ONCE"), nullptr);
    const std::string text = log.text();
    const size_t read = text.find("read ONCE\n");
    const size_t freed = text.find("PlayerMenuItemWin::~PlayerMenuItemWin() - ONCE\n");
    ASSERT_NE(read, std::string::npos) << text;
    ASSERT_NE(freed, std::string::npos) << text;
    EXPECT_LT(read, freed) << text;
}

TEST_F(ShellWindowTest, ZoomItemSetsTheScaleAndRegrowsTheMenuBar) {
    build();
    click("VIEW_SCALE_MENU_50");
    EXPECT_FLOAT_EQ(shell->getLaunchConfig().getFrameScale(), 0.5f);
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 0.5f);
    EXPECT_EQ(checkedZoomItems(), std::vector<std::string>{"VIEW_SCALE_MENU_50"});
    EXPECT_EQ(windowHeight(), 320 + GetSystemMetrics(SM_CYMENU));

    MoveWindow(window, 0, 0, 480, 999, FALSE);
    click("VIEW_SCALE_MENU_50");
    EXPECT_EQ(windowHeight(), 999);
}

// A zoom under which the window would have no pixel is refused: the view keeps its zoom.
TEST_F(ShellWindowTest, ZoomItemThatLeavesNoPixelIsRefused) {
    build();
    view->setFrameSize(3, 3);
    const int height = windowHeight();
    LogCapture log;
    click("VIEW_SCALE_MENU_25");
    const std::string logged = log.text();
    EXPECT_NE(logged.find("leaves the window no pixel"), std::string::npos) << logged;
    EXPECT_FLOAT_EQ(shell->getLaunchConfig().getFrameScale(), 1.0f);
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 1.0f);
    EXPECT_EQ(checkedZoomItems(), std::vector<std::string>{"VIEW_SCALE_MENU_100"});
    EXPECT_EQ(windowHeight(), height);
}

// A zoom item another part took out of the menu is left alone by a click on another (the shell
// kept it unheld and unchecked it after it was freed).
TEST_F(ShellWindowTest, ZoomItemTakenOutOfTheMenuIsLeftAlone) {
    build(0.25f);
    {
        LogCapture quiet;
        ASSERT_TRUE(player->getMenuService()->removeItem("VIEW_SCALE_MENU_25"));
    }
    LogCapture log;
    click("VIEW_SCALE_MENU_50");
    EXPECT_EQ(log.text(), "");
    EXPECT_FLOAT_EQ(shell->getLaunchConfig().getFrameScale(), 0.5f);
    EXPECT_TRUE(item("VIEW_SCALE_MENU_50")->isChecked());
}

// A zoom no step matches shows the 100% item checked; clicking it goes to 100% (it did nothing).
TEST_F(ShellWindowTest, CheckedHundredPercentItemLeavesAnUnlistedZoom) {
    build(2.0f);
    view->setFrameZoomFactor(2.0f);
    click("VIEW_SCALE_MENU_100");
    EXPECT_FLOAT_EQ(shell->getLaunchConfig().getFrameScale(), 1.0f);
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 1.0f);
    EXPECT_EQ(checkedZoomItems(), std::vector<std::string>{"VIEW_SCALE_MENU_100"});
    const int height = windowHeight();
    click("VIEW_SCALE_MENU_100");
    EXPECT_EQ(windowHeight(), height);
}

TEST_F(ShellWindowTest, DropSendsTheFirstPathAndAProjectFolderChangesTheSettings) {
    build();
    listen(kAppEventDropName);
    TempDir project, plain;
    project.write("config.json", R"({"init_cfg":{"entry":"src/start.lua"}})");
    const std::u16string projectPath = win32_standin::utf8ToUtf16(project.path());

    drop({win32_standin::utf8ToUtf16(plain.path()), u"/b", u"/c"});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].kind, APP_EVENT_DROP);
    EXPECT_EQ(received[0].payload, plain.path());
    EXPECT_EQ(shell->getLaunchConfig().getProjectDir(), "");

    // A project that names no entry keeps the default script; the writable folder follows the
    // dropped project even when one was named apart from the last.
    LaunchConfig& config = shell->getLaunchConfig();
    config.setWritablePath("/elsewhere/saves");
    ConfigJsonReader::getInstance()->setEntry("");
    TempDir bare;
    bare.write("config.json", "{}");
    drop({win32_standin::utf8ToUtf16(bare.path())});
    const std::string bareDir = normalizePathSeparators(bare.path() + "/");
    EXPECT_EQ(config.getScriptFile(), bareDir + "src\\main.lua");
    EXPECT_EQ(config.getWritablePath(), bareDir);

    drop({projectPath});
    const std::string dir = normalizePathSeparators(project.path() + "/");
    EXPECT_EQ(config.getProjectDir(), dir);
    EXPECT_EQ(config.getScriptFile(), dir + "src\\start.lua");
    EXPECT_EQ(config.getWritablePath(), dir);
    EXPECT_FALSE(cocos2d::Director::getInstance()->isEnded());
}

TEST_F(ShellWindowTest, MenuCommandsEndRestartOrSwitchThePlayer) {
    ScreenSizeList::getInstance()->add({"tablet", 768, 1024});
    struct Case {
        const char* id;
        bool ends;
        bool spawns;
        float width, height;
    } cases[] = {
        {"EXIT_MENU", true, false, 960, 640},
        {"CLOSE_MENU", true, false, 960, 640},
        {"REFRESH_MENU", true, true, 960, 640},
        {"DIRECTION_PORTRAIT_MENU", true, true, 640, 960},
        {"DIRECTION_LANDSCAPE_MENU", true, true, 960, 640},
        {"VIEWSIZE_ITEM_MENU_0", true, true, 1024, 768},
        {"VIEWSIZE_ITEM_MENU_1", false, false, 960, 640},  // past the listed sizes
        {"SOMETHING_ELSE", false, false, 960, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        cocos2d::Director::destroyInstance();
        cocos2d::Director::getInstance()->setOpenGLView(view);
        shell->getLaunchConfig().setFrameSize(cocos2d::Size(960, 640));
        build();
        player->getMenuService()->addItem(c.id, "item", "VIEW_MENU", 9999);
        win32_standin::clearLastProcessCommandLine();
        click(c.id);
        cocos2d::Director::getInstance()->mainLoop();
        EXPECT_EQ(cocos2d::Director::getInstance()->isEnded(), c.ends);
        EXPECT_EQ(!win32_standin::lastProcessCommandLine().empty(), c.spawns);
        EXPECT_EQ(shell->getLaunchConfig().getFrameSize(), cocos2d::Size(c.width, c.height));
        LogCapture quiet;
        player->getMenuService()->removeItem("VIEW_MENU");
    }
    ScreenSizeList::getInstance()->clear();
}

// The line ends at the given length even when the sender put no zero after it.
TEST_F(ShellWindowTest, CopyDataLinesAreAppendedWithinTheirLength) {
    TempDir dir;
    shell->openDebugLog(dir.file("debug.log"));
    char unterminated[] = {'h', 'e', 'l', 'l', 'o', 'X', 'X'};
    COPYDATASTRUCT line{1, 5, unterminated};
    SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&line));
    char other[] = "ignored";
    COPYDATASTRUCT otherKind{2, sizeof(other), other};
    SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&otherKind));
    char shortLine[] = "ab\0cd";
    COPYDATASTRUCT withZero{1, sizeof(shortLine), shortLine};
    SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&withZero));
    shell->openDebugLog("");
    EXPECT_EQ(dir.read("debug.log"), "hello\nab\n");
}

// A restarted player empties the log at its start while this one may still write its last lines:
// they go to the end of the file (they used to land at this player's old offset, leaving a run of
// zero bytes over the start of the new player's log).
TEST_F(ShellWindowTest, DebugLogEmptiedByAnotherPlayerKeepsWholeLines) {
    TempDir dir;
    const std::string path = dir.file("debug.log");
    shell->openDebugLog(path);
    shell->appendDebugLog("a line of the first player's long run");
    std::fclose(std::fopen(path.c_str(), "w"));  // the next player starts
    shell->appendDebugLog("last line");
    shell->openDebugLog("");
    EXPECT_EQ(dir.read("debug.log"), "last line\n");

    // A log that cannot be opened is said so, not left out in silence.
    LogCapture log;
    shell->openDebugLog(dir.path());
    EXPECT_EQ(log.text(), "SimulatorWin: cannot open the debug log " + dir.path() + "\n");
}

TEST_F(ShellWindowTest, F5StartsAPlayerAtTheWindowPositionAndEndsThisOne) {
    MoveWindow(window, 30, 40, 960, 640, FALSE);
    shell->getLaunchConfig().setProjectDir("/games/my game");
    SendMessageW(window, WM_KEYDOWN, VK_F5, 0);
    const std::string line = win32_standin::utf16ToUtf8(win32_standin::lastProcessCommandLine());
    EXPECT_EQ(line.rfind(LaunchConfig::quoteArgument(getExecutablePath()), 0), 0u) << line;
    EXPECT_NE(line.find("-workdir \"\\games\\my game\\\\\""), std::string::npos) << line;
    EXPECT_NE(line.find("-position 30,40"), std::string::npos) << line;
    // A second F5 before this player has gone (a quick double press) starts no third player.
    win32_standin::clearLastProcessCommandLine();
    {
        LogCapture log;
        SendMessageW(window, WM_KEYDOWN, VK_F5, 0);
        EXPECT_EQ(log.text(),
                  "SimulatorWin::restartPlayer() - this player is ending; no other is started\n");
    }
    EXPECT_EQ(win32_standin::lastProcessCommandLine(), u"");
    cocos2d::Director::getInstance()->mainLoop();
    EXPECT_TRUE(cocos2d::Director::getInstance()->isEnded());
}

// A window placed at the far end of the int range (a "-position" of the command line) keeps its
// size; its far edges used to overflow.
TEST_F(ShellWindowTest, WindowAtTheEndOfTheIntRangeKeepsItsSize) {
    MoveWindow(window, INT_MAX, INT_MAX, 960, 640, FALSE);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right, INT_MAX);
    EXPECT_EQ(rect.bottom, INT_MAX);
    EXPECT_EQ(rect.right - rect.left, 960);
    EXPECT_EQ(rect.bottom - rect.top, 640);
}

// The relaunch line used to be cut at 1023 characters.
TEST_F(ShellWindowTest, LongRelaunchLineIsPassedWhole) {
    const std::string deep = "/" + std::string(1500, 'd') + "/with blank";
    shell->getLaunchConfig().setProjectDir(deep);
    shell->spawnPlayer();
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(win32_standin::lastProcessCommandLine().c_str(), &count);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(win32_standin::utf16ToUtf8(words[i]));
    LocalFree(words);
    LaunchConfig back;
    back.applyArguments(args);
    EXPECT_EQ(back.getProjectDir(), shell->getLaunchConfig().getProjectDir());
}

// A player that cannot start its successor (its program was moved, or its path cut) stays: F5
// and a menu switch used to end it with nothing in its place.
TEST_F(ShellWindowTest, PlayerThatCannotStartAnotherKeepsRunning) {
    build();
    player->getMenuService()->addItem("DIRECTION_PORTRAIT_MENU", "portrait", "VIEW_MENU", 9999);
    TempDir dir;
    const std::string gone = dir.file("moved/player");
    win32_standin::setModulePath(win32_standin::utf8ToUtf16(gone));
    win32_standin::setProcessStartEnabled(true);
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F5" : "switch");
        LogCapture log;
        if (byKey) {
            SendMessageW(window, WM_KEYDOWN, VK_F5, 0);
        } else {
            click("DIRECTION_PORTRAIT_MENU");
        }
        EXPECT_EQ(log.text(), "SimulatorWin: cannot start another player: " + gone + "\n");
        cocos2d::Director::getInstance()->mainLoop();
        EXPECT_FALSE(cocos2d::Director::getInstance()->isEnding());
        EXPECT_FALSE(cocos2d::Director::getInstance()->isEnded());
    }
    // A program path longer than 260 characters is kept whole.
    const std::string deep = "/" + std::string(300, 'p') + "/player";
    win32_standin::setModulePath(win32_standin::utf8ToUtf16(deep));
    EXPECT_EQ(getExecutablePath(), deep);
}

// A script listener, registered as the script bindings register custom-event listeners: the
// handler id is called with the event's kind and payload.
int lua_listen(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    const int handler = toluafix_store_function(L, 2);
    cocos2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        name, [handler](cocos2d::EventCustom* event) {
            auto* app = dynamic_cast<AppEvent*>(event);
            cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
            stack->pushInteger(app ? app->getKind() : 0);
            stack->pushCString(app ? app->getPayload().c_str() : "");
            stack->callHandler(handler, 2);
        });
    return 0;
}

TEST_F(ShellWindowTest, MenuAndDropEventsReachAScriptListener) {
    build();
    {
        LogCapture quiet;
        ASSERT_NE(host_start_script_engine(), nullptr);
    }
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    lua_State* L = engine->stack()->state();
    lua_register(L, "listen", lua_listen);
    engine->runString(R"(
        heard = {}
        local function note(kind, payload) heard[#heard + 1] = kind .. " " .. payload end
        listen("APP.EVENT", note)
        listen("APP.EVENT.DROP", note)
    )");
    const int top = lua_gettop(L);
    click("VIEW_SCALE_MENU_75");
    drop({u"/tmp/Grüße folder"});
    EXPECT_EQ(lua_gettop(L), top);

    LogCapture log;
    engine->runString(R"(release_print(table.concat(heard, "|")))");
    EXPECT_EQ(log.text(),
              "[LUA-print] 1 {\"data\":\"VIEW_SCALE_MENU_75\",\"name\":\"menuClicked\"}|2 "
              "/tmp/Grüße folder\n");
}

}  // namespace

namespace {

class LaunchSettingsTest : public testing::Test {
protected:
    void TearDown() override {
        delete SimulatorWin::getInstance();
        win32_standin::reset();
    }
    LaunchConfig load(const std::vector<std::string>& args) {
        SimulatorWin* shell = SimulatorWin::getInstance();
        LogCapture quiet;
        shell->loadLaunchSettings(args);
        return shell->getLaunchConfig();
    }
};

// Words outside ASCII used to lose all but the low byte of each UTF-16 unit.
TEST_F(LaunchSettingsTest, ArgumentsKeepTheirNonAsciiWords) {
    const char* argv[] = {"player", "-workdir", "/tmp/Grüße/戦い"};
    win32_standin::setArguments(3, const_cast<char**>(argv));
    EXPECT_EQ(SimulatorWin::commandLineArguments(),
              (std::vector<std::string>{"player", "-workdir", "/tmp/Grüße/戦い"}));
}

TEST_F(LaunchSettingsTest, CommandLineWinsOverTheProjectFile) {
    TempDir project;
    project.write(
        "config.json",
        R"({"init_cfg":{"width":800,"height":600,"isLandscape":false,"consolePort":7000}})");
    LaunchConfig config = load({"player", "-workdir", project.path(), "-resolution", "1024x768"});
    EXPECT_EQ(config.getFrameSize(), cocos2d::Size(1024, 768));
    EXPECT_EQ(config.getConsolePort(), 7000);
    EXPECT_EQ(config.getDebuggerKind(), LaunchConfig::kDebuggerNone);

    delete SimulatorWin::getInstance();
    LaunchConfig fromFile = load({"player", "-workdir", project.path()});
    EXPECT_EQ(fromFile.getFrameSize(), cocos2d::Size(600, 800));
}

TEST_F(LaunchSettingsTest, OneBareFolderIsTheProjectForTheProjectIde) {
    TempDir project;
    LaunchConfig bare = load({"player", project.path()});
    EXPECT_EQ(bare.getProjectDir(), normalizePathSeparators(project.path() + "/"));
    EXPECT_EQ(bare.getDebuggerKind(), LaunchConfig::kDebuggerProjectIde);

    delete SimulatorWin::getInstance();
    LaunchConfig withOption = load({"player", "-console", "disable", project.path()});
    EXPECT_EQ(withOption.getProjectDir(), "");
    EXPECT_EQ(withOption.getDebuggerKind(), LaunchConfig::kDebuggerNone);

    // One option word alone is that option, not a project folder named after it (the game's
    // writable folder, and with it its saved user defaults, went to a folder of that name).
    for (const char* option : {"-landscape", "-retina-display", "-workdir", "-scale"}) {
        delete SimulatorWin::getInstance();
        LaunchConfig alone = load({"player", option});
        EXPECT_EQ(alone.getProjectDir(), "") << option;
        EXPECT_EQ(alone.getWritablePath(), "") << option;
        EXPECT_EQ(alone.getDebuggerKind(), LaunchConfig::kDebuggerNone) << option;
    }
    delete SimulatorWin::getInstance();
    EXPECT_TRUE(load({"player", "-retina-display"}).isRetinaDisplay());
}

// A bare project folder before other options is still the project folder (it was lost, while
// its "config.json" was read).
TEST_F(LaunchSettingsTest, BareFolderBeforeOptionsIsTheProject) {
    TempDir project;
    project.write("config.json", R"({"init_cfg":{"width":800,"height":600,"isLandscape":true}})");
    LaunchConfig config = load({"player", project.path(), "-scale", "0.5"});
    EXPECT_EQ(config.getProjectDir(), normalizePathSeparators(project.path() + "/"));
    EXPECT_EQ(config.getDebuggerKind(), LaunchConfig::kDebuggerProjectIde);
    EXPECT_FLOAT_EQ(config.getFrameScale(), 0.5f);
    EXPECT_EQ(config.getFrameSize(), cocos2d::Size(800, 600));

    delete SimulatorWin::getInstance();
    LaunchConfig studio = load({"player", project.path(), "-debugger", "studio"});
    EXPECT_EQ(studio.getProjectDir(), normalizePathSeparators(project.path() + "/"));
    EXPECT_EQ(studio.getDebuggerKind(), LaunchConfig::kDebuggerUiEditor);

    // "-workdir" as another option's value names no folder: the word after it stays an option
    // (it was made a folder of the current one, and the last "-entry" was lost).
    delete SimulatorWin::getInstance();
    LaunchConfig entry = load({"player", "-entry", "-workdir", "-entry", "boot.lua"});
    EXPECT_EQ(entry.storedScriptFile(), "$(PROJDIR)\\boot.lua");
    EXPECT_EQ(entry.getProjectDir(), "");

    delete SimulatorWin::getInstance();
    TempDir other;
    LaunchConfig named = load({"player", project.path(), "-workdir", other.path()});
    EXPECT_EQ(named.getProjectDir(), normalizePathSeparators(other.path() + "/"));
    EXPECT_EQ(named.getDebuggerKind(), LaunchConfig::kDebuggerNone);
}

TEST(ShellStartup, ZoomMustLeaveTheWindowAPixel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        cocos2d::Size frame;
        float zoom;
        bool kept;
    } cases[] = {{{960, 640}, 1.0f, true},    {{960, 640}, 0.25f, true},
                 {{960, 640}, 1e-30f, false}, {{960, 640}, 1.0f / 700, false},
                 {{960, 640}, nan, false},    {{4, 4}, 0.25f, true},
                 {{3, 4}, 0.25f, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(zoomLeavesPixels(c.frame, c.zoom), c.kept)
            << c.frame.width << "x" << c.frame.height << " " << c.zoom;
    }
}

TEST(ShellStartup, DpiFactorsFramesAndExecutableFolder) {
    struct Case {
        int dpi;
        float factor;
    } cases[] = {{96, 1.0f},  {119, 1.0f}, {120, 1.25f}, {143, 1.25f},
                 {144, 1.5f}, {191, 1.5f}, {192, 2.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(dpiZoomFactor(c.dpi), c.factor) << c.dpi;
    }
    LaunchConfig plain;
    LaunchConfig retina;
    retina.applyArguments({"player", "-retina-display"});
    struct Frame {
        const LaunchConfig& config;
        int dpi;
        float width, height, zoom;
    } frames[] = {{plain, 96, 960, 640, 1.0f},
                  {plain, 144, 960, 640, 1.5f},
                  {retina, 144, 1440, 960, 1.0f},
                  {retina, 96, 960, 640, 1.0f}};
    for (const Frame& f : frames) {
        const WindowFrame frame = windowFrameForScreen(f.config, f.dpi);
        EXPECT_EQ(frame.size, cocos2d::Size(f.width, f.height)) << f.dpi;
        EXPECT_FLOAT_EQ(frame.zoom, f.zoom) << f.dpi;
    }
    const std::string dir = getExecutableDir();
    EXPECT_EQ(getExecutablePath(), dir + "/shell_tests");
    EXPECT_NE(dir.back(), '/');
}

}  // namespace
