/*
 * Reads the script key and tag from the environment, falling back to the build defaults, and
 * passes them to a stack.
 */
#include "host/engine/ScriptCipherSetting.h"

#include "host/engine/ScriptCipherDefaults.h"  // generated from the CMake cache
#include "host/stack/LuaStack.h"

#include <cstdlib>

namespace cocos2d {

namespace {
std::string settingOr(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // An unset variable and one set to the empty string both give the fallback.
    return value && *value ? std::string(value) : std::string(fallback);
}
}  // namespace

ScriptCipherSetting configuredScriptCipher() {
    return ScriptCipherSetting{settingOr("HOST_SCRIPT_KEY", kDefaultScriptKey),
                               settingOr("HOST_SCRIPT_TAG", kDefaultScriptTag)};
}

void applyConfiguredScriptCipher(LuaStack* stack) {
    // A null stack is ignored, so the environment is then never read.
    if (!stack) return;
    ScriptCipherSetting setting = configuredScriptCipher();
    stack->setScriptKeyAndTag(setting.key.data(), static_cast<int>(setting.key.size()),
                              setting.tag.data(), static_cast<int>(setting.tag.size()));
}

}  // namespace cocos2d
