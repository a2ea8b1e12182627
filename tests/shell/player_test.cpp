// The player instance and its services.

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/ScriptSupport.h"
#include "shell/player/PlayerEditBoxKeyboard.h"
#include "shell/player/PlayerWin.h"
#include "shell_test_support.h"
#include "win32_control.h"

namespace {

using namespace player;

class PlayerTest : public testing::Test {
protected:
    void SetUp() override { window = win32_standin::createTopLevelWindow(RECT{0, 0, 960, 640}); }
    // TearDown runs quietly, so log lines printed while the player and engine shut down do not
    // reach the test output.
    void TearDown() override {
        LogCapture quiet;
        // A test that releases the player itself sets made to nullptr first, so this release does
        // not run a second time.
        if (made) {
            made->release();
        }
        // The pool is drained before the Director goes, so objects autoreleased during the test
        // are freed here rather than in the next test.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        // Resetting the win32_standin state lets the next test begin with a fresh window, no
        // recorded dialogs and no player instance.
        win32_standin::reset();
    }
    // Keeps the pointer in made, so that TearDown releases the one reference the creation handed
    // out.
    PlayerWin* create() {
        made = PlayerWin::create(window);
        return made;
    }

    HWND window = nullptr;
    PlayerWin* made = nullptr;
};

// A reference count of 1 is what makes TearDown's single release in made balance the creation.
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

// The first create() makes the instance, so the create inside the death statement runs in the
// child process and trips the assertion there.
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

// Each case gives the buttons code passed in, the button the user presses, the box style expected
// to reach the system, and the result expected back. From the table, OK answers 0, Cancel 1, Yes 2
// and No 3, and a buttons code of 7 is styled the same as 0.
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
        // A fresh capture per case means each comparison sees only the two log lines of this one
        // call.
        LogCapture log;
        EXPECT_EQ(boxes->showMessageBox("T", "M", c.buttons), c.result) << c.buttons;
        EXPECT_EQ(win32_standin::lastMessageBoxStyle(), c.style);
        EXPECT_EQ(log.text(),
                  "PlayerMessageBoxServiceWin::showMessageBox() - title = T, message = M\n"
                  "PlayerMessageBoxServiceWin::showMessageBox() - result = " +
                      std::to_string(c.result) + "\n");
    }
}

// With no one to answer, a box takes its safe choice: Cancel, else No, else OK.
TEST_F(PlayerTest, UnansweredMessageBoxTakesItsSafeChoice) {
    auto* boxes = create()->getMessageBoxService();
    win32_standin::setMessageBoxAnswer(0);
    // Each pair is {buttons code, result}. Two-button boxes (code 2) answer 3 (No); codes 1 and 3
    // answer 1 (Cancel); codes 0, 4 and -1 fall back to the plain box and answer 0 (OK).
    const int results[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 1}, {4, 0}, {-1, 0}};
    for (const auto& r : results) {
        LogCapture quiet;
        EXPECT_EQ(boxes->showMessageBox("T", "M", r[0]), r[1]) << r[0];
    }
}

// buildFilter returns label/pattern pairs, each ended by a zero, and the list ends with one more
// zero. With no '|', the whole text is both label and pattern, and its commas become semicolons
// only in the pattern. With '|', entries are split on ';' as "label|patterns", and a third field
// such as "ignored" is dropped.
TEST(PlayerFileDialog, FilterListFromExtensions) {
    using F = PlayerFileDialogServiceWin;
    // z is built from a count and a character, because a std::u16string made from a u"\0" literal
    // would stop at the zero and be empty.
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
    // The test reads the first int behind the font handle as its height. -16 is 12 points times
    // 96/72, negated.
    EXPECT_EQ(*reinterpret_cast<int*>(boxes->font()), -16);
    // x = 10.7 truncates to a left edge of 10, and the width of 100 puts the right edge at 110.
    boxes->showSingleLine(cocos2d::Rect(10.7f, 20, 100, 30));
    RECT rect{};
    GetWindowRect(boxes->singleLineWindow(), &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 110);
}

