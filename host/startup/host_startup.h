#pragma once

namespace cocos2d {
class LuaEngine;
}

// Creates and installs the script engine as the application start-up does: the engine with its
// stack (the stack's own registrations and loader), then the application's modules, then the
// engine extensions, then the configured script key and tag. Answers the engine (null when the Lua state could not be made).
cocos2d::LuaEngine* host_start_script_engine();
