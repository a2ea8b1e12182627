-- Which cameras draw which nodes, and in what order (run with luarun --frames 40), against a model:
-- the scene's cameras draw one after another by depth, cameras of equal depth in the order they
-- entered the scene (the default camera first), and a camera draws a node only when its flag
-- shares a bit with the node's camera mask. Each frame is one seeded round of cameras and nodes.

local t = require("harness")
local seeded = require("seeded")

local g = seeded.generator(2026)
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local default = scene:getDefaultCamera()

local ROUNDS = 36
local log, placed, expected = {}, {}, nil

-- A round: up to five cameras of random depth and flag, and six drawing nodes of random masks.
local function build()
  for _, n in ipairs(placed) do n:removeFromParent() end
  placed, log = {}, {}
  local cameras = { { camera = default, depth = 0, flag = 1, entered = 0 } }
  for i = 1, g.int(0, 5) do
    local camera = cc.Camera:createOrthographic(100, 100, -10, 10)
    local depth, flag = g.int(-3, 3), g.pick({ 1, 2, 4, 8, 3, 6 })
    camera:setDepth(depth)
    camera:setCameraFlag(flag)
    scene:addChild(camera)
    placed[#placed + 1] = camera
    cameras[#cameras + 1] = { camera = camera, depth = depth, flag = flag, entered = i }
  end
  local nodes = {}
  for i = 1, 6 do
    local node = cc.GLNode:create()
    local mask = g.int(1, 15)
    node:setCameraMask(mask)
    node:registerScriptDrawHandler(function()
      log[#log + 1] = { node = i, camera = cc.Camera:getVisitingCamera() }
    end)
    scene:addChild(node)
    placed[#placed + 1] = node
    nodes[i] = mask
  end
  table.sort(cameras, function(a, b)
    return a.depth < b.depth or (a.depth == b.depth and a.entered < b.entered)
  end)
  expected = {}
  for _, c in ipairs(cameras) do
    for i, mask in ipairs(nodes) do
      if bit.band(c.flag, mask) ~= 0 then
        expected[#expected + 1] = { node = i, camera = c.camera }
      end
    end
  end
end

local round = 0
t.every_frame(function()
  local judged = expected
  expected = nil
  if judged then
    t.equal(#log, #judged, "round " .. round .. ": draws")
    for k, want in ipairs(judged) do
      local got = log[k]
      t.check(got.node == want.node and got.camera == want.camera,
              "round " .. round .. ": draw " .. k .. " is not node " .. want.node .. " by its camera")
    end
  end
  round = round + 1
  if round > ROUNDS then return t.done() end
  build()
end)
