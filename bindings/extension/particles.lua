-- The 3D particle systems. Their emitters, affectors, renderers, behaviours, listeners and
-- observers have no Lua type: only nil passes those arguments. getParticlePool is hand-written
-- (manual/particles.cpp).
return {
  ParticleSystem3D = [[
    setKeepLocal(keepLocal: boolean)
    getParticleQuota() -> unsigned
    getBlendFunc() -> BlendFunc
    setParticleQuota(quota: unsigned)
    startParticleSystem()
    setBlendFunc(blend: BlendFunc)
    setRender(render: "cc.Particle3DRender")
    isEnabled() -> boolean
    stopParticleSystem()
    setEnabled(enabled: boolean)
    setEmitter(emitter: "cc.Particle3DEmitter")
    removeAffector(index: integer)
    pauseParticleSystem()
    resumeParticleSystem()
    getState() -> integer
    isKeepLocal() -> boolean
    removeAllAffector()
    addAffector(affector: "cc.Particle3DAffector")
    getAliveParticleCount() -> integer
  ]],

  PUParticleSystem3D = [[
    getParticleSystemScaleVelocity() -> number
    setEmittedSystemQuota(quota: unsigned)
    getDefaultDepth() -> number
    getEmittedSystemQuota() -> unsigned
    clearAllParticles()
    getMaterialName() -> string
    calulateRotationOffset()
    getMaxVelocity() -> number
    forceUpdate(delta: number)
    getTimeElapsedSinceStart() -> number
    removeAllBehaviourTemplate()
    getEmittedEmitterQuota() -> unsigned
    forceEmission(emitter: "cc.PUEmitter", requested: unsigned)
    addListener(listener: "cc.PUListener")
    isMarkedForEmission() -> boolean
    getDefaultWidth() -> number
    setEmittedEmitterQuota(quota: unsigned)
    setMarkedForEmission(marked: boolean)
    clone() -> "cc.PUParticleSystem3D"
    addEmitter(emitter: "cc.PUEmitter")
    addBehaviourTemplate(behaviour: "cc.PUBehaviour")
    setDefaultWidth(width: number)
    copyAttributesTo(system: "cc.PUParticleSystem3D")
    setMaterialName(name: string)
    getParentParticleSystem() -> "cc.PUParticleSystem3D"
    removeListener(listener: "cc.PUListener")
    setMaxVelocity(velocity: number)
    getDefaultHeight() -> number
    getDerivedPosition() -> Vec3
    rotationOffset(offset: Vec3)
    removeAllEmitter()
    setParticleSystemScaleVelocity(velocity: number)
    getDerivedScale() -> Vec3
    setDefaultHeight(height: number)
    removeAllListener()
    makeParticleLocal(particle: record) => (void)self; return 0
    removerAllObserver()
    setDefaultDepth(depth: number)
    addObserver(observer: "cc.PUObserver")
    static create(file: string) -> "cc.PUParticleSystem3D" | () -> "cc.PUParticleSystem3D" | (file: string, material: string) -> "cc.PUParticleSystem3D"
  ]],
}