// A box far outside the window, or placed by no number, used to reach the window through an
// undefined float conversion (every such value came out as the lowest int on this machine).
TEST_F(PlayerTest, EditWindowPlaceOutOfRangeIsHeldToTheIntRange) {
    auto* boxes = static_cast<PlayerEditBoxServiceWin*>(create()->getEditBoxService());
    // Traced: the NaN x gives left 0, y = -3e9 is held at INT_MIN, the 1e30 width is held at
    // INT_MAX, and the height 20.5 puts the bottom 20 above INT_MIN.
    boxes->showMultiLine(cocos2d::Rect(std::nanf(""), -3e9f, 1e30f, 20.5f));
    RECT rect{};
    GetWindowRect(boxes->multiLineWindow(), &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, INT_MAX);
    EXPECT_EQ(rect.top, INT_MIN);
    EXPECT_EQ(rect.bottom, INT_MIN + 20);
}

// The scaling of point sizes to pixels: a height that leaves the int range answers -1, as the
// system's does, so the font is one pixel high instead of a height wrapped around the int range.
TEST_F(PlayerTest, EditBoxFontTooLargeToScaleIsOnePixelHigh) {
    auto* boxes = static_cast<PlayerEditBoxServiceWin*>(create()->getEditBoxService());
    // Fixing the DPI at 96 makes the scaled heights below predictable.
    win32_standin::setScreenDpi(96);
    EXPECT_EQ(MulDiv(INT_MAX, 96, 72), -1);
    EXPECT_EQ(MulDiv(INT_MIN, 96, 72), -1);
    // Rounded half away from zero whatever the signs (negative results used to round toward
    // zero, so even -12 * 96 / 72 came out as -15).
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {{-12, 96, 72, -16}, {12, 96, -72, -16}, {-12, -96, 72, 16}, {1, 1, 2, 1},
                 {-1, 1, 2, -1},     {5, 1, -4, -1},     {-7, 1, 4, -2},     {3, 1, 0, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " " << c.numerator << " " << c.denominator;
    }
    // MulDiv(INT_MAX, 96, 72) answers -1, and negating it for the font gives the height of 1
    // checked below.
    boxes->setFont("Arial", INT_MAX);
    ASSERT_NE(boxes->font(), nullptr);
    EXPECT_EQ(*reinterpret_cast<int*>(boxes->font()), 1);
}

// The edit windows' notifications to their parent: "<code> <id>" per WM_COMMAND.
std::vector<std::string>* g_notes = nullptr;
// Window procedure for the parent. It records only WM_COMMAND messages with a nonzero lParam, the
// sending control's handle. The notification code comes from the high word of wParam and the
// control id from the low word. It ignores everything while g_notes is null.
LRESULT recordNotes(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && g_notes && lParam)
        g_notes->push_back(std::to_string(HIWORD(wParam)) + " " + std::to_string(LOWORD(wParam)));
    return 0;
}

