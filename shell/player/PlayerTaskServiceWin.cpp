#include "shell/player/PlayerTaskServiceWin.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/ccMacros.h"
#include "win32_control.h"

extern char** environ;

namespace player {

namespace {

const char kPollKey[] = "PlayerTaskWin::pollProcess";

// The words of the task's command line, split by the Windows rules. A program named without a
// folder is looked for along PATH, as Windows looks for it.
std::vector<std::string> commandWords(const std::string& executable, const std::string& arguments) {
    const std::u16string line = win32_standin::utf8ToUtf16("\"" + executable + "\" " + arguments);
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> out;
    for (int i = 0; words && i < count; ++i) {
        out.push_back(win32_standin::utf16ToUtf8(words[i]));
    }
    LocalFree(words);
    return out;
}

}  // namespace

PlayerTaskWin* PlayerTaskWin::create(const std::string& name, const std::string& executable,
                                     const std::string& arguments) {
    auto* task = new (std::nothrow) PlayerTaskWin(name, executable, arguments);
    if (task) {
        task->autorelease();
    }
    return task;
}

// A task that has not ended yet ends as a cancel does (its process is stopped, its end announced).
PlayerTaskWin::~PlayerTaskWin() {
    if (!isCompleted()) cancel();
}

bool PlayerTaskWin::run() {
    if (!isIdle()) {
        cocos2d::log("PlayerTaskWin::run() - task is not idle");
        return false;
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        cocos2d::log("PlayerTaskWin::run() - create stdout handle failed, for execute %s",
                     _executable.c_str());
        finish();
        return false;
    }
    std::vector<std::string> words = commandWords(_executable, _arguments);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    // The program gets these streams and nothing more of the player's (its sockets and files).
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const int error = words.empty()
                          ? ENOENT
                          : ::posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    _outputRead = pipeEnds[0];
    if (error != 0) {
        _pid = 0;
        cocos2d::log("PlayerTaskWin::run() - create process failed, for execute %s",
                     _executable.c_str());
        finish();
        return false;
    }
    ::fcntl(_outputRead, F_SETFL, ::fcntl(_outputRead, F_GETFL) | O_NONBLOCK);
    _state = STATE_RUNNING;
    // A per-frame update, so the first frame after the start already counts and collects.
    cocos2d::Director::getInstance()->getScheduler()->scheduleUpdate(
        [this](float dt) { pollProcess(dt); }, this, 0, false, kPollKey);
    return true;
}

void PlayerTaskWin::readOutput() {
    char buffer[4096];
    while (_outputRead >= 0) {
        const ssize_t n = ::read(_outputRead, buffer, sizeof(buffer) - 1);
        if (n <= 0) {
            return;
        }
        if (_output.size() <= kOutputLimit) {
            _output.append(buffer, static_cast<size_t>(n));
        }
    }
}

void PlayerTaskWin::pollProcess(float dt) {
    _elapsed += dt;
    readOutput();
    int status = 0;
    const pid_t ended = ::waitpid(_pid, &status, WNOHANG);
    if (ended == 0) {
        return;
    }
    if (ended == _pid) {
        _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        readOutput();
    } else {
        _exitCode = errno;
    }
    _pid = 0;
    cocos2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    finish();
}

void PlayerTaskWin::cancel() {
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = 0;
        _exitCode = -1;
    }
    cocos2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    finish();
}

// A visible command window needs a desktop; this player has none, so nothing is opened.
void PlayerTaskWin::runInConsole() {
    cocos2d::log(
        "PlayerTaskWin::runInConsole() - no console window on this platform, for execute %s",
        _executable.c_str());
}

// Runs once: a task's end is announced a single time, however it ends.
void PlayerTaskWin::finish() {
    if (isCompleted()) return;
    if (_outputRead >= 0) {
        ::close(_outputRead);
        _outputRead = -1;
    }
    _state = STATE_COMPLETED;
    cocos2d::log("CMD: %s", _output.c_str());
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(_name);
}

// Every task still open is cancelled, also one that a listener of another task's end adds or
// starts meanwhile (it would otherwise outlive the service with its program running); listeners
// may drop tasks too, so each is held while it is cancelled. Then the service lets them go.
PlayerTaskServiceWin::~PlayerTaskServiceWin() {
    for (;;) {
        PlayerTaskWin* open = nullptr;
        for (auto& entry : _tasks) {
            if (!entry.second->isCompleted()) {
                open = entry.second;
                break;
            }
        }
        if (!open) break;
        open->retain();
        open->cancel();
        open->release();
    }
    for (auto& entry : _tasks) {
        entry.second->release();
    }
}

PlayerTask* PlayerTaskServiceWin::addTask(const std::string& name, const std::string& executable,
                                          const std::string& arguments) {
    CCASSERT(_tasks.find(name) == _tasks.end(), "Task already exists.");
    PlayerTaskWin* task = PlayerTaskWin::create(name, executable, arguments);
    if (task) {
        task->retain();
        _tasks[name] = task;
    }
    return task;
}

PlayerTask* PlayerTaskServiceWin::findTask(const std::string& name) {
    auto found = _tasks.find(name);
    return found == _tasks.end() ? nullptr : found->second;
}

void PlayerTaskServiceWin::dropTask(const std::string& name) {
    auto found = _tasks.find(name);
    if (found == _tasks.end()) {
        return;
    }
    // Held throughout: the listeners of its end may drop it themselves.
    PlayerTaskWin* task = found->second;
    task->retain();
    if (!task->isCompleted()) {
        task->cancel();
        found = _tasks.find(name);
    }
    if (found != _tasks.end() && found->second == task) {
        _tasks.erase(found);
        task->release();
    }
    task->release();
}

}  // namespace player
