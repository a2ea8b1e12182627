/*
 * Answers the first set, non-empty value of LC_ALL, LC_MESSAGES or LANG, else null.
 */
#include "platform/UserLocale.h"

#include <cstdlib>
#include <initializer_list>

namespace cocos2d {

const char* userLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return nullptr;
}

}  // namespace cocos2d
