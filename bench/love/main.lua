-- The side-by-side scenes in LOVE 11.4: `love bench/love SCENE` with SCENE "sprites" (2,000
-- rotated moving sprites of one texture, one love.graphics.draw each), "labels" (the same with
-- 200 text objects) or "create" (1,000 text objects made in a frame). Prints a RESULT line.

local common = require("common")
local scene = arg[2] or "sprites"
local meter = common.meter()
local image, font, texts, sprites
local created = {}

function love.load()
  image = love.graphics.newImage("sprite.png")
  local file = assert(io.open(common.font, "rb"))
  local data = love.filesystem.newFileData(file:read("*a"), "face.ttf")
  file:close()
  font = love.graphics.newFont(data, scene == "create" and 24 or 16)
  sprites = {}
  for i = 0, scene == "create" and -1 or common.sprites - 1 do
    local x, y, r = common.start(i)
    sprites[i + 1] = {x = x, y = y, r = math.rad(r)}
  end
  texts = {}
  if scene == "labels" then
    for i = 0, common.labels - 1 do
      texts[#texts + 1] = {love.graphics.newText(font, "Unit " .. i), (i * 89) % 900 + 30,
                           (i * 61) % 600 + 20}
    end
  end
end

function love.update()
  if scene == "create" then
    -- One block's frames each make the labels; the clock runs around the making alone.
    if common.warmup > 0 then common.warmup = common.warmup - 1 return end
    local c, w = common.threadMs(), common.wallMs()
    for i = 1, common.created do created[i] = love.graphics.newText(font, "Score " .. i) end
    local cpu, wall = common.threadMs() - c, common.wallMs() - w
    for i = 1, common.created do created[i] = nil end
    collectgarbage()
    meter.create = meter.create or {cpu = {}, wall = {}}
    table.insert(meter.create.cpu, cpu)
    table.insert(meter.create.wall, wall)
    if #meter.create.cpu >= common.blocks then
      common.report("love", scene, common.median(meter.create.cpu), common.median(meter.create.wall))
      love.event.quit()
    end
    return
  end
  if meter.tick() then
    common.report("love", scene, meter.result())
    love.event.quit()
    return
  end
  for _, s in ipairs(sprites) do
    s.x = (s.x + 1) % common.width
    s.r = s.r + 0.02
  end
end

function love.draw()
  for _, s in ipairs(sprites) do love.graphics.draw(image, s.x, s.y, s.r, 1, 1, 16, 16) end
  for _, t in ipairs(texts) do love.graphics.draw(t[1], t[2], t[3]) end
end
