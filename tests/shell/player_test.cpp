// The player instance and its services.

#include <gtest/gtest.h>

#include <unistd.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "shell/player/PlayerWin.h"
#include "shell_test_support.h"
#include "win32_control.h"

namespace {

using namespace player;

class PlayerTest : public testing::Test {
protected:
    void SetUp() override { window = win32_standin::createTopLevelWindow(RECT{0, 0, 960, 640}); }
    void TearDown() override {
        LogCapture quiet;
        if (made) {
            made->release();
        }
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        win32_standin::reset();
    }
    PlayerWin* create() {
        made = PlayerWin::create(window);
        return made;
    }

    HWND window = nullptr;
    PlayerWin* made = nullptr;
};

TEST_F(PlayerTest, InstanceExistsOnlyOnceMadeAndHasFiveServices) {
    EXPECT_EQ(PlayerProtocol::getInstance(), nullptr);
    PlayerWin* p = create();
    EXPECT_EQ(PlayerProtocol::getInstance(), p);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_NE(p->getMenuService(), nullptr);
    EXPECT_NE(p->getMessageBoxService(), nullptr);
    EXPECT_NE(p->getFileDialogService(), nullptr);
    EXPECT_NE(p->getEditBoxService(), nullptr);
    EXPECT_NE(p->getTaskService(), nullptr);
    EXPECT_EQ(p->getWindowHandle(), window);
    EXPECT_NE(GetMenu(window), nullptr);
}

TEST_F(PlayerTest, SecondPlayerStopsTheProgram) {
    create();
    // The engine's log is standard output; the death test reads standard error.
    EXPECT_DEATH(
        {
            dup2(2, 1);
            PlayerWin::create(window);
        },
        "Assert failed: CAN NOT CREATE MORE PLAYER INSTANCE");
}

TEST_F(PlayerTest, MessageBoxStylesAndAnswers) {
    auto* boxes = create()->getMessageBoxService();
    struct Case {
        int buttons;
        int pressed;
        UINT style;
        int result;
    } cases[] = {
        {0, IDOK, 0x40, 0},  {7, IDOK, 0x40, 0}, {1, IDOK, 0x21, 0},     {1, IDCANCEL, 0x21, 1},
        {2, IDYES, 0x24, 2}, {2, IDNO, 0x24, 3}, {3, IDCANCEL, 0x23, 1},
    };
    for (const Case& c : cases) {
        win32_standin::setMessageBoxAnswer(c.pressed);
        LogCapture log;
        EXPECT_EQ(boxes->showMessageBox("T", "M", c.buttons), c.result) << c.buttons;
        EXPECT_EQ(win32_standin::lastMessageBoxStyle(), c.style);
        EXPECT_EQ(log.text(),
                  "PlayerMessageBoxServiceWin::showMessageBox() - title = T, message = M\n"
                  "PlayerMessageBoxServiceWin::showMessageBox() - result = " +
                      std::to_string(c.result) + "\n");
    }
}

TEST(PlayerFileDialog, FilterListFromExtensions) {
    using F = PlayerFileDialogServiceWin;
    const std::u16string z(1, u'\0');
    EXPECT_EQ(F::buildFilter(""), u"All Files (*.*)" + z + u"*.*" + z + z);
    EXPECT_EQ(F::buildFilter("*.png,*.jpg"),
              u"*.png,*.jpg (*.png;*.jpg)" + z + u"*.png;*.jpg" + z + z);
    EXPECT_EQ(
        F::buildFilter("Lua|*.lua;Images|*.png,*.jpg|ignored"),
        u"Lua (*.lua)" + z + u"*.lua" + z + u"Images (*.png;*.jpg)" + z + u"*.png;*.jpg" + z + z);
}

TEST_F(PlayerTest, EditBoxFontHeightFollowsTheScreenDpi) {
    auto* boxes = static_cast<PlayerEditBoxServiceWin*>(create()->getEditBoxService());
    boxes->setFont("Arial", 12);
    ASSERT_NE(boxes->font(), nullptr);
    EXPECT_EQ(*reinterpret_cast<int*>(boxes->font()), -16);
    boxes->showSingleLine(cocos2d::Rect(10.7f, 20, 100, 30));
    RECT rect{};
    GetWindowRect(boxes->singleLineWindow(), &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 110);
}

class PlayerTaskTest : public PlayerTest {
protected:
    // Frames until the task completes (at most a few seconds).
    void runUntilCompleted(PlayerTask* task) {
        for (int i = 0; i < 500 && !task->isCompleted(); ++i) {
            cocos2d::Director::getInstance()->mainLoop();
            usleep(5000);
        }
    }
    int eventsFor(const std::string& name) {
        auto* counter = new int(0);
        counters.emplace_back(counter);
        cocos2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [counter](cocos2d::EventCustom*) { ++*counter; });
        return static_cast<int>(counters.size()) - 1;
    }
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(PlayerTaskTest, ProgramOutputAndExitCodeAreCollected) {
    auto* tasks = create()->getTaskService();
    const int events = eventsFor("echo");
    PlayerTask* task = tasks->addTask("echo", "/bin/sh", "-c \"echo done; exit 3\"");
    EXPECT_TRUE(task->isIdle());
    ASSERT_TRUE(task->run());
    EXPECT_TRUE(task->isRunning());
    LogCapture log;
    runUntilCompleted(task);
    EXPECT_EQ(log.text(), "CMD: done\n\n");
    EXPECT_EQ(task->getOutput(), "done\n");
    EXPECT_EQ(task->getExitCode(), 3);
    EXPECT_EQ(*counters[events], 1);

    LogCapture again;
    EXPECT_FALSE(task->run());
    EXPECT_EQ(again.text(), "PlayerTaskWin::run() - task is not idle\n");
}

TEST_F(PlayerTaskTest, MissingProgramAndCancelComplete) {
    auto* tasks = create()->getTaskService();
    const int missingEvents = eventsFor("missing");
    {
        LogCapture log;
        EXPECT_FALSE(tasks->addTask("missing", "/no/such/program", "")->run());
        EXPECT_EQ(
            log.text(),
            "PlayerTaskWin::run() - create process failed, for execute /no/such/program\nCMD: \n");
    }
    EXPECT_TRUE(tasks->findTask("missing")->isCompleted());
    EXPECT_EQ(*counters[missingEvents], 1);

    PlayerTask* sleeper = tasks->addTask("sleep", "/bin/sleep", "5");
    ASSERT_TRUE(sleeper->run());
    LogCapture log;
    sleeper->cancel();
    EXPECT_TRUE(sleeper->isCompleted());
    EXPECT_EQ(sleeper->getExitCode(), -1);
    tasks->dropTask("sleep");
    EXPECT_EQ(tasks->findTask("sleep"), nullptr);
}

TEST_F(PlayerTaskTest, OutputStopsGrowingPastTheLimit) {
    PlayerTask* task = create()->getTaskService()->addTask(
        "big", "/bin/sh", "-c \"head -c 100000 /dev/zero | tr '\\\\0' a\"");
    ASSERT_TRUE(task->run());
    LogCapture quiet;
    runUntilCompleted(task);
    EXPECT_EQ(task->getExitCode(), 0);
    EXPECT_GT(task->getOutput().size(), PlayerTaskWin::kOutputLimit);
    EXPECT_LT(task->getOutput().size(), PlayerTaskWin::kOutputLimit + 4096);
}

TEST_F(PlayerTaskTest, DuplicateTaskNameStopsTheProgram) {
    auto* tasks = create()->getTaskService();
    tasks->addTask("one", "/bin/true", "");
    EXPECT_DEATH(
        {
            dup2(2, 1);
            tasks->addTask("one", "/bin/true", "");
        },
        "Assert failed: Task already exists\\.");
}

}  // namespace

