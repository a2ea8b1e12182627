-- The side-by-side scenes in this host: `luarun bench/love/host_scenes.lua SCENE --frames N`
-- with the scenes of main.lua (sprites moved and turned by Lua setters each frame, labels made
-- with cc.Label:createWithTTF). Prints a RESULT line.

local here = (arg and arg[0] or ""):match("^(.*)/[^/]*$") or "."
package.path = here .. "/?.lua;" .. package.path
local common = require("common")
local scene = arg[1] or "sprites"

local director = cc.Director:getInstance()
gl.getError()  -- the view's GL context is made now (it would be on the first GL use)
local root = cc.Scene:create()
local texture = cc.Director:getInstance():getTextureCache():addImage(here .. "/sprite.png")
assert(texture, "sprite.png")

local sprites = {}
if scene ~= "create" then
  for i = 0, common.sprites - 1 do
    local x, y, r = common.start(i)
    local sprite = cc.Sprite:createWithTexture(texture)
    sprite:setPosition(x, y)
    sprite:setRotation(r)
    root:addChild(sprite)
    sprites[i + 1] = {node = sprite, x = x, y = y, r = r}
  end
end
if scene == "labels" then
  for i = 0, common.labels - 1 do
    local label = cc.Label:createWithTTF("Unit " .. i, common.font, 16)
    label:setPosition((i * 89) % 900 + 30, (i * 61) % 600 + 20)
    root:addChild(label)
  end
end
director:runWithScene(root)

local meter = common.meter()
local made = {cpu = {}, wall = {}}
local function frame()
  if scene == "create" then
    if common.warmup > 0 then common.warmup = common.warmup - 1 return end
    local c, w = common.threadMs(), common.wallMs()
    for i = 1, common.created do cc.Label:createWithTTF("Score " .. i, common.font, 24) end
    made.cpu[#made.cpu + 1] = common.threadMs() - c
    made.wall[#made.wall + 1] = common.wallMs() - w
    collectgarbage()
    if #made.cpu >= common.blocks then
      common.report("host", scene, common.median(made.cpu), common.median(made.wall))
      os.exit(0)
    end
    return
  end
  if meter.tick() then
    common.report("host", scene, meter.result())
    os.exit(0)
  end
  for _, s in ipairs(sprites) do
    s.x = (s.x + 1) % common.width
    s.r = s.r + 1.146
    s.node:setPosition(s.x, s.y)
    s.node:setRotation(s.r)
  end
end
director:getScheduler():scheduleScriptFunc(frame, 0, false)
