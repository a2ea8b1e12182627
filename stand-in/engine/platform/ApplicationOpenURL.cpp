// Opening a URL with the desktop's opener.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/WorkerThread.h"
#include "platform/Application.h"

extern char** environ;

namespace cocos2d {

namespace {

constexpr char kReapKey[] = "Application::reapOpeners";

// Openers no thread waits for (the system refused one); main thread only.
std::vector<pid_t> unreaped;

// Reaps the openers that have ended, without waiting; answers whether any is left.
bool reapEndedOpeners() {
    std::erase_if(unreaped, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
    return !unreaped.empty();
}

// The opener is reaped by a frame after it has ended, or by a later openURL.
void reapAtFrames(pid_t child) {
    unreaped.push_back(child);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(kReapKey, &unreaped)) return;
    scheduler->schedule(
        [scheduler](float) {
            if (!reapEndedOpeners()) scheduler->unschedule(kReapKey, &unreaped);
        },
        &unreaped, 0, false, kReapKey);
}

}  // namespace

bool Application::openURL(const std::string& url) {
    reapEndedOpeners();
    // Started directly, never through a shell: the URL reaches the opener as one argument.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    // The opener (and the browser it starts, which may outlive the game) gets the standard
    // streams alone, none of the game's sockets and files.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        log("Application: xdg-open does not start (error %d)", failed);
        return false;
    }
    // The opener hands the URL on and ends; it is reaped aside so the frames never wait for it.
    try {
        start_worker_thread([child] {
            int status = 0;
            ::waitpid(child, &status, 0);
        }).detach();
    } catch (const std::system_error& e) {
        log("Application: xdg-open is reaped by the frames (%s)", e.what());
        reapAtFrames(child);
    }
    return true;
}

}  // namespace cocos2d
