#pragma once
// The hand-written entries of the audio module that the generated code and the start-up name.

struct lua_State;

// Frees a profile that a script owns (made by "ccexp.AudioProfile:new") when its box is collected.
int lua_cocos2dx_audioengine_AudioProfile_collect(lua_State* L);
// The module's class registrations (the generated lua_cocos2dx_audio_register_all).
int lua_cocos2dx_audioengine_register_all(lua_State* L);
