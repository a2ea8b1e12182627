// Opening a URL with the desktop's opener.

#include <spawn.h>
#include <sys/wait.h>

#include "base/Log.h"
#include "base/WorkerThread.h"
#include "platform/Application.h"

extern char** environ;

namespace cocos2d {

bool Application::openURL(const std::string& url) {
    // Started directly, never through a shell: the URL reaches the opener as one argument.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    if (const int failed = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv, environ)) {
        log("Application: xdg-open does not start (error %d)", failed);
        return false;
    }
    // The opener hands the URL on and ends; it is reaped aside so the frames never wait for it.
    try {
        start_worker_thread([child] {
            int status = 0;
            ::waitpid(child, &status, 0);
        }).detach();
    } catch (const std::system_error& e) {  // the opener runs all the same, reaped at exit
        log("Application: xdg-open is not waited for (%s)", e.what());
    }
    return true;
}

}  // namespace cocos2d
