-- The skeleton nodes: drawing a posed skeleton, and playing animations on it.
return {
  SkeletonRenderer = [[
    setTimeScale(scale: number)
    isOpacityModifyRGB() -> boolean
    setDebugSlotsEnabled(enabled: boolean)
    getDebugSlotsEnabled() -> boolean
    setBonesToSetupPose()
    setSlotsToSetupPose()
    getBlendFunc() -> BlendFunc
    setSkin(skinName: string) -> boolean
    setToSetupPose()
    setOpacityModifyRGB(value: boolean)
    setDebugBonesEnabled(enabled: boolean)
    -- The skeleton record has no Lua form: the object itself is answered.
    getSkeleton() => (void)self
    getDebugBonesEnabled() -> boolean
    setBlendFunc(blendFunc: BlendFunc)
    getTimeScale() -> number
    static chain createWithFile(skeletonDataFile: string, atlasFile: string[, scale: number = 1]) -> "sp.SkeletonRenderer"
  ]],

  -- The listener setters take engine functions, which have no Lua form: the node-wide ones clear
  -- the listener, the per-item ones refuse. Handlers are registered with registerSpineEventHandler.
  SkeletonAnimation = [[
    setStartListener(listener: any)
    setTrackEventListener(entry: record, listener: any) => (void)self
    setTrackCompleteListener(entry: record, listener: any) => (void)self
    setTrackStartListener(entry: record, listener: any) => (void)self
    setCompleteListener(listener: any)
    setTrackEndListener(entry: record, listener: any) => (void)self
    setEventListener(listener: any)
    setMix(fromAnimation: string, toAnimation: string, duration: number)
    setEndListener(listener: any)
    clearTracks()
    clearTrack([trackIndex: integer = 0])
  ]],
}
