#pragma once

namespace cocos2d {

// The engine's log: one formatted line on standard output.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace cocos2d
