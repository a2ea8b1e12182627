// The task service against a plain model of its tasks: seeded sequences of additions, runs,
// cancels, drops and frames over several tasks at once, compared with each task's state, exit
// code, output, elapsed time, the log and the end events (one per task, heard with the task's
// final values).

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <random>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "shell/player/PlayerWin.h"
#include "shell_test_support.h"
#include "win32_control.h"

namespace {

using player::PlayerTask;
using player::PlayerTaskServiceProtocol;
using player::PlayerWin;

// The four kinds of program a model task stands for. Prints writes to both streams and exits with
// its code. Silent only exits. Missing names an executable that does not exist, so its run fails.
// Sleeps runs for thirty seconds, so within a sequence it ends only by a cancel, a drop or the
// player's release.
enum class Program { Prints, Silent, Missing, Sleeps };

struct ModelTask {
    Program program = Program::Prints;
    int code = 0;          // what a program that ends by itself exits with
    std::string printed;   // what it writes to its two streams
    // The numbers are the values `getState()` returns, since `check` compares them directly.
    int state = 0;         // 0 idle, 1 running, 2 completed
    bool started = false;  // a process was started
    int exitCode = 0;
    std::string output;
    // This is the sum of the director's delta times over the frames in which the task was running,
    // the frame it is seen to end included. It is compared with exact equality, so the service
    // must add the same floats.
    float elapsed = 0;
    int events = 0;
};

struct Heard {
    int count = 0;
    // The value is "gone" when the listener finds no task by that name.
    std::string lastSeen;  // "state exit-code output" read from the task inside the listener
};

// For example, a completed task with exit code 3 and output "x" gives "2 3 x".
std::string seen(const PlayerTask* task) {
    return std::to_string(task->getState()) + " " + std::to_string(task->getExitCode()) + " " +
           task->getOutput();
}

class TaskServiceModelTest : public testing::Test {
protected:
    void TearDown() override {
        LogCapture quiet;
        // Autoreleased objects are freed while the director still exists, and their log lines are
        // swallowed.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        win32_standin::reset();
    }
};

TEST_F(TaskServiceModelTest, SeededSequencesOverSeveralTasksMatchTheModel) {
    const char* names[] = {"build", "pack", "lint", "copy", "sign"};
    // Each seed gets its own window, player and listeners, and is torn down at its end, so one
    // seed's tasks never reach the next.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        HWND window = win32_standin::createTopLevelWindow(RECT{0, 0, 320, 240});
        PlayerWin* player = PlayerWin::create(window);
        PlayerTaskServiceProtocol* service = player->getTaskService();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        std::map<std::string, ModelTask> model;
        std::map<std::string, Heard> heard;
        for (const char* name : names) {
            // The service announces a task's end as a custom event named after the task. The
            // listener reads the task back to show which values the event's listeners see.
            director->getEventDispatcher()->addCustomEventListener(
                name, [&heard, service, name](cocos2d::EventCustom*) {
                    Heard& h = heard[name];
                    ++h.count;
                    PlayerTask* task = service->findTask(name);
                    h.lastSeen = task ? seen(task) : "gone";
                });
        }
        // An ending announced by the host: the model's task completes with the given values;
        // a program that ended by itself has left all it wrote.
        const auto complete = [&](ModelTask& m, int exitCode, bool ended, std::string& log) {
            // A task that did not end by itself, because it was cancelled, dropped or failed to
            // start, keeps only the output already read.
            m.state = 2;
            m.exitCode = exitCode;
            if (ended) m.output = m.printed;
            ++m.events;
            // Each ending logs this line, which the step's captured log must contain.
            log += "CMD: " + m.output + "\n";
        };
        const auto check = [&](const std::string& context) {
            for (auto& [name, m] : model) {
                PlayerTask* task = service->findTask(name);
                ASSERT_NE(task, nullptr) << context << " " << name;
                ASSERT_EQ(task->getState(), m.state) << context << " " << name;
                ASSERT_EQ(task->getExitCode(), m.exitCode) << context << " " << name;
                ASSERT_EQ(task->getOutput(), m.output) << context << " " << name;
                ASSERT_EQ(task->getElapsed(), m.elapsed) << context << " " << name;
                ASSERT_EQ(heard[name].count, m.events) << context << " " << name;
                if (m.events > 0) {
                    ASSERT_EQ(heard[name].lastSeen, seen(task)) << context << " " << name;
                }
            }
        };
        for (int step = 0; step < 40; ++step) {
            // The name is drawn before the operation. The order of `random()` calls fixes each
            // seed's whole sequence, so reordering them changes every later step.
            const std::string name = names[random() % 5];
            const std::string context =
                "seed " + std::to_string(seed) + " step " + std::to_string(step) + " task " + name;
            auto found = model.find(name);
            ModelTask* m = found == model.end() ? nullptr : &found->second;
            std::string expectedLog;
            LogCapture log;
            // Add has weight 1/6, run 2/6, cancel or drop 1/6, and frames 2/6 (cases 4 and 5).
            switch (random() % 6) {
                case 0: {  // add, when the name is free
                    if (m) break;
                    ModelTask fresh;
                    fresh.program = static_cast<Program>(random() % 4);
                    // The code stays within 0 to 255, the range a shell exit status can carry.
                    fresh.code = static_cast<int>(random() % 256);
                    std::string executable = "/bin/sh";
                    std::string arguments;
                    switch (fresh.program) {
                        case Program::Prints:
                            // `echo` ends its line and `printf` does not. Name "build" with code 7
                            // gives "out build\nerr 7".
                            fresh.printed = "out " + name + "\nerr " + std::to_string(fresh.code);
                            arguments = "-c \"echo out " + name + "; printf 'err %s' " +
                                        std::to_string(fresh.code) + " >&2; exit " +
                                        std::to_string(fresh.code) + "\"";
                            break;
                        case Program::Silent:
                            arguments = "-c \"exit " + std::to_string(fresh.code) + "\"";
                            break;
                        case Program::Missing:
                            executable = "/no/such/" + name;
                            break;
                        case Program::Sleeps:
                            executable = "/bin/sleep";
                            arguments = "30";
                            break;
                    }
                    PlayerTask* task = service->addTask(name, executable, arguments);
                    ASSERT_NE(task, nullptr) << context;
                    ASSERT_EQ(task->getExecutable(), executable) << context;
                    ASSERT_EQ(task->getArguments(), arguments) << context;
                    model[name] = fresh;
                    break;
                }
                case 1:
                case 2: {  // run
                    PlayerTask* task = service->findTask(name);
                    // The service and the model must agree on whether the name exists.
                    ASSERT_EQ(task != nullptr, m != nullptr) << context;
                    if (!m) break;
                    bool expected = false;
                    if (m->state != 0) {
                        expectedLog = "PlayerTaskWin::run() - task is not idle\n";
                    } else if (m->program == Program::Missing) {
                        expectedLog = "PlayerTaskWin::run() - create process failed, for execute " +
                                      task->getExecutable() + "\n";
                        complete(*m, 0, false, expectedLog);
                    } else {
                        expected = true;
                        m->state = 1;
                        m->started = true;
                    }
                    ASSERT_EQ(task->run(), expected) << context;
                    break;
                }
                case 3: {  // cancel or drop
                    // Dropping a name that has no task must log and announce nothing.
                    if (!m) {
                        service->dropTask(name);
                        break;
                    }
                    const bool drop = random() % 2;
                    PlayerTask* task = service->findTask(name);
                    // A running task is cancelled with -1 and an idle one completes with code 0. A
                    // completed task changes nothing and sends no second event, whether it is
                    // cancelled or dropped.
                    if (m->state != 2) {
                        if (m->state == 1) m->exitCode = -1;
                        complete(*m, m->exitCode, false, expectedLog);
                    }
                    if (drop) {
                        service->dropTask(name);
                        ASSERT_EQ(service->findTask(name), nullptr) << context;
                        model.erase(name);
                        // A name added again later starts counting its events from zero.
                        heard.erase(name);
                    } else {
                        task->cancel();
                    }
                    break;
                }
                // A random choice of 1 in 6 uses this step for the console path instead of frames.
                default: {  // frames, until each ended program has been seen to end
                    if (m && random() % 6 == 0) {
                        // A command window changes nothing of the task (there is none here).
                        PlayerTask* task = service->findTask(name);
                        expectedLog =
                            "PlayerTaskWin::runInConsole() - no console window on this "
                            "platform, for execute " +
                            task->getExecutable() + "\n";
                        task->runInConsole();
                        break;
                    }
                    // One to three frames run, with 2 ms sleeps between them so the started
                    // processes make progress.
                    const int frames = 1 + static_cast<int>(random() % 3);
                    for (int f = 0; f < frames; ++f) {
                        director->mainLoop();
                        const float dt = director->getDeltaTime();
                        for (auto& [taskName, t] : model) {
                            // Only running tasks gain time, so elapsed stops growing once a task
                            // completes.
                            if (t.state != 1) continue;
                            t.elapsed += dt;
                            PlayerTask* task = service->findTask(taskName);
                            if (task->isCompleted()) {
                                complete(t, t.code, true, expectedLog);
                                continue;
                            }
                            // What a running program has written so far is read.
                            ASSERT_EQ(task->getOutput(),
                                      t.printed.substr(0, task->getOutput().size()))
                                << context;
                            t.output = task->getOutput();
                        }
                        usleep(2000);
                    }
                    break;
                }
            }
            // Objects freed here log inside this step's capture, before the text is read.
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            std::string text = log.text();
            // Several tasks ending in one frame are announced in the scheduler's order.
            std::vector<std::string> lines, expectedLines;
            // Each log is cut before every "CMD: " that does not start it, and the pieces are then
            // sorted. For example, "fail\nCMD: \n" gives "fail\n" and "CMD: \n".
            for (const auto& pair :
                 {std::make_pair(&text, &lines), std::make_pair(&expectedLog, &expectedLines)}) {
                size_t at = 0;
                while (at < pair.first->size()) {
                    const size_t cmd = pair.first->find("CMD: ", at + 1);
                    pair.second->push_back(pair.first->substr(at, cmd - at));
                    at = cmd == std::string::npos ? pair.first->size() : cmd;
                }
                std::sort(pair.second->begin(), pair.second->end());
            }
            check(context);
            ASSERT_EQ(lines, expectedLines) << context << "\n" << text;
        }
        // The player's end cancels what is still open: the sleeping programs with -1.
        std::string expectedLog;
        // Tasks still open at the player's release are expected to complete: running ones with -1,
        // idle ones with 0.
        for (auto& [name, m] : model) {
            if (m.state == 2) continue;
            complete(m, m.state == 1 ? -1 : 0, false, expectedLog);
        }
        {
            LogCapture quiet;
            player->release();
        }
        // After the release, each task left in the model has been heard its exact number of times,
        // the last time with state 2 and its final values.
        for (auto& [name, m] : model) {
            ASSERT_EQ(heard[name].count, m.events) << "seed " << seed << " end " << name;
            ASSERT_EQ(heard[name].lastSeen,
                      std::to_string(2) + " " + std::to_string(m.exitCode) + " " + m.output)
                << "seed " << seed << " end " << name;
        }
        LogCapture quiet;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        win32_standin::reset();
    }
}