std::u16string windowText(HWND window) {
    // Room for the text plus its terminating zero. The resize then keeps only the characters
    // GetWindowTextW reports, which drops the zero.
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

TEST_F(PlayerTest, EditWindowsHoldTheirTextAndTellTheParent) {
    std::vector<std::string> notes;
    g_notes = &notes;
    // Replacing the parent's window procedure routes the edit windows' WM_COMMAND notifications
    // into notes.
    SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&recordNotes));
    auto* boxes = static_cast<PlayerEditBoxServiceWin*>(create()->getEditBoxService());
    const std::string change = std::to_string(EN_CHANGE);
    // Typing: characters join the end, backspace takes the last (a surrogate pair whole); a
    // return breaks the line only in the multi-line window. Each change is one EN_CHANGE.
    struct Case {
        bool multiLine;
        std::vector<WPARAM> typed;
        std::u16string text;
        size_t changes;
    } cases[] = {
        {false, {'a', 'b', VK_BACK, 'c'}, u"ac", 4},
        {false, {'a', VK_RETURN, 0x1B}, u"a", 1},
        {true, {'a', VK_RETURN, 'b'}, u"a\r\nb", 3},
        {true, {0xD83D, 0xDE00, VK_BACK, VK_BACK}, u"", 3},
    };
    for (const Case& c : cases) {
        HWND edit = c.multiLine ? boxes->multiLineWindow() : boxes->singleLineWindow();
        // The text is cleared before notes is, so any notification the reset itself causes is
        // dropped from the count.
        SetWindowTextW(edit, u"");
        notes.clear();
        for (WPARAM key : c.typed) SendMessageW(edit, WM_CHAR, key, 0);
        EXPECT_EQ(windowText(edit), c.text) << c.multiLine;
        // Every expected note ends in " 0": both edit windows report control id 0, so only the
        // order of notes tells them apart.
        EXPECT_EQ(notes, std::vector<std::string>(c.changes, change + " 0")) << c.multiLine;
    }
    SetWindowTextW(boxes->singleLineWindow(), u"hello");
    WCHAR small[4];
    // With room for four characters, three are copied plus the zero, and the count copied (3) is
    // returned.
    EXPECT_EQ(GetWindowTextW(boxes->singleLineWindow(), small, 4), 3);
    EXPECT_EQ(std::u16string(small), u"hel");
    // Showing one window gives it the focus, taken from the other.
    notes.clear();
    boxes->showSingleLine(cocos2d::Rect(0, 0, 50, 20));
    boxes->showMultiLine(cocos2d::Rect(0, 0, 50, 80));
    EXPECT_EQ(GetFocus(), boxes->multiLineWindow());
    // Showing the multi-line window does not hide the single-line one; only the focus moves.
    EXPECT_TRUE(IsWindowVisible(boxes->singleLineWindow()));
    EXPECT_EQ(notes, (std::vector<std::string>{std::to_string(EN_SETFOCUS) + " 0",
                                               std::to_string(EN_KILLFOCUS) + " 0",
                                               std::to_string(EN_SETFOCUS) + " 0"}));
    // Cleared before TearDown, so messages sent while the window goes are not pushed into the
    // vector that is about to be destroyed.
    g_notes = nullptr;
}

// The edit box events a script would hear, each with the box's text.
class HeardEvents : public cocos2d::ScriptEngineProtocol {
public:
    // Holds a reference, so the vector passed in must outlive the engine. The fixture's heard
    // member outlives it because TearDown removes the engine first.
    explicit HeardEvents(std::vector<std::string>& heard) : _heard(heard) {}
    // Records the event name and the source's text. The source is cast to EditBox, so this engine
    // only makes sense for edit box handlers.
    int runHandlerWithEvent(int, const char* name, cocos2d::Ref* source, const char*) override {
        _heard.push_back(std::string(name) + " " +
                         static_cast<cocos2d::ui::EditBox*>(source)->getText());
        return 0;
    }

private:
    std::vector<std::string>& _heard;
};

// Each test gets a player, a PlayerEditBoxKeyboard over the player's edit box service installed as
// the EditBox keyboard, the game window's WM_COMMAND routed to that keyboard, and a script engine
// that records every edit box event into heard.
class EditBoxKeyboardTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        boxes = static_cast<PlayerEditBoxServiceWin*>(create()->getEditBoxService());
        keyboard = std::make_unique<PlayerEditBoxKeyboard>(boxes, nullptr);
        cocos2d::ui::EditBox::setKeyboard(keyboard.get());
        // The game window hands the edit windows' notifications to the keyboard.
        g_keyboard = keyboard.get();
        // The window procedure must be a plain function pointer. The lambda is converted with
        // unary + and therefore cannot capture, so it reaches the keyboard through the static
        // g_keyboard.
        SetWindowLongW(window, GWL_WNDPROC,
                       reinterpret_cast<LONG_PTR>(+[](HWND, UINT message, WPARAM w, LPARAM l) {
                           if (message == WM_COMMAND) g_keyboard->handleCommand(w, l);
                           return LRESULT{0};
                       }));
        cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(new HeardEvents(heard));
    }
    // The boxes are released while the keyboard still exists; the keyboard is reset before
    // g_keyboard is cleared and before the player and window go.
    void TearDown() override {
        for (auto* box : made) box->release();
        cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        keyboard.reset();
        g_keyboard = nullptr;
        PlayerTest::TearDown();
    }
    // Each box is 100x30 at (60, 35), so its edit window spans 10..110 by 20..50 (the centre minus
    // half the size). It is retained so it outlives pool clears, and handler 1 sends its events to
    // HeardEvents.
    cocos2d::ui::EditBox* box(const char* text) {
        auto* b = cocos2d::ui::EditBox::create(cocos2d::Size(100, 30), cocos2d::Node::create());
        b->retain();
        made.push_back(b);
        b->setPosition(cocos2d::Vec2(60, 35));
        b->setText(text);
        b->registerScriptEditBoxHandler(1);
        return b;
    }
    void type(HWND edit, const std::u16string& keys) {
        // One WM_CHAR per UTF-16 unit, so a character outside the basic plane arrives as two
        // messages.
        for (char16_t key : keys) SendMessageW(edit, WM_CHAR, key, 0);
    }

    static inline PlayerEditBoxKeyboard* g_keyboard = nullptr;
    PlayerEditBoxServiceWin* boxes = nullptr;
    std::unique_ptr<PlayerEditBoxKeyboard> keyboard;
    std::vector<cocos2d::ui::EditBox*> made;
    std::vector<std::string> heard;
};

