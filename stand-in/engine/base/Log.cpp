/*
 * Formats a log line, writes it to standard output and passes it to the observer when one is set.
 */
#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace cocos2d {

namespace {
std::atomic<LogObserver> g_observer{nullptr};
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf only measures and uses up args, so the second needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra byte is for the terminating NUL that vsnprintf writes, which std::string already
    // keeps past size().
    if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, again);
    va_end(again);

    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (LogObserver observer = g_observer.load()) observer(line.c_str());
}

void setLogObserver(LogObserver observer) { g_observer.store(observer); }

}  // namespace cocos2d
