-- Cameras against a model of what each draws, over seeded frames (luarun --frames 32): layers of
-- random camera masks, and beside the scene's default camera up to three orthographic cameras of
-- random flags and depths over the window, added and removed every other frame. Each camera
-- draws, in the order of its depth, the layers whose mask holds its flag, over what the cameras
-- before it drew; a probe node of every mask records the visiting camera each time it is drawn.

local t = require("harness")
local seeded = require("seeded")
local check = t.later

local W, H = 48, 24
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
local rnd = seeded.generator(4105)

local palette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 255, 0, 255 }, { 255, 255, 255 } }
local FLAGS = { 1, 2, 4, 8 }

-- Layers on whole pixels; their masks change each time the cameras do.
local layers = {}
for i = 1, 6 do
  local c = palette[rnd.int(1, #palette)]
  local l = { colour = c, x = rnd.int(0, 36), y = rnd.int(0, 16), w = rnd.int(4, 14), h = rnd.int(3, 10) }
  l.node = cc.LayerColor:create({ r = c[1], g = c[2], b = c[3], a = 255 }, l.w, l.h)
  l.node:setPosition(l.x, l.y)
  scene:addChild(l.node)
  layers[i] = l
end

-- The probe, seen by every camera: the flag of the visiting camera each time it is drawn.
local visits = {}
local probe = cc.GLNode:create()
probe:setCameraMask(0xFFFF)
probe:registerScriptDrawHandler(function()
  local camera = cc.Camera:getVisitingCamera()
  visits[#visits + 1] = camera and camera:getCameraFlag() or "none"
end)
scene:addChild(probe)
-- The reader, seen by every camera too: what it reads last is the frame after the last camera.
local shots = {}
local reader = cc.GLNode:create()
reader:setCameraMask(0xFFFF)
reader:registerScriptDrawHandler(function() shots.last = gl.readPixels(0, 0, W, H, 0x1908, 0x1401, W * H * 4) end)
scene:addChild(reader)

local cameras = {} -- { node, flag, depth }
local function shuffle_cameras()
  for _, c in ipairs(cameras) do
    if rnd.chance(0.5) then c.node:removeFromParent() c.gone = true end
  end
  local kept = {}
  for _, c in ipairs(cameras) do if not c.gone then kept[#kept + 1] = c end end
  cameras = kept
  local used = { [0] = true }
  for _, c in ipairs(cameras) do used[c.depth] = true end
  for _ = #cameras + 1, rnd.int(#cameras, 3) do
    local depth
    repeat depth = rnd.int(-3, 3) until not used[depth]
    used[depth] = true
    local flag = FLAGS[rnd.int(2, 4)]
    local node = cc.Camera:createOrthographic(W, H, 1, 1000)
    node:setPosition3D({ x = 0, y = 0, z = 100 })
    node:setCameraFlag(flag)
    node:setDepth(depth)
    scene:addChild(node)
    cameras[#cameras + 1] = { node = node, flag = flag, depth = depth }
  end
  for _, l in ipairs(layers) do
    l.mask = rnd.int(0, 15)
    l.node:setCameraMask(l.mask)
  end
end

-- The model: the cameras in depth order, each drawing its layers in the scene's order.
local function model()
  local order = { { flag = 1, depth = 0 } }
  for _, c in ipairs(cameras) do order[#order + 1] = c end
  table.sort(order, function(a, b) return a.depth < b.depth end)
  local pixels, flags = {}, {}
  for _, c in ipairs(order) do
    flags[#flags + 1] = c.flag
    for _, l in ipairs(layers) do
      if l.mask % (2 * c.flag) >= c.flag then
        for y = l.y, math.min(H, l.y + l.h) - 1 do
          for x = l.x, math.min(W, l.x + l.w) - 1 do pixels[y * W + x] = l.colour end
        end
      end
    end
  end
  return pixels, flags
end

local expected_pixels, expected_flags
t.every_frame(function(frame)
  if frame >= 3 and frame % 2 == 1 then
    local bad, first = t.shot_differences(shots.last, W,
      function(x, y) return expected_pixels[y * W + x] or { 0, 0, 0 } end, 0, 0, W, H)
    check(bad == 0, string.format("frame %d: %d pixels differ from the model, first %s", frame, bad, tostring(first)))
    check(table.concat(visits, " ") == table.concat(expected_flags, " "),
          string.format("frame %d: visiting cameras %s, the model %s", frame, table.concat(visits, " "), table.concat(expected_flags, " ")))
    check(cc.Camera:getVisitingCamera() == nil, "no visiting camera outside drawing")
    check(cc.Camera:getDefaultCamera() == scene:getDefaultCamera(), "the default camera is the scene's")
  end
  if frame >= 29 then t.done() return end
  if frame % 2 == 0 then
    shuffle_cameras()
    expected_pixels, expected_flags = model()
  end
  visits = {}
end)

director:runWithScene(scene)