TEST_F(EditBoxKeyboardTest, SingleLineTypingReachesTheBoxAndReturnEndsIt) {
    cocos2d::ui::EditBox* name = box("Hi");
    // With a maximum of four characters, "Hi" plus "yaz" keeps "Hiya": 'z' is refused and raises
    // no changed event.
    name->setMaxLength(4);
    name->setFont("Arial", 12);
    name->openKeyboard();
    HWND edit = boxes->singleLineWindow();
    ASSERT_TRUE(IsWindowVisible(edit));
    // The window writes in the box's font.
    ASSERT_NE(boxes->font(), nullptr);
    EXPECT_EQ(*reinterpret_cast<int*>(boxes->font()), -16);
    EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(boxes->font()));
    EXPECT_FALSE(IsWindowVisible(boxes->multiLineWindow()));
    EXPECT_EQ(GetFocus(), edit);
    RECT rect{};
    GetWindowRect(edit, &rect);
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<LONG>{10, 20, 110, 50}));
    EXPECT_EQ(windowText(edit), u"Hi");
    type(edit, u"yaz");
    // The box keeps four characters; the window shows what it kept.
    EXPECT_EQ(windowText(edit), u"Hiya");
    EXPECT_EQ(std::string(name->getText()), "Hiya");
    // Return ends single-line editing, with an ended event then a return event, hides the window
    // and gives the focus back to the game window.
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"began Hi", "changed Hiy", "changed Hiya",
                                               "ended Hiya", "return Hiya"}));
    EXPECT_FALSE(IsWindowVisible(edit));
    EXPECT_EQ(GetFocus(), window);
    EXPECT_FALSE(name->isEditing());
    // After editing has ended, typing into the hidden window no longer reaches the box.
    type(edit, u"!");
    EXPECT_EQ(std::string(name->getText()), "Hiya");
}

TEST_F(EditBoxKeyboardTest, MultiLineKeepsReturnsAndEndsWhenItLosesTheFocus) {
    cocos2d::ui::EditBox* note = box("");
    // Input mode 0 makes the box edit in the multi-line window, as the visibility check below
    // shows.
    note->setInputMode(0);
    note->openKeyboard();
    HWND edit = boxes->multiLineWindow();
    ASSERT_TRUE(IsWindowVisible(edit));
    type(edit, u"a\rb");
    // In the multi-line window a return key press does not end editing; the typed '\r' instead
    // reaches the box as "\n".
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(note->isEditing());
    EXPECT_EQ(std::string(note->getText()), "a\nb");
    // Taking the focus away is what ends multi-line editing, with the same ended and return
    // events.
    SetFocus(window);
    EXPECT_EQ(heard, (std::vector<std::string>{"began ", "changed a", "changed a\n", "changed a\nb",
                                               "ended a\nb", "return a\nb"}));
    EXPECT_FALSE(IsWindowVisible(edit));
}

