-- Buttons, check boxes, image views and loading bars drawn with seeded settings and states (run
-- with luarun --frames 82 on the GL context), compared pixel by pixel with a model of the images
-- each one shows: which image (normal, pressed or disabled; background, selected background, cross
-- and their disabled images), where and at what scale (stretched or nine-sliced to the widget's
-- size, grown by the zoom scale while pressed), which part of it (a texture rectangle, the
-- percent of a bar from its start side) and whether it is drawn in gray.
-- Every image is a 32 x 32 gradient (red 8 u across, green 8 v down) whose blue is its own code,
-- so a pixel tells which image shows and which point of it; the crosses are opaque only in their
-- middle 16 x 16, where the background shows around them. The images come from their files or
-- as frames of one sheet; some widgets are clones of the ones set up.

local t = require("harness")
local seeded = require("seeded")

local SIZE = 384
if not t.gl_view(SIZE, SIZE) then return end
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local holder = cc.Node:create() -- drawn before the reader
scene:addChild(holder)
-- The view read on the frames that are checked only (a read is a large table).
local shots, shotFrames = {}, {}
local reader = cc.GLNode:create()
reader:registerScriptDrawHandler(function()
  local frame = t.frame()
  if shotFrames[frame] then shots[frame] = gl.readPixels(0, 0, SIZE, SIZE, 0x1908, 0x1401, SIZE * SIZE * 4) end
end)
scene:addChild(reader)
local winHeight = director:getWinSize().height

local IMAGE = {}
for _, code in ipairs({ 40, 80, 120, 160, 200 }) do IMAGE[code] = ("fixtures/tint%d.png"):format(code) end
-- The same images as frames "tint40" ... of one sheet (texture kind 1).
cc.SpriteFrameCache:getInstance():addSpriteFrames("fixtures/tintsheet.plist")
local function source(g)
  if g.chance(0.35) then return 1, function(code) return ("tint%d"):format(code) end end
  return 0, function(code) return IMAGE[code] end
