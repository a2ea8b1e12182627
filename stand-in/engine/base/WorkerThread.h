#pragma once
// Where the engine's worker threads start. A start the system refuses (no thread to spare, no
// memory for its stack) throws std::system_error as std::thread's constructor does; each caller
// turns that into the failure its own callers hear of, never into the end of the program.

#include <system_error>
#include <thread>
#include <utility>

namespace cocos2d {

// True when the start at hand is to fail as a refused one (see refuse_worker_thread_starts).
bool worker_thread_start_refused();

template <class Function, class... Args>
std::thread start_worker_thread(Function&& function, Args&&... args) {
    if (worker_thread_start_refused())
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "worker thread refused");
    return std::thread(std::forward<Function>(function), std::forward<Args>(args)...);
}

// For tests: the next `count` starts fail as the system's refusals do.
void refuse_worker_thread_starts(int count);

}  // namespace cocos2d