TEST_F(EditBoxKeyboardTest, AnotherBoxOrTheBoxsEndTakesTheWindowAway) {
    cocos2d::ui::EditBox* first = box("one");
    cocos2d::ui::EditBox* second = box("two");
    first->openKeyboard();
    // Opening a second box ends the first with its ended and return events before "began two".
    second->openKeyboard();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"began one", "ended one", "return one", "began two"}));
    EXPECT_EQ(windowText(boxes->singleLineWindow()), u"two");
    // A text the script sets while the box edits shows in the window.
    second->setText("2");
    EXPECT_EQ(windowText(boxes->singleLineWindow()), u"2");
    EXPECT_EQ(keyboard->editing(), second);
    // A box that goes while editing hides the window without a word.
    made.pop_back();
    second->release();
    // The box holds its retain and a pending autorelease from create. The release above drops it
    // to the pool's one, and clearing the pool frees it while it is editing.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(keyboard->editing(), nullptr);
    EXPECT_FALSE(IsWindowVisible(boxes->singleLineWindow()));
    // With no box editing, the typed 'x' raises no event, so heard keeps its five entries.
    type(boxes->singleLineWindow(), u"x");
    EXPECT_EQ(heard.size(), 5u);
}

// Regression: the edit window showed a password box's text as typed.
TEST_F(EditBoxKeyboardTest, APasswordBoxShowsStarsInTheWindow) {
    cocos2d::ui::EditBox* secret = box("pin");
    cocos2d::ui::EditBox* name = box("me");
    // Input flag 0 is the password flag, as the trailing note says.
    secret->setInputFlag(0);  // PASSWORD
    HWND edit = boxes->singleLineWindow();
    // Looks up how win32_standin last showed this edit window inside the game window and reports
    // its password flag, or false if it is not listed.
    const auto shownAsStars = [&] {
        for (const win32_standin::EditView& e : win32_standin::shownEdits(window))
            if (e.edit == edit) return e.password;
        return false;
    };
    secret->openKeyboard();
    ASSERT_TRUE(IsWindowVisible(edit));
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'*');
    EXPECT_TRUE(shownAsStars());
    type(edit, u"1");
    EXPECT_EQ(std::string(secret->getText()), "pin1");
    // Opening a non-password box in the same window clears the password character again.
    name->openKeyboard();
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_FALSE(shownAsStars());
}

class PlayerTaskTest : public PlayerTest {
protected:
    // Frames until the task completes (at most a few seconds).
    void runUntilCompleted(PlayerTask* task) {
        // At most 500 frames with 5 ms sleeps, which is the few-second bound the comment above
        // gives.
        for (int i = 0; i < 500 && !task->isCompleted(); ++i) {
            cocos2d::Director::getInstance()->mainLoop();
            usleep(5000);
        }
    }
    int eventsFor(const std::string& name) {
        // Each counter lives on the heap, so the lambda's pointer stays valid when counters grows
        // and moves its elements.
        auto* counter = new int(0);
        counters.emplace_back(counter);
        cocos2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [counter](cocos2d::EventCustom*) { ++*counter; });
        // Returns the counter's index into counters, which a test reads after the frames run.
        return static_cast<int>(counters.size()) - 1;
    }
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(PlayerTaskTest, ProgramOutputAndExitCodeAreCollected) {
    auto* tasks = create()->getTaskService();
    // A task's end is announced as a custom event named after the task, here "echo".
    const int events = eventsFor("echo");
    PlayerTask* task = tasks->addTask("echo", "/bin/sh", "-c \"echo done; exit 3\"");
    EXPECT_TRUE(task->isIdle());
    ASSERT_TRUE(task->run());
    EXPECT_TRUE(task->isRunning());
    LogCapture log;
    runUntilCompleted(task);
    // The program's output is logged behind "CMD: ".
    EXPECT_EQ(log.text(), "CMD: done\n\n");
    EXPECT_EQ(task->getOutput(), "done\n");
    EXPECT_EQ(task->getExitCode(), 3);
    EXPECT_EQ(*counters[events], 1);

    LogCapture again;
    // A completed task is not idle, so it cannot run again.
    EXPECT_FALSE(task->run());
    EXPECT_EQ(again.text(), "PlayerTaskWin::run() - task is not idle\n");

    // A program named without a folder is looked for along PATH, as Windows does.
    PlayerTask* bare = tasks->addTask("bare", "sh", "-c \"echo found\"");
    ASSERT_TRUE(bare->run());
    runUntilCompleted(bare);
    EXPECT_EQ(bare->getOutput(), "found\n");
}

