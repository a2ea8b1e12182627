-- Grids, node grids and the grid effects that deform what a node draws.
local rows = {}

local grid_create = 'static create(gridSize: Size) -> "cc.%s" | (gridSize: Size, texture: "cc.Texture2D", flipped: boolean) -> "cc.%s"'

rows.GridBase = grid_create:format("GridBase", "GridBase") .. [[

    initWithSize(gridSize: Size) -> boolean | (gridSize: Size, texture: "cc.Texture2D", flipped: boolean) -> boolean
    getGridSize() -> Size
    setGridSize(gridSize: Size)
    getStep() -> Vec2
    setStep(step: Vec2)
    isActive() -> boolean
    setActive(active: boolean)
    isTextureFlipped() -> boolean
    setTextureFlipped(flipped: boolean)
    getReuseGrid() -> number
    setReuseGrid(reuseGrid: integer)
    beforeDraw()
    afterDraw(target: "cc.Node")
    beforeBlit()
    afterBlit()
    blit()
    reuse()
    calculateVertexPoints()
    set2DProjection()
]]

rows.Grid3D = grid_create:format("Grid3D", "Grid3D") .. [[

    static new()
    getNeedDepthTestForBlit() -> boolean
    setNeedDepthTestForBlit(needDepthTest: boolean)
]]

rows.TiledGrid3D = grid_create:format("TiledGrid3D", "TiledGrid3D") .. "\n    static new()\n"

rows.GridAction = [[ getGrid() -> "cc.GridBase" ]]

rows.NodeGrid = [[
    static create() -> "cc.NodeGrid"
    getGrid() -> "cc.GridBase"
    setGrid(grid: "cc.GridBase")
    setTarget(target: "cc.Node")
]]

local amplitude = [[

    getAmplitude() -> number
    setAmplitude(amplitude: number)
    getAmplitudeRate() -> number
    setAmplitudeRate(amplitudeRate: number)
]]

rows.FadeOutTRTiles = [[
    static create(duration: number, gridSize: Size) -> "cc.FadeOutTRTiles"
    testFunc(position: Size, time: number) -> number
    transformTile(position: Vec2, distance: number)
    turnOffTile(position: Vec2)
    turnOnTile(position: Vec2)
]]
for _, name in ipairs({ "FadeOutBLTiles", "FadeOutUpTiles", "FadeOutDownTiles" }) do
  rows[name] = ('static create(duration: number, gridSize: Size) -> "cc.%s"'):format(name)
end
for _, name in ipairs({ "FlipX3D", "FlipY3D" }) do
  rows[name] = ('static create(duration: number) -> "cc.%s"'):format(name)
end

rows.JumpTiles3D = 'static create(duration: number, gridSize: Size, jumps: unsigned, amplitude: number) -> "cc.JumpTiles3D"' .. amplitude
rows.Liquid = 'static create(duration: number, gridSize: Size, waves: unsigned, amplitude: number) -> "cc.Liquid"' .. amplitude
rows.Waves3D = 'static create(duration: number, gridSize: Size, waves: unsigned, amplitude: number) -> "cc.Waves3D"' .. amplitude
rows.WavesTiles3D = 'static create(duration: number, gridSize: Size, waves: unsigned, amplitude: number) -> "cc.WavesTiles3D"' .. amplitude
rows.Waves = 'static create(duration: number, gridSize: Size, waves: unsigned, amplitude: number, horizontal: boolean, vertical: boolean) -> "cc.Waves"' .. amplitude
rows.Twirl = 'static create(duration: number, gridSize: Size, position: Vec2, twirls: unsigned, amplitude: number) -> "cc.Twirl"' .. amplitude .. [[
    getPosition() -> Vec2
    setPosition(position: Vec2)
]]

rows.Lens3D = [[
    static create(duration: number, gridSize: Size, position: Vec2, radius: number) -> "cc.Lens3D"
    getPosition() -> Vec2
    setPosition(position: Vec2)
    getLensEffect() -> number
    setLensEffect(lensEffect: number)
    setConcave(concave: boolean)
]]

rows.TurnOffTiles = [[
    static create(duration: number, gridSize: Size, seed: unsigned) -> "cc.TurnOffTiles" | (duration: number, gridSize: Size) -> "cc.TurnOffTiles"
    turnOffTile(tilePosition: Vec2)
    turnOnTile(tilePosition: Vec2)
]]

return rows
