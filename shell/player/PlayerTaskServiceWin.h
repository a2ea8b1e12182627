#pragma once

#include <map>
#include <string>
#include <sys/types.h>

#include "base/Ref.h"
#include "shell/player/PlayerProtocol.h"
#include "windows.h"

namespace player {

// An external program run as a named task; its output is collected each frame and its end
// announced by a custom event bearing the task's name.
class PlayerTask : public cocos2d::Ref {
public:
    enum State { STATE_IDLE = 0, STATE_RUNNING = 1, STATE_COMPLETED = 2 };

    const std::string& getName() const { return _name; }
    const std::string& getExecutable() const { return _executable; }
    const std::string& getArguments() const { return _arguments; }
    const std::string& getOutput() const { return _output; }
    float getElapsed() const { return _elapsed; }
    int getState() const { return _state; }
    int getExitCode() const { return _exitCode; }
    bool isIdle() const { return _state == STATE_IDLE; }
    bool isRunning() const { return _state == STATE_RUNNING; }
    bool isCompleted() const { return _state == STATE_COMPLETED; }

    virtual bool run() = 0;
    virtual void cancel() = 0;
    virtual void runInConsole() = 0;

protected:
    PlayerTask(const std::string& name, const std::string& executable, const std::string& arguments)
        : _name(name), _executable(executable), _arguments(arguments) {}

    std::string _name;
    std::string _executable;
    std::string _arguments;
    std::string _output;
    float _elapsed = 0;
    int _state = STATE_IDLE;
    int _exitCode = 0;
};

class PlayerTaskWin : public PlayerTask {
public:
    static PlayerTaskWin* create(const std::string& name, const std::string& executable,
                                 const std::string& arguments);
    ~PlayerTaskWin() override;

    bool run() override;
    void cancel() override;
    void runInConsole() override;
    // Once per frame while running: output, then whether the process has ended.
    virtual void pollProcess(float dt);

    // Output beyond this many bytes is read and dropped, so the child never blocks on a full pipe.
    static constexpr size_t kOutputLimit = 16384;

private:
    PlayerTaskWin(const std::string& name, const std::string& executable,
                  const std::string& arguments)
        : PlayerTask(name, executable, arguments) {}
    void readOutput();
    // Closes what is open, completes the task and announces its end, once.
    void finish();

    int _outputRead = -1;
    pid_t _pid = 0;
};

class PlayerTaskServiceProtocol : public PlayerServiceProtocol {
public:
    virtual PlayerTask* addTask(const std::string& name, const std::string& executable,
                                const std::string& arguments) = 0;
    virtual PlayerTask* findTask(const std::string& name) = 0;
    virtual void dropTask(const std::string& name) = 0;
};

class PlayerTaskServiceWin : public PlayerTaskServiceProtocol {
public:
    explicit PlayerTaskServiceWin(HWND window) : _window(window) {}
    ~PlayerTaskServiceWin() override;

    // A name already in use is a programming error.
    PlayerTask* addTask(const std::string& name, const std::string& executable,
                        const std::string& arguments) override;
    PlayerTask* findTask(const std::string& name) override;
    void dropTask(const std::string& name) override;

private:
    HWND _window;
    std::map<std::string, PlayerTaskWin*> _tasks;
};

}  // namespace player
