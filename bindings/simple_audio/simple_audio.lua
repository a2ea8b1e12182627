-- The engine object's functions, in registration order.
return {
  SimpleAudioEngine = [[
    preloadMusic<preloadBackgroundMusic>(filePath: string)
    stopMusic<stopBackgroundMusic>([releaseData: boolean = false])
    stopAllEffects()
    getMusicVolume<getBackgroundMusicVolume>() -> number
    resumeMusic<resumeBackgroundMusic>()
    setMusicVolume<setBackgroundMusicVolume>(volume: number)
    preloadEffect(filePath: string)
    isMusicPlaying<isBackgroundMusicPlaying>() -> boolean
    getEffectsVolume() -> number
    willPlayMusic<willPlayBackgroundMusic>() -> boolean
    pauseEffect(soundId: unsigned)
    playEffect(filePath: string[, loop: boolean = false, pitch: number = 1.0f, pan: number = 0.0f, gain: number = 1.0f]) -> number
    rewindMusic<rewindBackgroundMusic>()
    playMusic<playBackgroundMusic>(filePath: string[, loop: boolean = false])
    resumeAllEffects()
    setEffectsVolume(volume: number)
    stopEffect(soundId: unsigned)
    pauseMusic<pauseBackgroundMusic>()
    pauseAllEffects()
    unloadEffect(filePath: string)
    resumeEffect(soundId: unsigned)
    static destroyInstance<end>()
    static getInstance() -> "cc.SimpleAudioEngine"
  ]],
}