// Arguments quoted as the Windows convention has it reach the program as the words they quote:
// seeded words of blanks, quotes and backslashes go through a program that prints each one.
TEST_F(TaskServiceModelTest, QuotedArgumentsReachTheProgramAsTheirWords) {
    // `random() % 6` picks only the six characters a, b, blank, backslash, quote and tab, never
    // the terminating zero.
    const char alphabet[] = "ab \\\"\t";
    // Backslashes are literal except before a quote, where they are doubled and one more is added,
    // or at the end, where they are doubled before the closing quote. An empty word becomes "".
    // For example, a\"b becomes "a\\\"b".
    const auto quote = [](const std::string& word) {
        if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
        std::string out = "\"";
        size_t backslashes = 0;
        for (char c : word) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            out += std::string(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            out += c;
            backslashes = 0;
        }
        return out + std::string(backslashes * 2, '\\') + "\"";
    };
    // A single player serves all seeds, and each seed's task gets its own name.
    HWND window = win32_standin::createTopLevelWindow(RECT{0, 0, 320, 240});
    PlayerWin* player = PlayerWin::create(window);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        // The format has no blank, tab or quote, so it passes unquoted. `printf` reuses it for
        // each later argument, so every word prints in brackets, and an empty word prints as "[]".
        std::string arguments = quote("[%s]");
        std::string expected;
        // Each seed has one to four words of zero to five characters.
        for (unsigned n = 1 + random() % 4; n > 0; --n) {
            std::string word;
            for (unsigned k = random() % 6; k > 0; --k) word += alphabet[random() % 6];
            arguments += " " + quote(word);
            expected += "[" + word + "]";
        }
        const std::string name = "args" + std::to_string(seed);
        PlayerTask* task = player->getTaskService()->addTask(name, "/usr/bin/printf", arguments);
        ASSERT_TRUE(task->run()) << "seed " << seed;
        LogCapture quiet;
        // Polling stops once the task completes, or after 5000 frames with 2 ms sleeps, at least
        // ten seconds in all.
        for (int i = 0; i < 5000 && !task->isCompleted(); ++i) {
            cocos2d::Director::getInstance()->mainLoop();
            usleep(2000);
        }
        ASSERT_EQ(task->getOutput(), expected) << "seed " << seed << " arguments " << arguments;
    }
    LogCapture quiet;
    player->release();
}

}  // namespace