TEST_F(PlayerTaskTest, MissingProgramAndCancelComplete) {
    auto* tasks = create()->getTaskService();
    const int missingEvents = eventsFor("missing");
    {
        LogCapture log;
        // A program that cannot start still completes its task and announces its end once, with an
        // empty output line logged.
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
    // Cancelling completes the task at once with exit code -1. dropTask then removes it from the
    // service.
    sleeper->cancel();
    EXPECT_TRUE(sleeper->isCompleted());
    EXPECT_EQ(sleeper->getExitCode(), -1);
    tasks->dropTask("sleep");
    EXPECT_EQ(tasks->findTask("sleep"), nullptr);
}

// The end of a task is announced once: not again when its listener drops it (which frees it), nor
// when the service goes.
TEST_F(PlayerTaskTest, EndIsAnnouncedOnceWhenTheListenerDropsTheTask) {
    PlayerWin* player = create();
    auto* tasks = player->getTaskService();
    std::vector<std::string> heard;
    cocos2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "quick", [&](cocos2d::EventCustom*) {
            PlayerTask* task = tasks->findTask("quick");
            heard.push_back(task ? task->getOutput() : "gone");
            tasks->dropTask("quick");
        });
    const int kept = eventsFor("kept");
    PlayerTask* task = tasks->addTask("quick", "/bin/sh", "-c \"echo hi\"");
    PlayerTask* keptTask = tasks->addTask("kept", "/bin/true", "");
    ASSERT_TRUE(task->run());
    ASSERT_TRUE(keptTask->run());
    {
        LogCapture quiet;
        // Frames run until the listener has heard "quick" and "kept" has completed, or the
        // 500-frame bound runs out.
        for (int i = 0; i < 500 && (heard.empty() || !keptTask->isCompleted()); ++i) {
            cocos2d::Director::getInstance()->mainLoop();
            usleep(5000);
        }
    }
    EXPECT_EQ(heard, std::vector<std::string>{"hi\n"});
    EXPECT_EQ(tasks->findTask("quick"), nullptr);
    EXPECT_EQ(*counters[kept], 1);
    // The test releases the player itself. Afterwards the counter for "kept" is still 1, so the
    // service's end did not announce the completed task again.
    made = nullptr;
    {
        LogCapture quiet;
        player->release();
    }
    EXPECT_EQ(*counters[kept], 1);
}

// A listener of a task's end may drop that task while the service itself drops or cancels it
// (dropTask and the service's end used to go on with the task the listener had freed).
TEST_F(PlayerTaskTest, ListenerMayDropTheTaskTheServiceIsDropping) {
    PlayerWin* player = create();
    auto* tasks = player->getTaskService();
    std::vector<std::string> heard;
    // Each listener drops its own task when it hears that task's end. Each task sleeps, so it is
    // still running when it is dropped or the player goes.
    for (const char* name : {"first", "second", "third"}) {
        cocos2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [&, name](cocos2d::EventCustom*) {
                PlayerTask* task = tasks->findTask(name);
                heard.push_back(task ? std::to_string(task->getExitCode()) : "gone");
                tasks->dropTask(name);
            });
        ASSERT_TRUE(tasks->addTask(name, "/bin/sleep", "5")->run());
    }
    LogCapture quiet;
    // Dropping a running task cancels it. Its listener then hears exit code -1 and drops the same
    // task again, and the task is gone afterwards.
    tasks->dropTask("first");
    EXPECT_EQ(tasks->findTask("first"), nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"-1"});
    made = nullptr;
    // Releasing the player cancels the two remaining tasks, and each listener hears -1 once.
    player->release();
    EXPECT_EQ(heard, (std::vector<std::string>{"-1", "-1", "-1"}));
}

