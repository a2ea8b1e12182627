-- Particle emitters, the eleven ready-made emitters and the particle batch node
-- (stand-in/engine/2d/ParticleSystem.h). Emitters made from a property-list file or a table take
-- its parameters; they emit and age their particles over the director's frames.
return {
  ParticleSystem = [[
    static create(file: string) -> "cc.ParticleSystem"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleSystem"
    addParticle() -> boolean
    isFull() -> boolean
    isActive() -> boolean
    resetSystem()
    stopSystem()
    postStep()
    updateWithNoTime()
    getParticleCount() -> number
    getBatchNode() -> "cc.ParticleBatchNode"
    setBatchNode(batchNode: "cc.ParticleBatchNode")
    getTexture() -> "cc.Texture2D"
    setTexture(texture: "cc.Texture2D")
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
    getTotalParticles() -> number
    setTotalParticles(count: integer)
    getAtlasIndex() -> number
    setAtlasIndex(count: integer)
    isBlendAdditive() -> boolean
    setBlendAdditive(value: boolean)
    isAutoRemoveOnFinish() -> boolean
    setAutoRemoveOnFinish(value: boolean)
    getDuration() -> number
    setDuration(value: number)
    getEmissionRate() -> number
    setEmissionRate(value: number)
    getEmitterMode() -> number
    setEmitterMode(count: integer)
    getPositionType() -> number
    setPositionType(count: integer)
    getSourcePosition() -> Vec2
    setSourcePosition(sourcePosition: Vec2)
    getPosVar() -> Vec2
    setPosVar(posVar: Vec2)
    getGravity() -> Vec2
    setGravity(gravity: Vec2)
    getLife() -> number
    setLife(value: number)
    getLifeVar() -> number
    setLifeVar(value: number)
    getAngle() -> number
    setAngle(value: number)
    getAngleVar() -> number
    setAngleVar(value: number)
    getSpeed() -> number
    setSpeed(value: number)
    getSpeedVar() -> number
    setSpeedVar(value: number)
    getTangentialAccel() -> number
    setTangentialAccel(value: number)
    getTangentialAccelVar() -> number
    setTangentialAccelVar(value: number)
    getRadialAccel() -> number
    setRadialAccel(value: number)
    getRadialAccelVar() -> number
    setRadialAccelVar(value: number)
    getRotationIsDir() -> boolean
    setRotationIsDir(value: boolean)
    getStartRadius() -> number
    setStartRadius(value: number)
    getStartRadiusVar() -> number
    setStartRadiusVar(value: number)
    getEndRadius() -> number
    setEndRadius(value: number)
    getEndRadiusVar() -> number
    setEndRadiusVar(value: number)
    getRotatePerSecond() -> number
    setRotatePerSecond(value: number)
    getRotatePerSecondVar() -> number
    setRotatePerSecondVar(value: number)
    getStartSize() -> number
    setStartSize(value: number)
    getStartSizeVar() -> number
    setStartSizeVar(value: number)
    getEndSize() -> number
    setEndSize(value: number)
    getEndSizeVar() -> number
    setEndSizeVar(value: number)
    getStartColor() -> Color4F
    setStartColor(startColor: Color4F)
    getStartColorVar() -> Color4F
    setStartColorVar(startColorVar: Color4F)
    getEndColor() -> Color4F
    setEndColor(endColor: Color4F)
    getEndColorVar() -> Color4F
    setEndColorVar(endColorVar: Color4F)
    getStartSpin() -> number
    setStartSpin(value: number)
    getStartSpinVar() -> number
    setStartSpinVar(value: number)
    getEndSpin() -> number
    setEndSpin(value: number)
    getEndSpinVar() -> number
    setEndSpinVar(value: number)
  ]],

  ParticleSystemQuad = [[
    static create() -> "cc.ParticleSystemQuad" | (file: string) -> "cc.ParticleSystemQuad" | (dictionary: any) -> "cc.ParticleSystemQuad" => rows::particle::particles_from_table<cocos2d::ParticleSystemQuad>(L, argc)
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleSystemQuad"
    setDisplayFrame(frame: "cc.SpriteFrame")
    setTextureWithRect(texture: "cc.Texture2D", rect: Rect)
    listenRendererRecreated(event: "cc.EventCustom")
  ]],

  ParticleBatchNode = [[
    static create(file: string[, capacity: integer = 500]) -> "cc.ParticleBatchNode"
    static createWithTexture(texture: "cc.Texture2D"[, capacity: integer = 500]) -> "cc.ParticleBatchNode"
    insertChild(system: "cc.ParticleSystem"!, index: integer)
    removeChildAtIndex(index: integer, cleanup: boolean) => rows::particle::batch_remove(L, self, a0, a1, $CNAME)
    removeAllChildrenWithCleanup(cleanup: boolean)
    disableParticle(particleIndex: integer)
    getTexture() -> "cc.Texture2D"
    setTexture(texture: "cc.Texture2D")
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
    getTextureAtlas() -> "cc.TextureAtlas"
    setTextureAtlas(atlas: "cc.TextureAtlas"!)
  ]],

  ParticleExplosion = [[
    static create() -> "cc.ParticleExplosion"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleExplosion"
  ]],

  ParticleFire = [[
    static create() -> "cc.ParticleFire"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleFire"
  ]],

  ParticleFireworks = [[
    static create() -> "cc.ParticleFireworks"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleFireworks"
  ]],

  ParticleFlower = [[
    static create() -> "cc.ParticleFlower"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleFlower"
  ]],

  ParticleGalaxy = [[
    static create() -> "cc.ParticleGalaxy"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleGalaxy"
  ]],

  ParticleMeteor = [[
    static create() -> "cc.ParticleMeteor"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleMeteor"
  ]],

  ParticleRain = [[
    static create() -> "cc.ParticleRain"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleRain"
  ]],

  ParticleSmoke = [[
    static create() -> "cc.ParticleSmoke"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleSmoke"
  ]],

  ParticleSnow = [[
    static create() -> "cc.ParticleSnow"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleSnow"
  ]],

  ParticleSpiral = [[
    static create() -> "cc.ParticleSpiral"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleSpiral"
  ]],

  ParticleSun = [[
    static create() -> "cc.ParticleSun"
    static createWithTotalParticles(totalParticles: integer) -> "cc.ParticleSun"
  ]],
}