end
local NORMAL, PRESSED, CROSS, DISABLED, CROSS_DISABLED = 40, 80, 120, 160, 200
local HOLED = { [CROSS] = true, [CROSS_DISABLED] = true }
local TITLE = { r = 0, g = 0, b = 255 }
local SLOTS = {} -- nine widgets at a time, 128 pixels apart
for row = 0, 2 do
  for column = 0, 2 do SLOTS[#SLOTS + 1] = { 64 + 128 * column, 64 + 128 * row } end
end

local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end

-- The image point shown at x of a drawn length d when sliced across the image's 32 texels at
-- first and first + middle (in thirds when not given): the outer spans at their own size, the
-- middle stretched.
local function sliced(x, d, first, middle)
  first, middle = first or 32 / 3, middle or 32 / 3
  local last = 32 - first - middle
  if x <= first then return x end
  if x >= d - last then return 32 - (d - x) end
  return first + (x - first) * middle / (d - first - last)
end

-- Cap insets for an image, or none (thirds); the insets' middle leaves at least 2 texels on each
-- side.
local function random_caps(g)
  if g.chance(0.4) then return nil end
  local caps = { x = g.int(2, 14), y = g.int(2, 14) }
  caps.width, caps.height = g.int(4, 30 - caps.x), g.int(4, 30 - caps.y)
  return caps
end
-- The smallest length a sliced image is drawn at without its outer spans overlapping.
local function sliced_least(caps, side)
  if not caps then return 24 end
  return 32 - caps[side] + 2
end
local NO_CAPS = { x = 0, y = 0, width = 0, height = 0 }

-- A layer: an image drawn over the screen rectangle x0..x1, y0..y1; uv(dx, dt) answers the image
-- point shown dx right of its left edge and dt below its top edge.
local function layer(code, cx, cy, w, h, uv, gray)
  return { code = code, x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2, uv = uv, gray = gray }
end
-- An image filling w x h around (cx, cy): stretched, or sliced at its preferred size pw x ph and
-- scaled to w x h.
local function image_layer(code, cx, cy, w, h, scale9, pw, ph, gray, flipX, flipY, caps)
  return layer(code, cx, cy, w, h, function(dx, dt)
    if flipX then dx = w - dx end
    if flipY then dt = h - dt end
    if scale9 then
      return sliced(dx * pw / w, pw, caps and caps.x, caps and caps.width),
             sliced(dt * ph / h, ph, caps and caps.y, caps and caps.height)
    end
    return dx * 32 / w, dt * 32 / h
  end, gray)
end

-- What the model says a pixel shows: { r, g, b }, or nil where filtering blurs it (an edge of an
-- image or of a cross's opaque square).
local function model_pixel(layers, px, py)
  local x, y = px + 0.5, py + 0.5
  for i = #layers, 1, -1 do
    local l = layers[i]
    if x > l.x0 - 1.2 and x < l.x1 + 1.2 and y > l.y0 - 1.2 and y < l.y1 + 1.2 then
      if x < l.x0 + 1.2 or x > l.x1 - 1.2 or y < l.y0 + 1.2 or y > l.y1 - 1.2 then return nil end
      local u, v = l.uv(x - l.x0, l.y1 - y)
      local opaque = true
      if HOLED[l.code] then
        local function near(a) return math.abs(a - 8) < 1.5 or math.abs(a - 24) < 1.5 end
        if near(u) and v > 6 and v < 26 or near(v) and u > 6 and u < 26 then return nil end
        opaque = u > 8 and u < 24 and v > 8 and v < 24
      end
      if opaque then
        local r, g, b = clamp(8 * u, 4, 252), clamp(8 * v, 4, 252), l.code
        if l.gray then
          local grey = 0.2126 * r + 0.7152 * g + 0.0722 * b
          return { grey, grey, grey }
        end
        return { r, g, b }
      end
    end
  end
  return { 0, 0, 0 }
end

-- The cases: each makes its widget, says how to bring it to its state, and answers the model's
-- layers and its checks of properties.
local KINDS = {}

-- Runs the settings in a random order: what shows must not depend on it.
local function in_any_order(g, settings)
  for k = #settings, 2, -1 do
    local j = g.int(1, k)
    settings[k], settings[j] = settings[j], settings[k]
  end
  for _, setting in ipairs(settings) do setting() end
end

function KINDS.button(g, cx, cy)
  local c = { pressedImage = g.chance(0.5), disabledImage = g.chance(0.5), scale9 = g.chance(0.5),
              custom = g.chance(0.6), w = g.int(24, 100), h = g.int(24, 100),
              zoom = g.pick({ 0, 0.1, 0.2, -0.1 }), action = g.chance(0.5),
              state = g.pick({ "normal", "pressed", "disabled", "dim", "moved out", "moved back", "enabled again" }),
              flipX = g.chance(0.3), flipY = g.chance(0.3), caps = {}, oneCaps = g.chance(0.5),
              title = g.chance(0.5) and g.int(12, 20) }
  for _, which in ipairs({ "Normal", "Pressed", "Disabled" }) do c.caps[which] = random_caps(g) end
  if c.oneCaps then c.caps.Pressed, c.caps.Disabled = c.caps.Normal, c.caps.Normal end
  if c.scale9 then
    for _, caps in pairs(c.caps) do
      c.w, c.h = math.max(c.w, sliced_least(caps, "width")), math.max(c.h, sliced_least(caps, "height"))
    end
  end
  local kind, file = source(g)
  c.kind = kind
  local b = ccui.Button:create(file(NORMAL), c.pressedImage and file(PRESSED) or "",
                               c.disabledImage and file(DISABLED) or "", kind)
  if not c.custom then c.w, c.h = 32, 32 end
  in_any_order(g, {
    function() b:setScale9Enabled(c.scale9) end,
    function()
      if not c.custom then return end
      b:ignoreContentAdaptWithSize(false)
      b:setContentSize({ width = c.w, height = c.h })
    end,
    function() b:setZoomScale(c.zoom) end,
    function() b:setPressedActionEnabled(c.action) end,
    function()
      if c.state == "disabled" then b:setEnabled(false) end
      -- Enabled again, it looks as it did before.
      if c.state == "enabled again" then b:setEnabled(false):setEnabled(true) end
      if c.state == "dim" then b:setBright(false) end
    end,
    function() b:setFlippedX(c.flipX) end,
    function() b:setFlippedY(c.flipY) end,
    function()
      if not c.title then return end
      b:setTitleText("HH")
      b:setTitleColor(TITLE)
      b:setTitleFontSize(c.title)
    end,
    function()
      if c.oneCaps then
        if c.caps.Normal then b:setCapInsets(c.caps.Normal) end
        return
      end
      for which, caps in pairs(c.caps) do b["setCapInsets" .. which .. "Renderer"](b, caps) end
    end,
  })
  local function caps_text(caps) return caps and t.describe(caps) or "none" end
  c.describe = ("kind %d button %dx%d %s (caps %s, %s, %s), pressed image %s, disabled image %s, zoom %g, action %s, flips %s %s, title %s"):format(
    c.kind, c.w, c.h, c.scale9 and "sliced" or "stretched", caps_text(c.caps.Normal), caps_text(c.caps.Pressed),
    caps_text(c.caps.Disabled), tostring(c.pressedImage), tostring(c.disabledImage), c.zoom, tostring(c.action),
    tostring(c.flipX), tostring(c.flipY), tostring(c.title))
  function c.layers()
    local code, gray, zoom, which = NORMAL, false, 0, "Normal"
    if c.state == "pressed" or c.state == "moved back" then
      if c.pressedImage then
        code, zoom, which = PRESSED, c.action and c.zoom or 0, "Pressed"
      else
        zoom = c.zoom
      end
    elseif c.state == "disabled" or c.state == "dim" then
      if c.disabledImage then code, which = DISABLED, "Disabled" else gray = true end
    end
    -- Sliced, the image is as large as the button and scaled by 1 + zoom; stretched, it is
    -- scaled by the button's size over its own, plus the zoom.
    -- The title grows with the image: at once without a pressed image, by the pressed action
    -- with one.
    c.titleScale = 1 + zoom
    local w, h = c.w * (1 + zoom), c.h * (1 + zoom)
    if not c.scale9 then w, h = c.w + 32 * zoom, c.h + 32 * zoom end
    return { image_layer(code, cx, cy, w, h, c.scale9, c.w, c.h, gray, c.flipX, c.flipY, c.caps[which]) }
  end
  function c.rebind(w) b = w end
  function c.properties(what)
    t.close(b:getContentSize(), { width = c.w, height = c.h }, what .. ": size")
    t.close({ b:getZoomScale(), b:isScale9Enabled(), b:isBright(), b:isEnabled() },
      { c.zoom, c.scale9, c.state ~= "disabled" and c.state ~= "dim", c.state ~= "disabled" },
      what .. ": zoom, slicing, bright, enabled")
    t.close({ b:getCapInsetsNormalRenderer(), b:getCapInsetsPressedRenderer(), b:getCapInsetsDisabledRenderer() },
      { c.caps.Normal or NO_CAPS, c.caps.Pressed or NO_CAPS, c.caps.Disabled or NO_CAPS }, what .. ": cap insets")
    t.close({ b:isFlippedX(), b:isFlippedY() }, { c.flipX, c.flipY }, what .. ": flips")
  end
  -- The title, drawn in its colour over the images, centred on the button at its scale.
  function c.title_box(shot)
    if not c.title then return end
    local label = b:getTitleRenderer():getContentSize()
    local tw, th = label.width * c.titleScale, label.height * c.titleScale
    c.skip = function(x, y) return math.abs(x + 0.5 - cx) < tw / 2 + 2 and math.abs(y + 0.5 - cy) < th / 2 + 2 end
    local box = t.pixel_box(shot, SIZE, function(r, gg, bb) return bb > 200 and r < 60 and gg < 60 end,
      cx - 60, cy - 60, cx + 60, cy + 60)
    if box == "none" then return "no title drawn" end
    local bw, bh = box.x1 - box.x0 + 1, box.y1 - box.y0 + 1
    local mx, my = (box.x0 + box.x1 + 1) / 2, (box.y0 + box.y1 + 1) / 2
    if math.abs(mx - cx) > 1.5 or math.abs(my - cy) > 2 or bw > tw + 1 or bw < 0.75 * tw or bh > th + 1 then
      return ("title drawn over %d..%d x %d..%d, the model a %.1f x %.1f label at %d,%d"):format(box.x0, box.x1,
        box.y0, box.y1, tw, th, cx, cy)
    end
  end
  return b, c
end

function KINDS.check_box(g, cx, cy)
  local c = { selectedImage = g.chance(0.5), disabledImage = g.chance(0.6), disabledCross = g.chance(0.6),
              custom = g.chance(0.6), w = g.int(20, 100), h = g.int(20, 100), selected = g.chance(0.5),
              zoom = g.pick({ 0, 0.1, 0.25 }),
              state = g.pick({ "normal", "pressed", "disabled", "dim", "moved out", "moved back", "enabled again" }),
              form = g.pick({ "create", "create a pair", "loadTextures", "one by one" }), flipX = g.chance(0.3), flipY = g.chance(0.3) }
  local kind, file = source(g)
  c.kind = kind
  local files = { file(NORMAL), c.selectedImage and file(PRESSED) or "", file(CROSS),
                  c.disabledImage and file(DISABLED) or "", c.disabledCross and file(CROSS_DISABLED) or "" }
  local box
  if c.form == "create a pair" then
    -- A background and a cross only.
    c.selectedImage, c.disabledImage, c.disabledCross = false, false, false
    box = kind == 0 and g.chance(0.5) and ccui.CheckBox:create(files[1], files[3])
      or ccui.CheckBox:create(files[1], files[3], kind)
  elseif c.form == "create" then
    files[6] = kind
    box = ccui.CheckBox:create(unpack(files))
  else
    box = ccui.CheckBox:create()
    if c.form == "loadTextures" then
      files[6] = kind
      box:loadTextures(unpack(files))
    else
      -- In a random order: what shows must not depend on it.
      local loads = { "loadTextureBackGround", "loadTextureBackGroundSelected", "loadTextureFrontCross",
                      "loadTextureBackGroundDisabled", "loadTextureFrontCrossDisabled" }
      local settings = {}
      for k = 1, 5 do settings[k] = function() box[loads[k]](box, files[k], kind) end end
      in_any_order(g, settings)
    end
  end
  if not c.custom then c.w, c.h = 32, 32 end
  in_any_order(g, {
    function()
      if not c.custom then return end
      box:ignoreContentAdaptWithSize(false)
      box:setContentSize({ width = c.w, height = c.h })
    end,
    function() box:setZoomScale(c.zoom) end,
    function() box:setSelected(c.selected) end,
    function() box:setFlippedX(c.flipX) end,
    function() box:setFlippedY(c.flipY) end,
    function()
      if c.state == "disabled" then box:setEnabled(false) end
      if c.state == "enabled again" then box:setEnabled(false):setEnabled(true) end
      if c.state == "dim" then box:setBright(false) end
    end,
  })
  c.describe = ("kind %d check box %dx%d (%s), selected %s, selected image %s, disabled images %s %s, zoom %g, flips %s %s"):format(
    c.kind, c.w, c.h, c.form, tostring(c.selected), tostring(c.selectedImage), tostring(c.disabledImage),
    tostring(c.disabledCross), c.zoom, tostring(c.flipX), tostring(c.flipY))
  function c.layers()
    local back, cross, gray, zoom = NORMAL, CROSS, false, 0
    if c.state == "pressed" or c.state == "moved back" then
      if c.selectedImage then back = PRESSED else zoom = c.zoom end
    elseif c.state == "disabled" or c.state == "dim" then
      if c.disabledImage and c.disabledCross then
        back, cross = DISABLED, CROSS_DISABLED
      else
        gray = true
      end
    end
    local w, h = c.w + 32 * zoom, c.h + 32 * zoom
    local layers = { image_layer(back, cx, cy, w, h, false, 32, 32, gray, c.flipX, c.flipY) }
    if c.selected then layers[2] = image_layer(cross, cx, cy, w, h, false, 32, 32, gray, c.flipX, c.flipY) end
    return layers
  end
  function c.rebind(w) box = w end
  function c.properties(what)
    t.close(box:getContentSize(), { width = c.w, height = c.h }, what .. ": size")
    t.close({ box:isSelected(), box:getZoomScale() }, { c.selected, c.zoom }, what .. ": selected, zoom")
  end
  return box, c
end

function KINDS.image_view(g, cx, cy)
  local c = { scale9 = g.chance(0.4), custom = g.chance(0.5), w = g.int(24, 100), h = g.int(24, 100),
              flipX = g.chance(0.3), flipY = g.chance(0.3), caps = random_caps(g) }
  if c.scale9 then
    c.w, c.h = math.max(c.w, sliced_least(c.caps, "width")), math.max(c.h, sliced_least(c.caps, "height"))
  end
  local kind, file = source(g)
  c.kind = kind
  -- A texture rectangle is one of the texture's (here the file's, not the sheet's).
  if not c.scale9 and kind == 0 and g.chance(0.6) then
    c.rect = { x = g.int(0, 20), y = g.int(0, 20) }
    c.rect.width, c.rect.height = g.int(8, 32 - c.rect.x), g.int(8, 32 - c.rect.y)
  end
  local image = g.chance(0.5) and ccui.ImageView:create(file(NORMAL), kind) or ccui.ImageView:create()
  image:loadTexture(file(NORMAL), kind)
  image:setScale9Enabled(c.scale9)
  if c.rect then image:setTextureRect(c.rect) end
  local natural = c.rect and { c.rect.width, c.rect.height } or { 32, 32 }
  if not c.custom then c.w, c.h = natural[1], natural[2] end
  in_any_order(g, {
    function()
      if not c.custom then return end
      image:ignoreContentAdaptWithSize(false)
      image:setContentSize({ width = c.w, height = c.h })
    end,
    function() image:setFlippedX(c.flipX) end,
    function() image:setFlippedY(c.flipY) end,
    function() if c.caps then image:setCapInsets(c.caps) end end,
  })
  c.describe = ("kind %d image view %dx%d %s (caps %s), rect %s, flips %s %s"):format(c.kind, c.w, c.h,
    c.scale9 and "sliced" or "stretched", c.caps and t.describe(c.caps) or "none",
    c.rect and ("%d %d %d %d"):format(c.rect.x, c.rect.y, c.rect.width, c.rect.height) or "none",
    tostring(c.flipX), tostring(c.flipY))
  function c.layers()
    local l = image_layer(NORMAL, cx, cy, c.w, c.h, c.scale9, c.w, c.h, false, c.flipX, c.flipY, c.caps)
    if c.rect then
      local uv, r = l.uv, c.rect
      l.uv = function(dx, dt)
        local u, v = uv(dx, dt)
        return r.x + u * r.width / 32, r.y + v * r.height / 32
      end
    end
    return { l }
  end
  function c.rebind(w) image = w end
  function c.properties(what)
    t.close(image:getContentSize(), { width = c.w, height = c.h }, what .. ": size")
    t.close(image:getVirtualRendererSize(), { width = natural[1], height = natural[2] },
      what .. ": renderer size")
    t.equal(image:isScale9Enabled(), c.scale9, what .. ": slicing")
    t.close(image:getCapInsets(), c.caps or NO_CAPS, what .. ": cap insets")
  end
  return image, c
end

function KINDS.loading_bar(g, cx, cy)
  local c = { scale9 = g.chance(0.4), custom = g.chance(0.6), w = g.int(24, 110), h = g.int(16, 60),
              direction = g.int(0, 1), percent = g.pick({ 0, 100, g.int(1, 99), g.int(1, 99), g.int(1, 99) }),
              caps = random_caps(g), flipX = g.chance(0.3), flipY = g.chance(0.3) }
  if c.scale9 then c.h = math.max(c.h, sliced_least(c.caps, "height")) end
  c.loaded = g.chance(0.5)
  local kind, file = source(g)
  c.kind = kind
  local bar
  if not c.loaded then
    bar = ccui.LoadingBar:create()
  elseif kind == 0 then
    bar = ccui.LoadingBar:create(file(NORMAL), c.percent)
  else
    bar = ccui.LoadingBar:create(file(NORMAL), kind, c.percent)
  end
  if not c.custom then c.w, c.h = 32, 32 end
  in_any_order(g, {
    function()
      bar:loadTexture(file(NORMAL), kind)
      c.loaded = true
    end,
    function() bar:setPercent(c.percent) end,
    function() bar:setDirection(c.direction) end,
    function()
      -- Sliced, the bar stops adapting to its image: one loaded after that leaves its size as
      -- it was (none).
      bar:setScale9Enabled(c.scale9)
      if c.scale9 and not c.custom and not c.loaded then c.w, c.h, c.slicedFirst = 0, 0, true end
    end,
    function() if c.caps then bar:setCapInsets(c.caps) end end,
    function()
      if not c.custom then return end
      bar:ignoreContentAdaptWithSize(false)
      bar:setContentSize({ width = c.w, height = c.h })
    end,
    function() bar:setFlippedX(c.flipX) end,
    function() bar:setFlippedY(c.flipY) end,
  })
  c.describe = ("kind %d loading bar %dx%d %s (caps %s), direction %d, percent %d, flips %s %s%s"):format(c.kind, c.w, c.h,
    c.scale9 and "sliced" or "stretched", c.caps and t.describe(c.caps) or "none", c.direction, c.percent,
    tostring(c.flipX), tostring(c.flipY), c.slicedFirst and ", sliced before its image loads" or "")
  function c.layers()
    if c.slicedFirst then return {} end
    local shown = c.w * c.percent / 100
    if shown < 1 or (c.scale9 and shown < sliced_least(c.caps, "width")) then return nil end -- too narrow to tell
    local right = c.direction == 1
    local x0 = right and cx + c.w / 2 - shown or cx - c.w / 2
    -- A flip mirrors the whole of it in the bar's rectangle.
    if c.flipX then x0 = 2 * cx - (x0 + shown) end
    return { layer(NORMAL, x0 + shown / 2, cy, shown, c.h, function(dx, dt)
      if c.flipX then dx = shown - dx end
      if c.flipY then dt = c.h - dt end
      if c.scale9 then
        local caps = c.caps or {}
        return sliced(dx, shown, caps.x, caps.width), sliced(dt, c.h, caps.y, caps.height)
      end
      -- The image's start cut to the percent, at the bar's scale; from the right, mirrored.
      if right then dx = shown - dx end
      return dx * 32 / c.w, dt * 32 / c.h
    end) }
  end
  function c.rebind(w) bar = w end
  function c.properties(what)
    t.close(bar:getContentSize(), { width = c.w, height = c.h }, what .. ": size")
    t.close({ bar:getPercent(), bar:getDirection(), bar:isScale9Enabled() },
      { c.percent, c.direction, c.scale9 }, what .. ": percent, direction, slicing")
    t.close(bar:getCapInsets(), c.caps or NO_CAPS, what .. ": cap insets")
  end
  return bar, c
end

local KIND_NAMES = { "button", "check_box", "image_view", "loading_bar" }

local function check(c, shot, cx, cy)
  c.properties(c.what)
  local layers = c.layers()
  if not layers then return end
  local wrong = c.title_box and c.title_box(shot)
  t.check(not wrong, ("%s: %s"):format(c.what, tostring(wrong)))
  local bad, first = t.shot_differences(shot, SIZE, function(x, y)
    if c.skip and c.skip(x, y) then return nil end
    return model_pixel(layers, x, y)
  end,
    cx - 63, cy - 63, cx + 63, cy + 63, 10)
  t.check(bad == 0, ("%s: %d pixels differ, first %s"):format(c.what, bad, tostring(first)))
end

local TOUCHED = { pressed = true, ["moved out"] = true, ["moved back"] = true }
local BATCHES, steps, placed = 12, {}, {}
for k = 1, BATCHES do
  local start = 6 * k
  shotFrames[start + 4] = true
  steps[start] = function()
    placed = {}
    for i, slot in ipairs(SLOTS) do
      local seed = #SLOTS * (k - 1) + i
      local g = seeded.generator(7700 + 7919 * seed)
      for _ = 1, 3 do g.int(0, 1) end -- neighbouring seeds start alike
      -- Each kind in turn, on each slot in turn.
      local kind = KIND_NAMES[(seed + k) % #KIND_NAMES + 1]
      local widget, c = KINDS[kind](g, slot[1], slot[2])
      -- A clone looks as the widget it was made from, which then goes.
      local cloned = g.chance(0.3)
      if cloned then
        local original = widget
        widget = original:clone()
        t.equal(tolua.type(widget), tolua.type(original), "the clone's type")
        c.rebind(widget)
      end
      c.what = ("seed %d: %s%s, %s"):format(seed, cloned and "clone of " or "", c.describe,
        tostring(c.state or "normal"))
      widget:setPosition(slot[1], slot[2])
      holder:addChild(widget)
      -- A touch held on it presses it; moved off it, the widget looks as before; moved back,
      -- pressed again.
      if TOUCHED[c.state] then
        local x, y = slot[1], winHeight - slot[2]
        luarun.touch("began", { { id = i, x = x, y = y } })
        if c.state ~= "pressed" then luarun.touch("moved", { { id = i, x = x + 60, y = y } }) end
        if c.state == "moved back" then luarun.touch("moved", { { id = i, x = x, y = y } }) end
      end
      placed[i] = { widget = widget, c = c }
    end
  end
  -- A pressed action runs 0.05 s: four frames later it is over.
  steps[start + 5] = function()
    for i, slot in ipairs(SLOTS) do
      local p = placed[i]
      -- A failed case still goes, so that it spoils no later one.
      local ok, err = pcall(check, p.c, shots[start + 4], slot[1], slot[2])
      t.later(ok, tostring(err))
      if TOUCHED[p.c.state] then
        luarun.touch("cancelled", { { id = i, x = slot[1], y = winHeight - slot[2] } })
      end
      p.widget:removeFromParent()
    end
    if k == BATCHES then t.done() end
  end
end
t.at_frames(steps)
