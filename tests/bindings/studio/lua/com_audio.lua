-- ccs.ComAudio over the simple audio engine on the silent sink (luarun --frames 60, 1/60 s each):
-- the component's own file and loop flag played by the calls without a file, play, pause and stop
-- of music and effects, the overload counts, and a looped track that outlasts a single effect.
local t = require("harness")

local A = ccexp.AudioEngine
local tone = "../audio/fixtures/tone.ogg" -- 0.5 s
local PLAYING, PAUSED, GONE = 1, 2, -1

local audio = ccs.ComAudio:create()
t.equal(tolua.type(ccs.ComAudio:createInstance()), "ccs.ComAudio", "createInstance type")
t.equal(audio:getName(), "CCComAudio", "component name")

t.run({
  { "file and loop of the component", function()
    t.equal(audio:getFile(), "", "no file at first")
    t.equal(audio:isLoop(), false, "no loop at first")
    t.check(rawequal(audio:setFile(tone):setLoop(true), audio), "setters chain")
    t.equal(audio:getFile(), tone, "file")
    audio:preloadEffect(tone)
    t.equal(audio:isLoop(), false, "a preload makes the file the component's without loop")
    audio:setLoop(true):preloadBackgroundMusic(tone)
    t.equal(audio:isLoop(), false, "so does a preload of music")
    local plain = audio:playEffect()
    t.equal(A:isLoop(plain), false, "the component's file plays without loop")
    audio:stopEffect(plain)
    audio:setLoop(true)
  end },
  { "effects by id", function()
    local id = audio:playEffect()
    t.equal(A:getState(id), PLAYING, "the component's file plays")
    t.equal(A:isLoop(id), true, "with the component's loop flag")
    audio:pauseEffect(id)
    t.equal(A:getState(id), PAUSED, "pauseEffect")
    audio:resumeEffect(id)
    t.equal(A:getState(id), PLAYING, "resumeEffect")
    audio:pauseAllEffects()
    t.equal(A:getState(id), PAUSED, "pauseAllEffects")
    audio:resumeAllEffects()
    audio:stopEffect(id)
    t.equal(A:getState(id), GONE, "stopEffect")
    t.equal(audio:playEffect("missing.ogg"), 4294967295, "a refused file answers -1 unsigned")
    local once = audio:playEffect(tone, false)
    t.equal(A:isLoop(once), false, "file and loop given")
    audio:stopAllEffects()
    t.equal(A:getState(once), GONE, "stopAllEffects")
  end },
  { "volumes clamp", function()
    audio:setEffectsVolume(0.25):setBackgroundMusicVolume(3)
    t.check(t.near(audio:getEffectsVolume(), 0.25), "effects volume")
    t.equal(audio:getBackgroundMusicVolume(), 1, "music volume clamped to 1")
    audio["end"](audio)
    t.equal(audio:getEffectsVolume(), 1, "end resets the volumes")
  end },
  { "music", function()
    t.equal(audio:willPlayBackgroundMusic(), false, "nothing else holds the output")
    audio:playBackgroundMusic(tone)
    t.equal(audio:isBackgroundMusicPlaying(), true, "playing")
    audio:pauseBackgroundMusic()
    t.equal(audio:isBackgroundMusicPlaying(), false, "paused")
    audio:resumeBackgroundMusic():rewindBackgroundMusic()
    t.equal(audio:isBackgroundMusicPlaying(), true, "resumed and rewound")
    audio:stopBackgroundMusic(true)
    t.equal(audio:isBackgroundMusicPlaying(), false, "stopped, data released")
  end },
  { "removed from its node, the component stops the music and every effect", function()
    for _, remove in ipairs({
      function(holder, com) return holder:removeComponent(com) end,
      function(holder) return holder:removeComponent("CCComAudio") end,
      function(holder) holder:removeAllComponents() return true end,
    }) do
      local holder = cc.Node:create()
      local com = ccs.ComAudio:create()
      holder:addComponent(com)
      com:playBackgroundMusic(tone, true)
      local id = com:playEffect(tone, true)
      t.equal(remove(holder, com), true, "removed")
      t.equal(com:isBackgroundMusicPlaying(), false, "the music stops")
      t.equal(A:getState(id), GONE, "the effect stops")
    end
  end },
  { "overload counts", function()
    local cases = {
      { "playEffect", { tone, 1 }, 2, 0 },
      { "playBackgroundMusic", { tone, true, 1 }, 3, 0 },
      { "stopBackgroundMusic", { "yes" }, 1, 1 },
    }
    for _, c in ipairs(cases) do
      t.fails_exactly(string.format(
        "ccs.ComAudio:%s has wrong number of arguments: %d, was expecting %d \n", c[1], c[3], c[4]),
        audio[c[1]], audio, unpack(c[2]))
    end
    t.fails_exactly("invalid arguments in function 'lua_cocos2dx_studio_ComAudio_setFile'",
                    audio.setFile, audio, {})
    t.fails_exactly("invalid arguments in function 'lua_cocos2dx_studio_ComAudio_pauseEffect'",
                    audio.pauseEffect, audio, "one")
  end },
})

-- Over frames: a looped track outlasts the 0.5 s tone, a single effect of it ends.
local node = cc.Node:create()
local looped = ccs.ComAudio:create():setFile(tone):setLoop(true)
looped:setName("music")
node:addComponent(audio)
node:addComponent(looped)
node:retain()
local single
t.at_frames({
  [2] = function()
    looped:playBackgroundMusic()
    single = audio:playEffect(tone)
    t.later(A:getState(single) == PLAYING, "the effect plays")
  end,
  [51] = function()
    t.later(A:getState(single) == GONE, "the single effect has ended after 0.8 s")
    t.later(looped:isBackgroundMusicPlaying(), "the looped music plays on")
    looped:stopBackgroundMusic()
    t.later(not audio:isBackgroundMusicPlaying(), "the music is one track for all components")
    node:release()
    t.done()
  end,
})
