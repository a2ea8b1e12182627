-- The audio engine, as classes of table "ccexp", in registration order: the playback profile and
-- the engine of class functions (stand-in/engine/audio/AudioEngine.h). The profile's constructor,
-- its three properties and the engine's finish callback are hand-written (manual/audio_engine.cpp);
-- profiles made by scripts are freed by their collector.
return {
  name = "audio",                -- lua_cocos2dx_audio_register_all, run by the module entry
  table = "ccexp",
  word = "audioengine",          -- binding names lua_cocos2dx_audioengine_<Class>_<method>
  namespaces = { ccexp = "cocos2d::experimental" },

  rows = { "audio_engine.lua" },

  extra_includes = { "bindings/audio/manual/audio_rows.h" },

  collectors = { AudioProfile = "lua_cocos2dx_audioengine_AudioProfile_collect" },

  headers = {
    { "audio/AudioEngine.h", "AudioProfile", "AudioEngine" },
  },

  classes = {
    "AudioProfile",
    "AudioEngine",
  },
}
