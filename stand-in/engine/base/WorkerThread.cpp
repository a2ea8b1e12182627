/*
 * Counts down the refusals a test requested, and each query atomically consumes at most one, so
 * concurrent starts never share a refusal.
 */
#include "base/WorkerThread.h"

#include <atomic>

namespace cocos2d {

namespace {
std::atomic<int> refusals{0};
}  // namespace

bool worker_thread_start_refused() {
    int left = refusals.load();
    while (left > 0 && !refusals.compare_exchange_weak(left, left - 1)) {}
    return left > 0;
}

void refuse_worker_thread_starts(int count) { refusals.store(count > 0 ? count : 0); }

}  // namespace cocos2d
