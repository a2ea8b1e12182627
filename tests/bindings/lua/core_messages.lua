-- Every generated function of the core classes called with a count it never accepts: the error
-- names the class's Lua type and the engine method (the renamed keys and the joined chains name
-- the engine's), and its line ending tells the kind of function the golden table lists: a member
-- or a constructor "... \n", a static function "...\n " (or nothing after the count for a static
-- overload chain). So a function bound as the wrong kind, under the wrong class or engine name,
-- shows here. The keys the hand-written layer stores are its own and are skipped.

local t = require("harness")
local golden = dofile("lua/core_golden.lua")
local manual = dofile("../../bindings/core/manual_keys.lua").keys
local registry = debug.getregistry()

-- One object for each class whose members are checked: the first sample whose type is the class
-- or derives from it. A grid size, a scene and an action for the samples that need them.
local grid, scene = { width = 2, height = 2 }, cc.Scene:create()
local function move() return cc.MoveBy:create(1, { x = 1, y = 1 }) end
local function frame() return cc.SpriteFrame:create("none.png", { x = 0, y = 0, width = 1, height = 1 }) end
local makers = {
  function() return cc.Sprite:create() end,
  function() return cc.Label:create() end,
  function() return cc.LabelAtlas:_create() end,
  function() return cc.LayerGradient:create() end,
  function() return cc.LayerMultiplex:create(cc.Layer:create()) end,
  function() return cc.ClippingNode:create() end,
  function() return cc.ClippingRectangleNode:create() end,
  function() return cc.NodeGrid:create() end,
  function() return cc.Camera:create() end,
  function() return cc.SpotLight:create({ x = 0, y = 0, z = -1 }, { x = 0, y = 0, z = 0 }, { r = 1, g = 1, b = 1 }, 0.5, 0.8, 10) end,
  function() return cc.DirectionLight:create({ x = 0, y = 0, z = -1 }, { r = 1, g = 1, b = 1 }) end,
  function() return cc.PointLight:create({ x = 0, y = 0, z = -1 }, { r = 1, g = 1, b = 1 }, 3) end,
  function() return cc.RenderTexture:new() end,
  function() return cc.DrawNode:create() end,
  function() return cc.ProgressTimer:create(cc.Sprite:create()) end,
  function() return cc.ParallaxNode:create() end,
  function() return cc.Component:create() end,
  function() return cc.ProtectedNode:create() end,
  function() return cc.MotionStreak:create(1, 1, 10, { r = 1, g = 1, b = 1 }, cc.Texture2D:new()) end,
  function() return cc.TileMapAtlas:new() end,
  function() return cc.TMXTilesetInfo:new() end,
  function() return cc.TMXLayerInfo:new() end,
  function() return cc.TMXObjectGroup:new() end,
  function() return cc.TMXLayer:new() end,
  function() return cc.TMXMapInfo:new() end,
  function() return cc.TMXTiledMap:create("text/fixtures/field.tmx") end,
  function() return cc.ParticleSystemQuad:create() end,
  function() return cc.ParticleBatchNode:createWithTexture(cc.Texture2D:new()) end,
  function() return cc.SpriteBatchNode:createWithTexture(cc.Texture2D:new()) end,
  function() return cc.Texture2D:new() end,
  function() return cc.TextureCache:new() end,
  function() return cc.Image:new() end,
  function() return frame() end,
  function() return cc.SpriteFrameCache:getInstance() end,
  function() return cc.Animation:create() end,
  function() return cc.AnimationFrame:create(frame(), 1, {}) end,
  function() return cc.AnimationCache:new() end,
  function() return cc.GLProgram:new() end,
  function() return cc.GLProgramCache:new() end,
  function() return cc.GLProgramState:create(cc.GLProgram:new()) end,
  function() return cc.MenuItemImage:create() end,
  function() return cc.MenuItemLabel:create(cc.Label:create()) end,
  function() return cc.MenuItemFont:create("x") end,
  function() return cc.MenuItemToggle:create(cc.MenuItemFont:create("x")) end,
  function() return cc.Menu:create() end,
  function() return cc.ActionCamera:new() end,
  function() return cc.OrbitCamera:create(1, 1, 1, 1, 1, 1, 1) end,
  function() return cc.ActionManager:new() end,
  function() return cc.EaseElasticIn:create(move()) end,
  function() return cc.EaseIn:create(move(), 2) end,
  function() return cc.EaseBezierAction:create(move()) end,
  function() return cc.Repeat:create(move(), 2) end,
  function() return cc.RepeatForever:create(move()) end,
  function() return cc.Speed:create(move(), 1) end,
  function() return cc.Follow:create(cc.Node:create()) end,
  function() return cc.TargetedAction:create(cc.Node:create(), move()) end,
  function() return cc.Animate:create(cc.Animation:create()) end,
  function() return cc.ActionTween:create(1, "x", 0, 1) end,
  function() return cc.CatmullRomTo:create(1, { { x = 0, y = 0 }, { x = 1, y = 1 } }) end,
  function() return cc.CatmullRomBy:create(1, { { x = 0, y = 0 }, { x = 1, y = 1 } }) end,
  function() return cc.CallFunc:create(function() end) end,
  function() return cc.FadeIn:create(1) end,
  function() return cc.FadeOut:create(1) end,
  function() return cc.Twirl:create(1, grid, { x = 0, y = 0 }, 1, 1) end,
  function() return cc.Ripple3D:create(1, grid, { x = 0, y = 0 }, 1, 1, 1) end,
  function() return cc.Lens3D:create(1, grid, { x = 0, y = 0 }, 1) end,
  function() return cc.Liquid:create(1, grid, 1, 1) end,
  function() return cc.Waves:create(1, grid, 1, 1, true, true) end,
  function() return cc.Waves3D:create(1, grid, 1, 1) end,
  function() return cc.JumpTiles3D:create(1, grid, 1, 1) end,
  function() return cc.WavesTiles3D:create(1, grid, 1, 1) end,
  function() return cc.FlipY3D:create(1) end,
  function() return cc.FadeOutBLTiles:create(1, grid) end,
  function() return cc.TurnOffTiles:create(1, grid) end,
  function() return cc.ShuffleTiles:create(1, grid, 1) end,
  function() return cc.Grid3D:new() end,
  function() return cc.TiledGrid3D:new() end,
  function() return cc.TransitionPageTurn:create(1, scene, false) end,
  function() return cc.TransitionMoveInL:create(1, scene) end,
  function() return cc.TransitionSlideInL:create(1, scene) end,
  function() return cc.TransitionSplitCols:create(1, scene) end,
  function() return cc.TransitionFadeTR:create(1, scene) end,
  function() return cc.TransitionShrinkGrow:create(1, scene) end,
  function() return cc.TransitionTurnOffTiles:create(1, scene) end,
  function() return cc.EventDispatcher:new() end,
  function() return cc.EventCustom:new("x") end,
  function() return cc.EventMouse:new(0) end,
  function() return cc.EventTouch:new() end,
  function() return cc.EventListenerTouchOneByOne:create() end,
  function() return cc.Touch:new() end,
  function() return cc.Scheduler:new() end,
  function() return cc.Director:getInstance() end,
  function() return cc.Director:getInstance():getOpenGLView() end,
  function() return cc.Director:getInstance():getConsole() end,
  function() return cc.FileUtils:getInstance() end,
  function() return cc.UserDefault:getInstance() end,
  function() return cc.Application:getInstance() end,
  function() return cc.AsyncTaskPool:getInstance() end,
}
local samples = {}
for i, make in ipairs(makers) do
  local ok, object = pcall(make)
  t.check(ok and object ~= nil, "sample " .. i .. " was not made: " .. tostring(object))
  samples[#samples + 1] = object
end
-- The ease scene's member reaches the interface through the object's dynamic type.
local explicit = { TransitionEaseScene = cc.TransitionMoveInL:create(1, scene) }
-- No script reaches an object of these classes.
local unreachable = { Timer = true }

local function derives(object, metatable)
  local mt = getmetatable(object)
  while mt do
    if mt == metatable then return true end
    mt = getmetatable(mt)
  end
  return false
end

local function sample_of(name)
  if explicit[name] then return explicit[name] end
  for _, object in ipairs(samples) do
    if derives(object, registry["cc." .. name]) then return object end
  end
end

local wrong, checked = {}, 0
for _, row in ipairs(golden) do
  local name, functions = row[1], row[3]
  local own = {}
  for _, key in ipairs(manual[name] or {}) do own[key] = true end
  local cls, object = cc[name], nil
  for _, fn in ipairs(functions) do
    local key = fn[1]
    if not own[key] and not (unreachable[name] and not (fn.s or fn.c)) then
      local engine = fn.engine or fn.reports or (fn.c and name) or key
      local head = "cc." .. name .. ":" .. engine .. " has wrong number of arguments: 9, was expecting %d+"
      local self, endings = cls, { "\n $", "$" }
      if not (fn.s or fn.c) then
        object = object or sample_of(name)
        t.check(object ~= nil, "no sample object of cc." .. name)
        self, endings = object, { " \n$" }
      elseif fn.c then
        endings = { " \n$" }
      end
      local ok, err = pcall(rawget(getmetatable(cls), key), self, 1, 2, 3, 4, 5, 6, 7, 8, 9)
      local matched = false
      for _, ending in ipairs(endings) do
        matched = matched or (not ok and tostring(err):match("^" .. head .. ending) ~= nil)
      end
      if not matched then wrong[#wrong + 1] = string.format("cc.%s.%s: %q", name, key, tostring(err)) end
      checked = checked + 1
    end
  end
end
t.check(#wrong == 0, #wrong .. " function(s) answer another text:\n" .. table.concat(wrong, "\n"))
t.check(checked > 1300, "only " .. checked .. " functions checked")