// A task that a listener adds and starts while the player ends is cancelled with the others (it
// used to be left running, held only by the autorelease pool, past the end of its service).
TEST_F(PlayerTaskTest, TaskStartedByAListenerWhileThePlayerEndsIsCancelled) {
    PlayerWin* player = create();
    auto* tasks = player->getTaskService();
    PlayerTask* late = nullptr;
    cocos2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "first", [&](cocos2d::EventCustom*) {
            // The test retains the late task so it can still be checked after the service is gone;
            // the release at the end balances the retain.
            late = tasks->addTask("late", "/bin/sleep", "30");
            late->retain();
            late->run();
        });
    const int lateEvents = eventsFor("late");
    ASSERT_TRUE(tasks->addTask("first", "/bin/sleep", "30")->run());
    {
        LogCapture quiet;
        made = nullptr;
        // The player's end cancels "first", whose listener adds and starts "late". The checks
        // below show that "late" is cancelled too and announced once.
        player->release();
    }
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->isCompleted());
    EXPECT_EQ(late->getExitCode(), -1);
    EXPECT_EQ(*counters[lateEvents], 1);
    LogCapture quiet;
    late->release();
}

// A started program gets its standard streams and nothing more of the player's: a socket or file
// the game holds open stays the game's (a relaunched player used to keep its predecessor's).
TEST_F(PlayerTaskTest, StartedProgramsInheritNoOtherDescriptors) {
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const int low = held[0];
    // Moved to descriptor 200, and the low copy closed, so only the high number stays open.
    held[0] = dup2(low, 200);  // clear of the descriptors a shell takes for itself
    close(low);
    const std::string probe =
        "test -e /proc/self/fd/" + std::to_string(held[0]) + " && echo inherited || echo closed";
    PlayerTask* task =
        create()->getTaskService()->addTask("probe", "/bin/sh", "-c \"" + probe + "\"");
    ASSERT_TRUE(task->run());
    {
        LogCapture quiet;
        runUntilCompleted(task);
    }
    EXPECT_EQ(task->getOutput(), "closed\n");

    TempDir dir;
    // The same probe started directly through CreateProcessW with inheritance off. Its output goes
    // to a file because no task collects it.
    const std::string line = "/bin/sh -c \"(" + probe + ") > '" + dir.file("out") + "'\"";
    std::u16string wide = win32_standin::utf8ToUtf16(line);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The command line is passed through wide.data() because CreateProcessW takes a writable
    // buffer.
    ASSERT_TRUE(CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    // Polls the file for up to 500 times 5 ms until the probe has written its answer.
    for (int i = 0; i < 500 && dir.read("out").empty(); ++i) usleep(5000);
    EXPECT_EQ(dir.read("out"), "closed\n");
    close(held[0]);
    close(held[1]);
}

TEST_F(PlayerTaskTest, OutputStopsGrowingPastTheLimit) {
    PlayerTask* task = create()->getTaskService()->addTask(
        "big", "/bin/sh", "-c \"head -c 100000 /dev/zero | tr '\\\\0' a\"");
    ASSERT_TRUE(task->run());
    LogCapture quiet;
    runUntilCompleted(task);
    EXPECT_EQ(task->getExitCode(), 0);
    EXPECT_GT(task->getOutput().size(), PlayerTaskWin::kOutputLimit);
    // The collected output passes kOutputLimit but stops within 4096 bytes of it.
    EXPECT_LT(task->getOutput().size(), PlayerTaskWin::kOutputLimit + 4096);
}

TEST_F(PlayerTaskTest, DuplicateTaskNameStopsTheProgram) {
    auto* tasks = create()->getTaskService();
    // The first task named "one" exists, so adding another with the same name asserts in the
    // death-test child.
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

// The file dialog service is built straight over a small window, without a player. The answers the
// dialogs give are set through win32_standin before each call.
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
    // A one-file dialog gets a MAX_PATH buffer and no multi-select flag.
    EXPECT_EQ(shown.maxFile, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(shown.flags & OFN_ALLOWMULTISELECT, 0u);

    // The length is given explicitly: "C:\img" (6) + zero + "a.png" (5) + zero + "b.jpg" (5) = 18,
    // so the embedded zeros are kept. The folder comes first, then each name.
    win32_standin::setDialogAnswer({std::u16string(u"C:\\img\0a.png\0b.jpg", 18), false});
    EXPECT_EQ(dialogs.selectFiles("Pick", "", ""),
              (std::vector<std::string>{"C:\\img\\a.png", "C:\\img\\b.jpg"}));
    EXPECT_NE(win32_standin::lastDialog().flags & OFN_ALLOWMULTISELECT, 0u);
    WCHAR here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    // An empty folder argument starts the dialog in the current directory.
    EXPECT_EQ(win32_standin::lastDialog().initialDir, here);

    // A folder of this desktop joins its names with its own separator.
    win32_standin::setDialogAnswer({std::u16string(u"/home/u\0a.png\0b.jpg", 19), false});
    EXPECT_EQ(dialogs.selectFiles("Pick", "", ""),
              (std::vector<std::string>{"/home/u/a.png", "/home/u/b.jpg"}));

    // A single path with no zeros after it is returned as one entry, spaces and all.
    win32_standin::setDialogAnswer({u"/home/u/one file.png", false});
    EXPECT_EQ(dialogs.selectFiles("Pick", "", ""),
              std::vector<std::string>{"/home/u/one file.png"});
}

TEST_F(FileDialogTest, CancelGivesNothingAndOnlyFailuresAreLogged) {
    PlayerFileDialogServiceWin dialogs(window);
    LogCapture log;
    // No answer is set, so the dialog is cancelled, and a cancel writes nothing to the log.
    EXPECT_EQ(dialogs.selectFile("Pick", "", ""), "");
    // The third field is the error code the dialog reports. The log below prints it in decimal
    // (0x3002 is 12290).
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

// A chosen path fills the one-file buffer up to its end (260 characters hold 259 and the zero);
// a path of 259 characters used to be refused as too long.
TEST_F(FileDialogTest, OnePathFillsTheBufferUpToItsEnd) {
    PlayerFileDialogServiceWin dialogs(window);
    // One '/' plus MAX_PATH - 2 letters is 259 characters, which fills the buffer with the zero.
    const std::u16string fits = u"/" + std::u16string(MAX_PATH - 2, u'a');
    win32_standin::setDialogAnswer({fits, false});
    EXPECT_EQ(dialogs.selectFile("Pick", "", ""), win32_standin::utf16ToUtf8(fits));
    win32_standin::setDialogAnswer({fits, false});
    EXPECT_EQ(dialogs.saveFile("Save", ""), win32_standin::utf16ToUtf8(fits));
    LogCapture log;
    win32_standin::setDialogAnswer({fits + u"b", false});
    // One more character no longer fits, and the failure is logged under openMultipleInternal, the
    // path selectFile takes.
    EXPECT_EQ(dialogs.selectFile("Pick", "", ""), "");
    EXPECT_EQ(log.text(),
              "PlayerFileDialogServiceWin::openMultipleInternal() - failed, title (Pick),  error "
              "code = 12291\n");
}

TEST_F(FileDialogTest, SaveAndFolderDialogs) {
    PlayerFileDialogServiceWin dialogs(window);
    win32_standin::setDialogAnswer({u"/tmp/saved.txt", false});
    EXPECT_EQ(dialogs.saveFile("Save", "/tmp/draft.txt"), "/tmp/saved.txt");
    // A save dialog does not require the file to exist already.
    EXPECT_EQ(win32_standin::lastDialog().flags & OFN_FILEMUSTEXIST, 0u);

    win32_standin::setDialogAnswer({u"/tmp/Grüße", false});
    // The non-ASCII folder name comes back as the same UTF-8 text it was given in.
    EXPECT_EQ(dialogs.selectDirectory("Folder", "/var"), "/tmp/Grüße");
    EXPECT_EQ(win32_standin::lastDialog().initialDir, u"/var");
    // No new answer is set before this call, and it returns an empty path.
    EXPECT_EQ(dialogs.selectDirectory("Folder", ""), "");
}

}  // namespace
