-- The engine's class functions. Profiles ("ccexp.AudioProfile") have no rows: their constructor
-- and properties are hand-written, like the engine's setFinishCallback (manual/audio_engine.cpp).
return {
  AudioEngine = [[
    static lazyInit() -> boolean
    static setCurrentTime(audioID: integer, sec: number) -> boolean
    static getVolume(audioID: integer) -> number
    static uncache(filePath: string)
    static resumeAll()
    static stopAll()
    static pause(audioID: integer)
    static end()
    static getMaxAudioInstance() => return bindings::return_number(L, static_cast<int>(cocos2d::experimental::AudioEngine::_maxInstances))
    static getCurrentTime(audioID: integer) -> number
    static setMaxAudioInstance(maxInstances: integer) -> boolean
    static isLoop(audioID: integer) -> boolean
    static pauseAll()
    static uncacheAll()
    static setVolume(audioID: integer, volume: number)
    static play2d(filePath: string[, loop: boolean = false, volume: number = 1.0f, profile: "ccexp.AudioProfile" = nullptr]) -> number
    static getState(audioID: integer) => return bindings::return_number(L, static_cast<int>(cocos2d::experimental::AudioEngine::getState(a0)))
    static resume(audioID: integer)
    static stop(audioID: integer)
    static getDuration(audioID: integer) -> number
    static setLoop(audioID: integer, loop: boolean)
    static getDefaultProfile() -> "ccexp.AudioProfile"
    static getProfile(profileName: string) -> "ccexp.AudioProfile" | (audioID: integer) -> "ccexp.AudioProfile"
  ]],
}
