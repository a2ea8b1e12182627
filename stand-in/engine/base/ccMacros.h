#pragma once

namespace cocos2d {

// A failed engine assertion: the message goes to the script engine's assertion hook; when the
// hook does not take it, it is logged as "Assert failed: %s". Then the process stops.
void assertFailed(const char* condition, const char* message);

}  // namespace cocos2d

#define CCASSERT(cond, msg)                        \
    do {                                           \
        if (!(cond)) {                             \
            ::cocos2d::assertFailed(#cond, (msg)); \
        }                                          \
    } while (0)
