#pragma once
// The script key and tag with which enciphered chunks are recognised and deciphered. They are a
// setting, never written to a log: the environment variables HOST_SCRIPT_KEY and HOST_SCRIPT_TAG
// override the defaults built in from the CMake cache entries of the same names.
#include <string>

namespace cocos2d {

class LuaStack;

struct ScriptCipherSetting {
    std::string key;
    std::string tag;
};

// The build's defaults, then the environment (an empty variable counts as unset).
ScriptCipherSetting configuredScriptCipher();

// Hands the configured key and tag to the stack, as the application start-up does.
void applyConfiguredScriptCipher(LuaStack* stack);

}  // namespace cocos2d
