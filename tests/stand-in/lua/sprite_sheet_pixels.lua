-- What sprites of sheet frames draw, read back from the frames (luarun --frames 9), against what
-- the frames mean: random trimmed and rotated frames of a sheet (formats 2 and 3) over a texture
-- whose every texel has its own colour, shown under random flips by sprites of the scene and by
-- sprites of a batch (some of them children of other batched sprites), one to a cell of the view.
-- Every pixel of each sprite's content box must show the texel the frame puts there, or nothing
-- where the frame was trimmed. In the fifth column three batched sprites lie on one another: the
-- one on top is the last in the batch's order after z changes, removals and re-adds.

local t = require("harness")
local zlib = require("zlib")

local W, H, CELL = 250, 200, 50
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

-- The texture: 64 x 32 texels, the one at (x, y) (y from the top row) of colour (4x + 2, 8y + 4, 100).
local TW, TH = 64, 32
local function texel(x, y) return { 4 * x + 2, 8 * y + 4, 100 } end

local function be32(n)
  return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end
local rows = {}
for y = 0, TH - 1 do
  local row = { "\0" }
  for x = 0, TW - 1 do row[#row + 1] = string.char(unpack(texel(x, y))) end
  rows[#rows + 1] = table.concat(row)
end
local path = os.tmpname() .. ".png"
local file = assert(io.open(path, "wb"))
file:write("\137PNG\r\n\26\n" .. chunk("IHDR", be32(TW) .. be32(TH) .. "\8\2\0\0\0") ..
           chunk("IDAT", zlib.deflate()(table.concat(rows), "finish")) .. chunk("IEND", ""))
file:close()
local texture = director:getTextureCache():addImage(path)
t.check(texture ~= nil, "the texture loads")

-- ---- the sheet: frames whose quads start on whole pixels in every flip

math.randomseed(228)
local function int(lo, hi) return math.random(lo, hi) end
local entries2, entries3, frames = {}, {}, {}
for i = 1, 16 do
  local w, h, rotated = int(1, 20), int(1, 14), math.random() < 0.5
  local x = int(0, TW - (rotated and h or w))
  local y = int(0, TH - (rotated and w or h))
  local padx, pady = int(0, 9), int(0, 9)
  -- Offsets of a half where the padding is odd: the quad's corner stays whole either way.
  local ox = int(-math.floor(padx / 2), math.floor(padx / 2)) + (padx % 2 == 1 and (math.random() < 0.5 and 0.5 or -0.5) or 0)
  local oy = int(-math.floor(pady / 2), math.floor(pady / 2)) + (pady % 2 == 1 and (math.random() < 0.5 and 0.5 or -0.5) or 0)
  local name = "px" .. i
  local f = { x = x, y = y, w = w, h = h, rotated = rotated, ox = ox, oy = oy, ow = w + padx, oh = h + pady }
  frames[i] = f
  if i % 2 == 0 then
    entries2[#entries2 + 1] = string.format(
      "<key>%s</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string><key>offset</key><string>{%s,%s}</string>" ..
      "<key>rotated</key><%s/><key>sourceSize</key><string>{%d,%d}</string></dict>",
      name, x, y, w, h, ox, oy, tostring(rotated), f.ow, f.oh)
  else
    entries3[#entries3 + 1] = string.format(
      "<key>%s</key><dict><key>spriteSize</key><string>{%d,%d}</string><key>spriteOffset</key><string>{%s,%s}</string>" ..
      "<key>spriteSourceSize</key><string>{%d,%d}</string><key>textureRect</key><string>{{%d,%d},{%d,%d}}</string>" ..
      "<key>textureRotated</key><%s/></dict>",
      name, w, h, ox, oy, f.ow, f.oh, x, y, rotated and h or w, rotated and w or h, tostring(rotated))
  end
end
local function sheet(format, entries)
  return '<?xml version="1.0"?><plist version="1.0"><dict><key>frames</key><dict>' .. table.concat(entries) ..
         "</dict><key>metadata</key><dict><key>format</key><integer>" .. format .. "</integer></dict></dict></plist>"
end
local cache = cc.SpriteFrameCache:getInstance()
cache:addSpriteFramesWithFileContent(sheet(2, entries2), texture)
cache:addSpriteFramesWithFileContent(sheet(3, entries3), texture)

-- The colour the frame shows at pixel (i, j) of the content box (from its lower left), flipped.
local function expected(f, fx, fy, i, j)
  local x1 = (fx and -f.ox or f.ox) + (f.ow - f.w) / 2
  local y1 = (fy and -f.oy or f.oy) + (f.oh - f.h) / 2
  local u, v = i - x1, j - y1
  if u < 0 or v < 0 or u >= f.w or v >= f.h then return { 0, 0, 0 } end
  if fx then u = f.w - 1 - u end
  if fy then v = f.h - 1 - v end
  -- Unrotated, the sprite's up runs up the texture; rotated, its x runs down the texture and its
  -- y runs right.
  if f.rotated then return texel(f.x + v, f.y + u) end
  return texel(f.x + u, f.y + f.h - 1 - v)
end

-- ---- the sprites, one to a cell

local scene = cc.Scene:create()
local batch = cc.SpriteBatchNode:createWithTexture(texture)
scene:addChild(batch)
local placed, batched = {}, {}
for i, f in ipairs(frames) do
  local cx, cy = ((i - 1) % 4) * CELL + 4, math.floor((i - 1) / 4) * CELL + 4
  local sprite
  if i % 3 == 0 then
    sprite = cc.Sprite:createWithTexture(texture)
    sprite:setSpriteFrame("px" .. i)
  else
    sprite = cc.Sprite:createWithSpriteFrameName("px" .. i)
  end
  local fx, fy = math.random() < 0.5, math.random() < 0.5
  sprite:setFlippedX(fx)
  sprite:setFlippedY(fy)
  -- At any anchor, the content box's lower left at the cell's corner.
  local ax, ay = ({ 0, 0.25, 0.5, 1 })[int(1, 4)], ({ 0, 0.5, 0.75, 1 })[int(1, 4)]
  if i % 4 ~= 1 then sprite:setAnchorPoint({ x = ax, y = ay }) else ax, ay = 0.5, 0.5 end
  local parent = scene
  local px, py = 0, 0
  if i % 2 == 0 then
    parent = batch
    -- Every third batched sprite hangs under the one batched before it.
    if #batched > 0 and #batched % 3 == 2 then
      local up = batched[#batched]
      parent, px, py = up.sprite, up.cx, up.cy
    end
  end
  sprite:setPosition(cx - px + f.ow * ax, cy - py + f.oh * ay)
  parent:addChild(sprite)
  local entry = { sprite = sprite, frame = f, fx = fx, fy = fy, cx = cx, cy = cy, batched = parent ~= scene }
  placed[#placed + 1] = entry
  if i % 2 == 0 then batched[#batched + 1] = entry end
end
-- Three batched sprites on one spot (anchored at their centres), each showing one texel's colour.
local stack, shots = {}, nil
for i = 1, 3 do
  local sprite = cc.Sprite:createWithTexture(texture, { x = 10 * i, y = 5 * i, width = 1, height = 1 })
  sprite:setScale(6)
  sprite:setPosition(225, 25)
  batch:addChild(sprite)
  stack[i] = sprite
end
-- The sprite on top in the frame drawn after each step, and the change each step makes.
local STACK_STEPS = {
  { top = 3, change = function() stack[1]:setLocalZOrder(2); stack[2]:setLocalZOrder(1) end },
  { top = 1, change = function() stack[1]:setLocalZOrder(-1); stack[3]:setLocalZOrder(3); stack[2]:setLocalZOrder(3) end },
  { top = 2, change = function() stack[2]:retain(); stack[2]:removeFromParent() end },
  { top = 3, change = function() batch:addChild(stack[2], 3); stack[2]:release() end },
  { top = 2, change = function() stack[3]:setVisible(false); stack[2]:setVisible(false) end },
  { top = 1 },
}
local function stack_check(step)
  local shot, want = shots.last, texel(10 * STACK_STEPS[step].top, 5 * STACK_STEPS[step].top)
  local k = (25 * W + 225) * 4
  t.later(t.same({ shot[k + 1], shot[k + 2], shot[k + 3] }, want, 2),
          string.format("stack step %d: got %d,%d,%d, want sprite %d on top", step, shot[k + 1], shot[k + 2],
                        shot[k + 3], STACK_STEPS[step].top))
  if STACK_STEPS[step].change then STACK_STEPS[step].change() end
end

shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

t.at_frames({
  [4] = function() stack_check(2) end,
  [5] = function() stack_check(3) end,
  [6] = function() stack_check(4) end,
  [7] = function() stack_check(5) end,
  [8] = function()
    stack_check(6)
    t.done()
  end,
  [3] = function()
    stack_check(1)
    local shot = shots.last
    t.check(shot ~= nil, "a frame was read")
    for n, p in ipairs(placed) do
      local f, wrong = p.frame, 0
      local first
      for j = 0, f.oh - 1 do
        for i = 0, f.ow - 1 do
          local k = ((p.cy + j) * W + p.cx + i) * 4
          local want = expected(f, p.fx, p.fy, i, j)
          local got = { shot[k + 1], shot[k + 2], shot[k + 3] }
          if not t.same(got, want, 2) then
            wrong = wrong + 1
            first = first or string.format("(%d,%d) got %d,%d,%d want %d,%d,%d", i, j, got[1], got[2], got[3],
                                            want[1], want[2], want[3])
          end
        end
      end
      t.later(wrong == 0, string.format("sprite %d (%s, rotated %s, flips %s %s): %d pixels wrong, first %s", n,
                                        p.batched and "batched" or "alone", tostring(f.rotated), tostring(p.fx),
                                        tostring(p.fy), wrong, tostring(first)))
    end
  end,
})
