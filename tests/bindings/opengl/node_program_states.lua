-- The program states of drawing nodes (run with --frames 2): before any draw each kind answers
-- the built-in program it draws with (the program's shared state, or a label outline's own), a
-- state set by the script wins, and a uniform set on a default state before the first draw is
-- what that draw reads: a sprite whose default state samples another texture shows that texture.
-- Pixels: the kinds that draw with their state (or their meshes') draw with one a script sets.
local GL_RGBA, GL_UNSIGNED_BYTE = 0x1908, 0x1401
local t = require("harness")
local check = t.later

if not t.gl_view(160, 32) then return end
local cache = cc.GLProgramCache:getInstance()
local hero, panel = "../services/fixtures/hero.png", "../ui/fixtures/panel.png"
local SKELETON, ATLAS = "../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas"
local CUBE = "../../stand-in/fixtures/3d/cube.obj"
local red = { r = 255, g = 0, b = 0, a = 255 }
local SPRITE, COLOUR = "ShaderPositionTextureColor_noMVP", "ShaderPositionColor_noMVP"

local grey = ccui.Scale9Sprite:create(hero)
grey:setState(1)
local outlined = cc.Label:createWithSystemFont("Hi", "", 12)
outlined:enableOutline({ r = 0, g = 0, b = 255, a = 255 }, 2)
local kinds = {
  { "Sprite", cc.Sprite:create(hero), SPRITE },
  { "Sprite without an image", cc.Sprite:create(), SPRITE },
  { "SpriteBatchNode", cc.SpriteBatchNode:create(hero), SPRITE },
  { "LabelAtlas", cc.LabelAtlas:_create("12", hero, 8, 8, 48), SPRITE },
  { "ParticleSystemQuad", cc.ParticleSystemQuad:createWithTotalParticles(5), SPRITE },
  { "ParticleBatchNode", cc.ParticleBatchNode:create(hero), "ShaderPositionTextureColor" },
  { "LayerColor", cc.LayerColor:create(red), COLOUR },
  { "LayerGradient", cc.LayerGradient:create(red, red), COLOUR },
  { "DrawNode", cc.DrawNode:create(), "ShaderPositionLengthTextureColor" },
  { "ProgressTimer", cc.ProgressTimer:create(cc.Sprite:create(hero)), "ShaderPositionTextureColor" },
  { "MotionStreak of an image", cc.MotionStreak:create(0.5, 1, 4, red, hero), "ShaderPositionTextureColor" },
  { "MotionStreak of a colour", cc.MotionStreak:create(0.5, 1, 4, red, "missing.png"), "ShaderPositionColor" },
  { "Scale9Sprite", ccui.Scale9Sprite:create(hero), SPRITE },
  { "Scale9Sprite greyed", grey, "ShaderUIGrayScale" },
  { "Label of a system font", cc.Label:createWithSystemFont("Hi", "", 12), "ShaderLabelNormal" },
  { "Label of a character map", cc.Label:createWithCharMap(hero, 8, 8, 48), SPRITE },
  { "Label with an outline", outlined, "ShaderLabelOutline", own = true },
  { "Armature", ccs.Armature:create(), "ShaderPositionTextureColor" },
  { "armature BatchNode", ccs.BatchNode:create(), "ShaderPositionTextureColor" },
  { "Skin", ccs.Skin:create(hero), SPRITE },
  { "SkeletonRenderer", sp.SkeletonRenderer:createWithFile(SKELETON, ATLAS), "ShaderPositionTextureColor" },
  { "SkeletonAnimation", sp.SkeletonAnimation:create(SKELETON, ATLAS), "ShaderPositionTextureColor" },
  { "SkeletonAnimation over shared data", sp.SkeletonAnimation:createWithData(sp.SkeletonAnimation:create(SKELETON, ATLAS)),
    "ShaderPositionTextureColor" },
}
for _, kind in ipairs(kinds) do
  local name, node, program = kind[1], kind[2], cache:getGLProgram(kind[3])
  local state = node and node:getGLProgramState()
  check(tolua.type(state) == "cc.GLProgramState", name .. ": a program state, got " .. tolua.type(state))
  check(program ~= nil and state and state:getGLProgram() == program and node:getGLProgram() == program,
        name .. ": the built-in program " .. kind[3])
  check(kind.own or state == cc.GLProgramState:getOrCreateWithGLProgram(program), name .. ": the program's shared state")
  check(node and node:getGLProgramState() == state, name .. ": the same state asked again")
end
-- Nodes that draw nothing of their own have no program; neither have those that draw through
-- programs of their parts (a 3D sprite's meshes, a 3D particle system's render) or of the vector
-- kit.
for _, node in ipairs({ cc.Node:create(), cc.Layer:create(), cc.Scene:create(), cc.Sprite3D:create(),
                        cc.PUParticleSystem3D:create(), cc.NVGDrawNode:create() }) do
  check(node:getGLProgramState() == nil and node:getGLProgram() == nil, tolua.type(node) .. " has no program of its own")
end

-- The default follows what the node is: a greyed nine-slice sprite set back to normal.
grey:setState(0)
check(grey:getGLProgram() == cache:getGLProgram(SPRITE), "a nine-slice sprite set back to normal")

-- A state or program the script sets wins over the default.
local greyProgram = cache:getGLProgram("ShaderUIGrayScale")
for _, node in ipairs({ cc.Sprite:create(hero), ccs.Armature:create(), sp.SkeletonAnimation:create(SKELETON, ATLAS) }) do
  local name = tolua.type(node)
  local mine = cc.GLProgramState:create(cache:getGLProgram(SPRITE))
  node:setGLProgramState(mine)
  check(node:getGLProgramState() == mine, name .. ": a state set wins")
  node:setGLProgram(greyProgram)
  check(node:getGLProgram() == greyProgram and node:getGLProgramState() ~= mine, name .. ": a program set wins")
end

-- Pixels: a nine-slice sprite draws with the state a script sets (the grey program: every pixel
-- of equal red, green and blue) beside one that draws with its default (the hero's own colours);
-- a skeleton likewise, with a set state whose program paints the colour of its uniform.
local scene = cc.Scene:create()
local columns = {}
for i, x in ipairs({ 8, 24 }) do
  local slices = ccui.Scale9Sprite:create(hero)
  slices:setContentSize({ width = 16, height = 32 })
  slices:setPosition(x, 16)
  if i == 1 then slices:setGLProgram(greyProgram) end
  scene:addChild(slices)
end
local paint = cc.GLProgram:createWithByteArrays(
  "attribute vec4 a_position; void main() { gl_Position = CC_MVPMatrix * a_position; }",
  "uniform vec4 u_paint; void main() { gl_FragColor = u_paint; }")
local painted = cc.GLProgramState:create(paint)
painted:setUniformVec4("u_paint", { x = 0, y = 1, z = 0, w = 1 })
for i, x in ipairs({ 40, 56 }) do
  local skeleton = sp.SkeletonAnimation:create(SKELETON, ATLAS)
  skeleton:setScale(0.5)
  skeleton:setPosition(x, 4)
  if i == 2 then skeleton:setGLProgramState(painted) end
  scene:addChild(skeleton)
end
-- Beside them, pairs of columns of the kinds that draw with their own (or their meshes') state:
-- the default state, then the painted state set. A 3D sprite's cube (white, unlit) draws with its
-- meshes, near the middle where the perspective moves it least; a bill-board faces the camera; a
-- particle batch draws its emitter's particles.
local function batch()
  local node = cc.ParticleBatchNode:create(hero)
  local emitter = cc.ParticleSystemQuad:createWithTotalParticles(20)
  emitter:setDuration(-1):setEmissionRate(1000):setLife(100):setLifeVar(0):setSpeed(0):setSpeedVar(0)
  emitter:setStartSize(12):setStartSizeVar(0):setEndSize(-1):setPosVar({ x = 0, y = 0 })
  emitter:setStartColor({ r = 1, g = 1, b = 1, a = 1 }):setStartColorVar({ r = 0, g = 0, b = 0, a = 0 })
  emitter:setEndColor({ r = 1, g = 1, b = 1, a = 1 }):setEndColorVar({ r = 0, g = 0, b = 0, a = 0 })
  node:addChild(emitter)
  return node
end
local function cube()
  local node = cc.Sprite3D:create(CUBE)
  node:setScale(3)
  return node
end
local stateKinds = {
  { "Sprite3D", cube },
  { "BillBoard", function()
    local node = cc.BillBoard:create(hero)
    node:setScale(0.25)
    return node
  end },
  { "ParticleBatchNode", batch },
}
for k, kind in ipairs(stateKinds) do
  for i = 1, 2 do
    local node = kind[2]()
    node:setPosition(40 + k * 32 + (i - 1) * 16, 16)
    if i == 2 then
      node:setGLProgramState(painted)
      check(node:getGLProgramState() == painted, kind[1] .. ": the painted state set")
    end
    scene:addChild(node)
  end
end
local reader = cc.GLNode:create()
reader:registerScriptDrawHandler(function()
  for i, x in ipairs({ 8, 24, 40, 56, 72, 88, 104, 120, 136, 152 }) do
    columns[i] = gl.readPixels(x, 0, 1, 32, GL_RGBA, GL_UNSIGNED_BYTE, 128)
  end
end)
scene:addChild(reader)
cc.Director:getInstance():runWithScene(scene)

-- The rows of a column whose pixels are grey (red, green and blue within 1 of each other).
local function grey_rows(column)
  local rows = {}
  for y = 0, 31 do
    local r, g, b = column[y * 4 + 1], column[y * 4 + 2], column[y * 4 + 3]
    if math.abs(r - g) <= 1 and math.abs(g - b) <= 1 then rows[#rows + 1] = y end
  end
  return rows
end
-- The colours of a column's lit rows, as "r,g,b" keys.
local function lit_colours(column)
  local colours = {}
  for y = 0, 31 do
    local r, g, b = column[y * 4 + 1], column[y * 4 + 2], column[y * 4 + 3]
    if r + g + b > 0 then colours[r .. "," .. g .. "," .. b] = true end
  end
  return colours
end
t.at_close(function()
  check(columns[1] and columns[2], "both columns read")
  if not (columns[1] and columns[2]) then return end
  check(#grey_rows(columns[1]) == 32, "the set grey program draws: grey rows " .. table.concat(grey_rows(columns[1]), ","))
  check(#grey_rows(columns[2]) < 32, "the default draws the hero's colours")
  if not (columns[3] and columns[4]) then return check(false, "both skeleton columns read") end
  local default, set = lit_colours(columns[3]), lit_colours(columns[4])
  check(next(default) and not default["0,255,0"], "a skeleton draws its images with its default state")
  check(set["0,255,0"] and next(set, next(set)) == nil, "a skeleton draws with the state set on it")
  for k, kind in ipairs(stateKinds) do
    local default, set = columns[3 + 2 * k], columns[4 + 2 * k]
    if not (default and set) then return check(false, kind[1] .. ": both columns read") end
    default, set = lit_colours(default), lit_colours(set)
    check(next(default) and not default["0,255,0"], kind[1] .. " draws with its default state")
    local seen = {}
    for colour in pairs(set) do seen[#seen + 1] = colour end
    check(set["0,255,0"] and #seen == 1, kind[1] .. " draws with the state set on it: " .. table.concat(seen, " "))
  end
end)
