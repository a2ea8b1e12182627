-- What flipped tiles show, read back from the frames (luarun --frames 4), against the flips a map
-- file means: the diagonal flip swaps the tile's axes, then the horizontal and vertical flips
-- mirror it. The tileset is one 16 x 16 tile of four coloured quarters (written here as a PNG); a
-- "cc" map at the bottom of the view and a "ccexp" map above it hold that tile with each of the
-- eight flag combinations in their first row, drawn by the layer, and in their second row, drawn
-- by the tile sprites (getTileAt).

local t = require("harness")
local zlib = require("zlib")
local GL_RGBA, GL_UNSIGNED_BYTE = 0x1908, 0x1401

local director = cc.Director:getInstance()
if not t.gl_view(128, 64) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

-- The quarters, left to right and top to bottom in the image.
local QUARTERS = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 255 } }

local function be32(n)
  return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
end
local function chunk(kind, data)
  return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data))
end
local function png(size)
  local rows = {}
  for y = 0, size - 1 do
    local row = { "\0" }
    for x = 0, size - 1 do
      local q = QUARTERS[(y < size / 2 and 1 or 3) + (x < size / 2 and 0 or 1)]
      row[#row + 1] = string.char(q[1], q[2], q[3])
    end
    rows[#rows + 1] = table.concat(row)
  end
  return "\137PNG\r\n\26\n" .. chunk("IHDR", be32(size) .. be32(size) .. "\8\2\0\0\0") ..
         chunk("IDAT", zlib.deflate()(table.concat(rows), "finish")) .. chunk("IEND", "")
end

local folder = os.tmpname():match("^(.*)/[^/]*$")
local file = assert(io.open(folder .. "/quarters.png", "wb"))
file:write(png(16))
file:close()

local H, V, D = 0x80000000, 0x40000000, 0x20000000
local FLAGS = { 0, H, V, H + V, D, D + H, D + V, D + H + V }
local ids = {}
for i, f in ipairs(FLAGS) do ids[i] = string.format("%.0f", 1 + f) end
local row = table.concat(ids, ",")
local text = '<map orientation="orthogonal" width="8" height="2" tilewidth="16" tileheight="16">' ..
             '<tileset firstgid="1" tilewidth="16" tileheight="16"><image source="quarters.png"/></tileset>' ..
             '<layer name="flips"><data encoding="csv">' .. row .. "," .. row .. "</data></layer></map>"

local core = cc.TMXTiledMap:createWithXML(text, folder)
local fast = ccexp.TMXTiledMap:createWithXML(text, folder)
t.check(core and fast, "both maps load")
fast:setPosition(0, 32)
local layers = { { "cc", core:getLayer("flips"), 0 }, { "ccexp", fast:getLayer("flips"), 32 } }
for _, l in ipairs(layers) do
  for x = 0, 7 do t.check(l[2]:getTileAt({ x = x, y = 1 }) ~= nil, l[1] .. ": a tile sprite") end
end
local scene = cc.Scene:create()
scene:addChild(core)
scene:addChild(fast)
director:runWithScene(scene)

-- The quarter of the image shown at quarter (c, r) of a tile's place (r = 0 the top), by the
-- flags: undo the vertical, then the horizontal flip, then the swap of the axes.
local function shown(flags, c, r)
  if flags % (2 * V) >= V then r = 1 - r end
  if flags >= H then c = 1 - c end
  if flags % (2 * D) >= D then c, r = r, c end
  return QUARTERS[r * 2 + c + 1]
end

-- Every quarter of every tile, where the layer places the tile.
local function check_tiles()
  for _, l in ipairs(layers) do
    local layer = l[2]
    for y = 0, 1 do
      for x = 0, 7 do
        local at = layer:getPositionAt({ x = x, y = y })
        for r = 0, 1 do
          for c = 0, 1 do
            local px, py = at.x + c * 8 + 4, l[3] + at.y + 16 - (r * 8 + 4)
            local got = gl.readPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4)
            local want = shown(FLAGS[x + 1], c, r)
            t.check(got[1] == want[1] and got[2] == want[2] and got[3] == want[3],
                    string.format("%s: tile (%d, %d) flags %x, quarter (%d, %d) shows %d,%d,%d, expected %d,%d,%d",
                                  l[1], x, y, FLAGS[x + 1], c, r, got[1], got[2], got[3], want[1], want[2], want[3]))
          end
        end
      end
    end
  end
end

t.at_frames({
  [3] = function()
    check_tiles()
    t.done()
  end,
})
