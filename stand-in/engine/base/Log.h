#pragma once

namespace cocos2d {

// The engine's log: one formatted line on standard output.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Who else reads each log line (the player's debug log), called with the line without its line
// end, on the thread that logged it; null for no one.
using LogObserver = void (*)(const char* line);
void setLogObserver(LogObserver observer);

}  // namespace cocos2d
