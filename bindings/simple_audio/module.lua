-- The simple audio engine as "cc.SimpleAudioEngine" (stand-in/engine/audio/SimpleAudioEngine.h).
-- Its Lua names say "Music" where the engine's say "BackgroundMusic", and the engine's end is
-- destroyInstance; messages keep the engine's names.
return {
  name = "simple_audio",         -- lua_cocos2dx_simple_audio_register_all, run by the module entry
  table = "cc",
  word = "cocosdenshion",        -- binding names lua_cocos2dx_cocosdenshion_<Class>_<method>
  namespaces = { cc = "CocosDenshion" },

  rows = { "simple_audio.lua" },

  headers = {
    { "audio/SimpleAudioEngine.h", "SimpleAudioEngine" },
  },

  classes = {
    "SimpleAudioEngine",
  },
}
