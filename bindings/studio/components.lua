-- The editor runtime's components: attributes, audio, a controller and a render-node holder.
return {
  ComAttribute = [[
    static create() -> "ccs.ComAttribute"
    static createInstance() -> "cc.Ref"
    getBool(key: string[, def: boolean = false]) -> boolean
    getFloat(key: string[, def: number = 0]) -> number
    getInt(key: string[, def: integer = 0]) -> integer
    getString(key: string[, def: string = ""]) -> string
    parse(jsonFile: string) -> boolean
    setBool(key: string, value: boolean)
    setFloat(key: string, value: number)
    setInt(key: string, value: integer)
    setString(key: string, value: string)
  ]],
  ComAudio = [[
    static create() -> "ccs.ComAudio"
    static createInstance() -> "cc.Ref"
    end()
    getBackgroundMusicVolume() -> number
    getEffectsVolume() -> number
    getFile() -> string
    isBackgroundMusicPlaying() -> boolean
    isLoop() -> boolean
    pauseAllEffects()
    pauseBackgroundMusic()
    pauseEffect(soundId: unsigned)
    playBackgroundMusic(file: string) | (file: string, loop: boolean) | ()
    playEffect(file: string) -> unsigned | (file: string, loop: boolean) -> unsigned | () -> unsigned
    preloadBackgroundMusic(file: string)
    preloadEffect(file: string)
    resumeAllEffects()
    resumeBackgroundMusic()
    resumeEffect(soundId: unsigned)
    rewindBackgroundMusic()
    setBackgroundMusicVolume(volume: number)
    setEffectsVolume(volume: number)
    setFile(file: string)
    setLoop(loop: boolean)
    stopAllEffects()
    stopBackgroundMusic() | (releaseData: boolean)
    stopEffect(soundId: unsigned)
    unloadEffect(file: string)
    willPlayBackgroundMusic() -> boolean
  ]],
  ComController = [[
    static new()
    static create() -> "ccs.ComController"
    static createInstance() -> "cc.Ref"
  ]],
  ComRender = [[
    static create(node: "cc.Node", comName: string) -> "ccs.ComRender" | () -> "ccs.ComRender"
    static createInstance() -> "cc.Ref"
    getNode() -> "cc.Node"
    setNode(node: "cc.Node")
  ]],
}
