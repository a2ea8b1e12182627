-- "cc.SimpleAudioEngine" over the audio engine (luarun --frames 40, 1/60 s each, silent sink): the
-- shorter Lua names, defaults filled in before the engine is called, volumes, effects apart from
-- the music, and the music over frames (rewound, it plays on; then it ends).

local t = require("harness")
local wav = dofile("lua/wav.lua")
local check = t.later
local A = ccexp.AudioEngine


local music = wav.write(2000, 8000, 1, 16)   -- 0.25 s
local audio = cc.SimpleAudioEngine:getInstance()
assert(tolua.type(audio) == "cc.SimpleAudioEngine" and cc.SimpleAudioEngine:getInstance() == audio, "one engine object")

-- Effects: defaults, the gain as the last number, the effects volume, ids apart from the music.
local plain = audio:playEffect(music)
assert(type(plain) == "number" and A:getState(plain) == 1, "an effect plays: " .. tostring(plain))
assert(A:isLoop(plain) == false and t.near(A:getVolume(plain), 1), "no loop, gain 1 by default")
local soft = audio:playEffect(music, true, 1.5, 0.2, 0.5)
assert(A:isLoop(soft) and t.near(A:getVolume(soft), 0.5), "loop given, the last number is the gain")
audio:setEffectsVolume(0.5)
assert(t.near(audio:getEffectsVolume(), 0.5) and t.near(A:getVolume(soft), 0.25), "the effects volume scales each gain")
audio:setEffectsVolume(4)
assert(t.near(audio:getEffectsVolume(), 1), "volumes are clamped")
audio:pauseEffect(soft)
assert(A:getState(soft) == 2, "pauseEffect")
audio:resumeEffect(soft)
assert(A:getState(soft) == 1, "resumeEffect")
audio:pauseAllEffects()
assert(A:getState(plain) == 2 and A:getState(soft) == 2, "pauseAllEffects")
audio:resumeAllEffects()
assert(A:getState(plain) == 1, "resumeAllEffects")
audio:stopEffect(plain)
assert(A:getState(plain) == -1 and A:getState(soft) == 1, "stopEffect stops that effect only")
audio:stopEffect(-1)
assert(audio:playEffect("missing.wav") == 4294967295, "a refused effect's id reads as an unsigned -1")

-- Music: the effect functions leave it alone.
audio:playMusic(music)
assert(audio:isMusicPlaying() and not audio:willPlayMusic(), "music plays")
audio:stopAllEffects()
assert(A:getState(soft) == -1 and audio:isMusicPlaying(), "stopAllEffects leaves the music")
audio:pauseMusic()
assert(not audio:isMusicPlaying(), "paused")
audio:resumeMusic()
assert(audio:isMusicPlaying(), "resumed")
audio:setMusicVolume(0.3)
assert(t.near(audio:getMusicVolume(), 0.3), "music volume")
audio:stopMusic()
assert(not audio:isMusicPlaying(), "stopMusic without an argument")
audio:playMusic(music, true)
audio:stopMusic(true)
assert(not audio:isMusicPlaying(), "stopMusic releasing its data")
-- Missing files play nothing and raise nothing; a preloaded file plays; unloading a file stops
-- the effects playing it.
audio:playMusic("missing.wav")
assert(not audio:isMusicPlaying(), "missing music does not play")
audio:preloadMusic("missing.wav")
audio:preloadEffect("missing.wav")
audio:preloadMusic(music)
audio:preloadEffect(music)
local loaded = audio:playEffect(music)
assert(A:getState(loaded) == 1, "a preloaded effect plays")
audio:unloadEffect(music)
assert(A:getState(loaded) == -1, "unloadEffect stops the effects of its file")
audio:setMusicVolume(-2)
assert(audio:getMusicVolume() == 0, "the music volume is held to its range")
audio:setEffectsVolume(0 / 0)
assert(audio:getEffectsVolume() == 0, "a volume that is no number reads as 0")
audio:setEffectsVolume(1)
audio:setMusicVolume(1)

local errors = {
  { function() return audio:playMusic(music, false, 1) end,
    "cc.SimpleAudioEngine:playBackgroundMusic has wrong number of arguments: 3, was expecting 1 \n" },
  { function() return audio:stopMusic(true, 1) end,
    "cc.SimpleAudioEngine:stopBackgroundMusic has wrong number of arguments: 2, was expecting 0 \n" },
  { function() return audio:playEffect() end,
    "cc.SimpleAudioEngine:playEffect has wrong number of arguments: 0, was expecting 1 \n" },
  { function() return audio:playEffect(music, false, 1, 0, 1, 6) end,
    "cc.SimpleAudioEngine:playEffect has wrong number of arguments: 6, was expecting 1 \n" },
  { function() return audio:setMusicVolume("loud") end,
    "invalid arguments in function 'lua_cocos2dx_cocosdenshion_SimpleAudioEngine_setBackgroundMusicVolume'" },
  { function() return cc.SimpleAudioEngine:destroyInstance(1) end,
    "cc.SimpleAudioEngine:end has wrong number of arguments: 1, was expecting 0\n " },
}
for _, e in ipairs(errors) do t.fails(e[2], e[1]) end
assert(audio:pauseMusic() == audio, "a method without a result returns the object")

local fast, slow
t.at_frames({
  [2] = function()
    audio:setMusicVolume(1)
    audio:playMusic(music)
    -- On the silent sink too, pitch is speed: at pitch 2 the 0.25 s effect ends within 8 frames.
    fast, slow = audio:playEffect(music, false, 2, -1), audio:playEffect(music, false, 1, 1)
  end,
  [6] = function()
    check(t.near(A:getCurrentTime(fast), 2 * A:getCurrentTime(slow), 0.02), "pitch 2 plays twice as fast")
  end,
  [12] = function()
    check(A:getState(fast) == -1 and A:getState(slow) == 1, "pitch 2 ends first")
    check(audio:isMusicPlaying(), "music plays after 10 frames")
    audio:rewindMusic()
  end,
  [22] = function()
    check(audio:isMusicPlaying(), "rewound, it plays on past its length")
  end,
  [32] = function()
    check(not audio:isMusicPlaying(), "then it ends")
    audio:playMusic(music, true)
    cc.SimpleAudioEngine:destroyInstance()
    check(not audio:isMusicPlaying(), "destroyInstance stops the music")
    check(cc.SimpleAudioEngine:getInstance() == audio and t.near(audio:getMusicVolume(), 1), "and the engine object serves on")
    os.remove(music)
    t.done()
  end,
})
