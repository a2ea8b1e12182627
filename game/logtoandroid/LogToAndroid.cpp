/*
 * Writes a fixed header line, then the message bytes and a newline, to standard output, flushing
 * after each.
 */
#include "game/logtoandroid/LogToAndroid.h"

#include <cstdio>

void LogToAndroid::WriteLog(const std::string& message) {
    std::fputs("plendarovik write a log from lua\n", stdout);
    std::fflush(stdout);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
