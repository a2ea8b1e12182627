-- The blend entries by pixels on the classes the layer, draw-node and sprite test leaves out:
-- sprites in a batch node, an atlas node, particles (alone and in a particle batch), a motion
-- streak and a TTF label (which takes the batch node's entry). Each row is one class drawn over
-- green, each column one way of setting its blend function: none, two numbers (the entry's
-- form, numeric strings too, a failed read changing nothing) or a table (the generated form).
-- Every pixel checked is the one the GL blend equation gives for the class's source colour and
-- the factors the node reports. Then a screen capture of that frame, decoded here, must hold
-- exactly the pixels the frame shows.
local t = require("harness")
local zlib = require("zlib")

local CELL, COLUMNS, ROWS = 24, 8, 6
local W, H = CELL * COLUMNS, CELL * ROWS
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 1, b = 0, a = 1 })
local scene = cc.Scene:create()
local HALF_RED, WHITE = "fixtures/half_red.png", "fixtures/white.png"
local FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local textures = director:getTextureCache()

local ZERO, ONE, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, DST_COLOR = 0, 1, 0x0302, 0x0303, 0x0306
local BACKGROUND = { 0, 1, 0 }

-- The columns: how the blend function is set, and the factors it must then report (nil: the
-- class's own default, read before).
local columns = {
  {},
  { numbers = { ONE, ZERO }, want = { ONE, ZERO } },
  { numbers = { ZERO, ONE }, want = { ZERO, ONE } },
  { numbers = { SRC_ALPHA, ONE }, want = { SRC_ALPHA, ONE } },
  { table = { src = DST_COLOR, dst = ZERO }, want = { DST_COLOR, ZERO } },
  { numbers = { "x", ONE } }, -- a failed read: the default stays
  { numbers = { "1", tostring(ONE_MINUS_SRC_ALPHA) }, want = { ONE, ONE_MINUS_SRC_ALPHA } },
  { unmodified = true }, -- the default factors; an emitter told its colours carry no alpha
}

-- One particle that stays: its colour red at half alpha, 16 pixels wide, at (x, y).
local function particle(x, y)
  local p = cc.ParticleSystemQuad:createWithTotalParticles(1)
  p:setTexture(textures:addImage(WHITE))
  p:setDuration(-1):setEmissionRate(1000):setLife(1000):setLifeVar(0):setSpeed(0):setSpeedVar(0)
  p:setStartSize(16):setStartSizeVar(0):setEndSize(16):setEndSizeVar(0):setAngleVar(0)
  local red, none = { r = 1, g = 0, b = 0, a = 0.5 }, { r = 0, g = 0, b = 0, a = 0 }
  p:setStartColor(red):setStartColorVar(none):setEndColor(red):setEndColorVar(none)
  p:setPosVar({ x = 0, y = 0 }):setGravity({ x = 0, y = 0 })
  p:setStartSpin(0):setStartSpinVar(0):setEndSpin(0):setEndSpinVar(0)
  p:setPosition(x, y)
  return p
end

-- The rows: what each draws in a cell whose lower left corner is (x, y), the node whose blend
-- function is set, and the colour its fragments leave (the half red image is premultiplied as it
-- loads). An emitter's particles carry their alpha in their colours while it blends by the
-- premultiplied default with a premultiplied texture (and a script has not said otherwise);
-- in a particle batch, while the batch's factors take the source as it is.
local HALF = 128 / 255
local PREMULTIPLIED_RED, RED_AT_HALF = { HALF, 0, 0, HALF }, { 1, 0, 0, HALF }
local streaks = {}
local rows = {
  { name = "sprite in a batch node", source = { HALF, 0, 0, HALF }, make = function(x, y)
      local batch = cc.SpriteBatchNode:create(HALF_RED)
      local sprite = cc.Sprite:createWithTexture(batch:getTexture())
      sprite:setAnchorPoint(0, 0)
      sprite:setPosition(x + 4, y + 4)
      batch:addChild(sprite)
      return batch
    end },
  { name = "atlas node", source = { HALF, 0, 0, HALF }, make = function(x, y)
      local atlas = cc.LabelAtlas:_create("0", HALF_RED, 16, 16, 48)
      atlas:setPosition(x + 4, y + 4)
      return atlas
    end },
  { name = "particle system", make = function(x, y)
      return particle(x + CELL / 2, y + CELL / 2)
    end, source_for = function(node, blend, column)
      local carries = blend[1] == ONE and blend[2] == ONE_MINUS_SRC_ALPHA and not column.unmodified
      t.later(node:isOpacityModifyRGB() == carries, string.format("particle system, factors %d %d: the emitter "
              .. "answers %s to whether its colours carry their alpha", blend[1], blend[2], tostring(not carries)))
      return carries and PREMULTIPLIED_RED or RED_AT_HALF
    end },
  { name = "particle batch node", make = function(x, y)
      local batch = cc.ParticleBatchNode:createWithTexture(textures:addImage(WHITE))
      batch:addChild(particle(x + CELL / 2, y + CELL / 2))
      return batch
    end, source_for = function(_, blend) return blend[1] == ONE and PREMULTIPLIED_RED or RED_AT_HALF end },
  { name = "motion streak", source = { 1, 0, 0, 1 }, make = function(x, y)
      -- Red on white, fading over a long time: a band drawn as it moves across the cell.
      local streak = cc.MotionStreak:create(1000, 1, 16, { r = 255, g = 0, b = 0 }, WHITE)
      streak:setPosition(x + 2, y + CELL / 2)
      streaks[#streaks + 1] = { streak, x + CELL - 2, y + CELL / 2 }
      return streak
    end },
  { name = "label", make = function(x, y)
      local label = cc.Label:createWithTTF("W", FONT, 18)
      label:setAnchorPoint(0, 0)
      label:setPosition(x + 2, y + 1)
      return label
    end },
}

-- The GL blend equation (add) on one channel: source and destination colours in [0, 1].
local function factor(f, src, dst, channel)
  if f == ZERO then return 0 end
  if f == ONE then return 1 end
  if f == SRC_ALPHA then return src[4] end
  if f == ONE_MINUS_SRC_ALPHA then return 1 - src[4] end
  if f == DST_COLOR then return dst[channel] end
  error("no factor " .. f)
end
local function blend(src, dst, sf, df)
  local out = {}
  for c = 1, 3 do
    local v = src[c] * factor(sf, src, dst, c) + dst[c] * factor(df, src, dst, c)
    out[c] = math.floor(math.min(1, math.max(0, v)) * 255 + 0.5)
  end
  return out
end

t.check(textures:addImage(WHITE):hasPremultipliedAlpha(), "an image with alpha loads premultiplied")
local blends, sources = {}, {} -- by row and column: the factors the node reports once set, the colour drawn
for r, row in ipairs(rows) do
  blends[r], sources[r] = {}, {}
  for c, column in ipairs(columns) do
    local x, y = (c - 1) * CELL, (ROWS - r) * CELL
    local node = row.make(x, y)
    local before = node:getBlendFunc()
    local what = string.format("%s, column %d", row.name, c)
    if column.numbers then
      t.equal(select("#", node:setBlendFunc(column.numbers[1], column.numbers[2])), 0,
              what .. ": the two-number form answers nothing")
    elseif column.table then
      t.check(node:setBlendFunc(column.table) == node, what .. ": the table form answers the node")
    elseif column.unmodified and tolua.type(node) == "cc.ParticleSystemQuad" then
      node:setOpacityModifyRGB(false)
    end
    local now = node:getBlendFunc()
    local want = column.want or { before.src, before.dst }
    t.check(now.src == want[1] and now.dst == want[2],
            string.format("%s: blend %d %d, expected %d %d", what, now.src, now.dst, want[1], want[2]))
    blends[r][c] = { now.src, now.dst }
    sources[r][c] = row.source_for and row.source_for(node, blends[r][c], column) or row.source
    scene:addChild(node)
  end
end

local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

local function pixel(shot, x, y)
  local i = (y * W + x) * 4
  return { shot[i + 1], shot[i + 2], shot[i + 3] }
end
local function differs(a, b, tolerance)
  for k = 1, 3 do if math.abs(a[k] - b[k]) > tolerance then return true end end
  return false
end

-- The rows of one colour: the middle of each cell must show the blend of the row's colour over
-- green by the cell's factors.
local function check_flat_rows(shot)
  for r, row in ipairs(rows) do
    if sources[r][1] then
      for c = 1, #columns do
        local x0, y0 = (c - 1) * CELL, (ROWS - r) * CELL
        local want = blend(sources[r][c], BACKGROUND, blends[r][c][1], blends[r][c][2])
        local bad, first = t.shot_differences(shot, W, function() return want end,
                                              x0 + 8, y0 + 8, x0 + 16, y0 + 16, 2)
        t.later(bad == 0, string.format("%s, column %d (blend %d %d): %d pixels differ, first %s", row.name, c,
                                        blends[r][c][1], blends[r][c][2], bad, tostring(first)))
      end
    end
  end
end

-- The label: its glyph's coverage read from the first column (drawn white with the coverage as
-- alpha, not premultiplied, by its default factors); in the other columns every covered pixel
-- must be that colour blended by the column's factors, and with no source factor the whole cell
-- stays green. (Uncovered pixels of the glyph's quad are skipped: whether a quad reaches them is
-- the font's business.)
local function check_label(shot)
  local r = #rows
  local y0 = (ROWS - r) * CELL
  local default = blends[r][1]
  t.later(default[1] == SRC_ALPHA and default[2] == ONE_MINUS_SRC_ALPHA,
          "the label's glyphs blend by their alpha: " .. default[1] .. " " .. default[2])
  local coverage, covered = {}, 0
  for y = y0, y0 + CELL - 1 do
    for x = 0, CELL - 1 do
      local p = pixel(shot, x, y)
      -- White by a over green: red and blue 255a, green 255.
      t.later(math.abs(p[1] - p[3]) <= 1 and p[2] >= 254, string.format("label pixel (%d, %d): %d %d %d", x, y, p[1], p[2], p[3]))
      local a = p[1] / 255
      coverage[(y - y0) * CELL + x] = a
      if a > 0 then covered = covered + 1 end
    end
  end
  t.later(covered > 20, "the label covers pixels: " .. covered)
  for c = 2, #columns do
    local x0 = (c - 1) * CELL
    local sf, df = blends[r][c][1], blends[r][c][2]
    local bad, first = t.shot_differences(shot, W, function(x, y)
      local a = coverage[(y - y0) * CELL + (x - x0)]
      if a == 0 and sf ~= ZERO then return nil end
      return blend({ 1, 1, 1, a }, BACKGROUND, sf, df)
    end, x0, y0, x0 + CELL, y0 + CELL, 3)
    t.later(bad == 0, string.format("label, column %d (blend %d %d): %d pixels differ, first %s", c, sf, df, bad,
                                    tostring(first)))
  end
end

-- ---- the capture: a PNG of the frame, decoded here (8-bit RGB or RGBA, any row filter)

local function be32(s, i) return ((s:byte(i) * 256 + s:byte(i + 1)) * 256 + s:byte(i + 2)) * 256 + s:byte(i + 3) end

local function decode_png(bytes)
  assert(bytes:sub(1, 8) == "\137PNG\r\n\26\n", "not a PNG")
  local at, width, height, channels, idat = 9, nil, nil, nil, {}
  while at <= #bytes do
    local length, kind = be32(bytes, at), bytes:sub(at + 4, at + 7)
    local data = bytes:sub(at + 8, at + 7 + length)
    if kind == "IHDR" then
      width, height = be32(data, 1), be32(data, 5)
      assert(data:byte(9) == 8, "8 bits per channel")
      channels = ({ [2] = 3, [6] = 4 })[data:byte(10)]
      assert(channels and data:byte(13) == 0, "RGB or RGBA, not interlaced")
    elseif kind == "IDAT" then
      idat[#idat + 1] = data
    end
    at = at + 12 + length
  end
  local raw = zlib.inflate()(table.concat(idat))
  local stride = width * channels
  local rows_out, previous = {}, {}
  for x = 1, stride do previous[x] = 0 end
  for y = 1, height do
    local base = (y - 1) * (stride + 1) + 1
    local filter, row = raw:byte(base), {}
    for x = 1, stride do
      local v = raw:byte(base + x)
      local left = x > channels and row[x - channels] or 0
      local up = previous[x]
      local upleft = x > channels and previous[x - channels] or 0
      if filter == 1 then v = v + left
      elseif filter == 2 then v = v + up
      elseif filter == 3 then v = v + math.floor((left + up) / 2)
      elseif filter == 4 then
        local p = left + up - upleft
        local pa, pb, pc = math.abs(p - left), math.abs(p - up), math.abs(p - upleft)
        v = v + ((pa <= pb and pa <= pc) and left or (pb <= pc and up or upleft))
      end
      row[x] = v % 256
    end
    rows_out[y] = row
    previous = row
  end
  return { width = width, height = height, channels = channels, rows = rows_out }
end

local capture_path = os.tmpname() .. ".png"
local captured = {}
local capture_frame

t.at_frames({
  [2] = function()
    for _, s in ipairs(streaks) do s[1]:setPosition(s[2], s[3]) end
  end,
  [4] = function()
    capture_frame = t.frame()
    cc.utils:captureScreen(function(...) captured[#captured + 1] = { n = select("#", ...), ... } end, capture_path)
  end,
  [6] = function()
    local shot = shots[capture_frame]
    check_flat_rows(shot)
    check_label(shot)
    -- The capture's handler ran once, with success and the path; the file holds the frame.
    t.later(#captured == 1 and captured[1].n == 2 and captured[1][1] == true and captured[1][2] == capture_path,
            "capture handler calls: " .. t.describe(captured))
    local file = io.open(capture_path, "rb")
    t.later(file ~= nil, "the capture was written")
    if file then
      local image = decode_png(file:read("*a"))
      file:close()
      os.remove(capture_path)
      t.later(image.width == W and image.height == H, string.format("capture %dx%d", image.width, image.height))
      -- Top row first in the file, bottom row first in the frame read.
      local bad, first = t.shot_differences(shot, W, function(x, y)
        local row = image.rows[H - y]
        local k = x * image.channels
        return { row[k + 1], row[k + 2], row[k + 3] }
      end, 0, 0, W, H)
      t.later(bad == 0, string.format("the capture differs from the frame at %d pixels, first %s", bad, tostring(first)))
    end
    t.done()
  end,
})