namespace {

using player::PlayerFileDialogServiceWin;
using win32_standin::DialogAnswer;

class FileDialogTest : public testing::Test {
protected:
    void SetUp() override { window = win32_standin::createTopLevelWindow(RECT{0, 0, 10, 10}); }
    void TearDown() override { win32_standin::reset(); }
    HWND window = nullptr;
};

TEST_F(FileDialogTest, OpenDialogsGiveTheChosenPaths) {
    PlayerFileDialogServiceWin dialogs(window);
    win32_standin::setDialogAnswer({u"C:\\img\\a.png", false});
    EXPECT_EQ(dialogs.selectFile("Pick", "C:\\img", "Images|*.png"), "C:\\img\\a.png");
    const win32_standin::DialogShown shown = win32_standin::lastDialog();
    EXPECT_EQ(shown.initialDir, u"C:\\img");
    EXPECT_EQ(shown.title, u"Pick");
    EXPECT_EQ(shown.maxFile, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(shown.flags & OFN_ALLOWMULTISELECT, 0u);

    win32_standin::setDialogAnswer({std::u16string(u"C:\\img\0a.png\0b.jpg", 18), false});
    EXPECT_EQ(dialogs.selectFiles("Pick", "", ""),
              (std::vector<std::string>{"C:\\img\\a.png", "C:\\img\\b.jpg"}));
    EXPECT_NE(win32_standin::lastDialog().flags & OFN_ALLOWMULTISELECT, 0u);
    WCHAR here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    EXPECT_EQ(win32_standin::lastDialog().initialDir, here);

    // A folder of this desktop joins its names with its own separator.
    win32_standin::setDialogAnswer({std::u16string(u"/home/u\0a.png\0b.jpg", 19), false});
    EXPECT_EQ(dialogs.selectFiles("Pick", "", ""),
              (std::vector<std::string>{"/home/u/a.png", "/home/u/b.jpg"}));

    win32_standin::setDialogAnswer({u"/home/u/one file.png", false});
    EXPECT_EQ(dialogs.selectFiles("Pick", "", ""),
              std::vector<std::string>{"/home/u/one file.png"});
}

TEST_F(FileDialogTest, CancelGivesNothingAndOnlyFailuresAreLogged) {
    PlayerFileDialogServiceWin dialogs(window);
    LogCapture log;
    EXPECT_EQ(dialogs.selectFile("Pick", "", ""), "");
    win32_standin::setDialogAnswer({u"", true, 0x3002});
    EXPECT_TRUE(dialogs.selectFiles("Many", "", "").empty());
    win32_standin::setDialogAnswer({u"", true, 0x3003});
    EXPECT_EQ(dialogs.saveFile("Save", "out.txt"), "");
    EXPECT_EQ(
        log.text(),
        "PlayerFileDialogServiceWin::openMultipleInternal() - failed, title (Many),  error code = "
        "12290\n"
        "PlayerFileDialogServiceWin::saveFile() - failed, title (Save),  error code = 12291\n");
}

TEST_F(FileDialogTest, SaveAndFolderDialogs) {
    PlayerFileDialogServiceWin dialogs(window);
    win32_standin::setDialogAnswer({u"/tmp/saved.txt", false});
    EXPECT_EQ(dialogs.saveFile("Save", "/tmp/draft.txt"), "/tmp/saved.txt");
    EXPECT_EQ(win32_standin::lastDialog().flags & OFN_FILEMUSTEXIST, 0u);

    win32_standin::setDialogAnswer({u"/tmp/Grüße", false});
    EXPECT_EQ(dialogs.selectDirectory("Folder", "/var"), "/tmp/Grüße");
    EXPECT_EQ(win32_standin::lastDialog().initialDir, u"/var");
    EXPECT_EQ(dialogs.selectDirectory("Folder", ""), "");
}

}  // namespace
