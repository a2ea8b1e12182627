-- The camera, console, label and service functions, "cc.utils" and the two-number blend entries
-- of every class that has one, against a model of their rules on seeded argument lists (every
-- count, nil, wrong types, numeric strings, fractions, huge numbers): what each call answers,
-- the exact error it raises, and what it changed. The cameras' unprojections are checked against
-- view and projection matrices computed here; console texts are read back from a socket.
local t = require("harness")
local seeded = require("seeded")

local SEEDS = 300
local FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local HERO = "../services/fixtures/hero.png"
local M1 = "%s has wrong number of arguments: %d, was expecting %d\n"
local M2 = "%s has wrong number of arguments: %d, was expecting %d \n"
local M3 = "%s has wrong number of arguments: %d, was expecting %d\n "
local M5 = "%s has wrong number of arguments: %d, was expecting %d"

local function pack(...) return { n = select("#", ...), ... } end
-- Called through pcall itself, so that errors carry no position of this script.
local function call(f, ...)
  local r = pack(pcall(f, ...))
  if not r[1] then return nil, tostring(r[2]) end
  local results = { n = r.n - 1 }
  for i = 2, r.n do results[i - 1] = r[i] end
  return results
end

-- ---- the values argument lists are made of

local function number_value(g)
  return g.pick({ 0, 1, -1, 0.5, -2.75, 12, 300.25, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 40, -1e300,
                  g.int(-1000, 1000) / 8 })
end

local function value(g)
  local kind = g.pick({ "nil", "number", "number", "numstr", "string", "boolean", "table",
                        "vec3", "size", "function", "node" })
  if kind == "nil" then return kind, nil end
  if kind == "number" then return kind, number_value(g) end
  if kind == "numstr" then return kind, tostring(g.int(-50, 50)) end
  if kind == "string" then return kind, g.pick({ "", "x", "name" }) end
  if kind == "boolean" then return kind, g.chance(0.5) end
  if kind == "table" then return kind, {} end
  if kind == "vec3" then
    return "table", { x = g.int(0, 960), y = g.pick({ g.int(0, 640), "7", "y", nil }), z = g.int(0, 8) / 8 }
  end
  if kind == "size" then return "table", { width = g.pick({ 0, 480, 960, "x" }), height = g.pick({ 0, 320, 640 }) } end
  if kind == "function" then return kind, function() end end
  return kind, cc.Node:create()
end

local function arguments(g, counts)
  local count = g.pick(counts or { 0, 1, 1, 2, 2, 3, 4 })
  local kinds, values = {}, { n = count }
  for i = 1, count do kinds[i], values[i] = value(g) end
  return kinds, values
end

-- The readers' rules: numbers and numeric strings read as numbers; a table's missing or
-- non-numeric fields read 0; 32-bit integers truncate toward zero, out of range the smallest.
local function numeric(v) return type(v) == "number" or (type(v) == "string" and tonumber(v) ~= nil) end
local function field(v) return numeric(v) and tonumber(v) or 0 end
local function int32(v)
  v = tonumber(v)
  if v ~= v or v >= 2 ^ 31 or v < -2 ^ 31 then return -2 ^ 31 end
  return v >= 0 and math.floor(v) or math.ceil(v)
end
local function text_of(v) -- the string reader: nil is "", a number its text
  if v == nil then return "" end
  if type(v) == "string" or type(v) == "number" then return tostring(v) end
end

local function describe(values)
  local parts = {}
  for i = 1, values.n do parts[i] = t.describe(values[i]) end
  return "(" .. table.concat(parts, ", ") .. ")"
end

-- Compares one call with its expectation: { error = text } or { results = n, check = f }.
local function judge(what, expected, results, err)
  if expected.error then
    t.equal(err, expected.error, what .. ": error")
    return
  end
  t.check(results, what .. ": raised " .. tostring(err))
  t.equal(results.n, expected.results, what .. ": number of results")
  if expected.check then expected.check(results) end
end

-- ---- matrices, as the engine stores them: 16 numbers, column after column

local function mat_mul(a, b)
  local r = {}
  for c = 0, 3 do
    for row = 0, 3 do
      local s = 0
      for k = 0, 3 do s = s + a[k * 4 + row + 1] * b[c * 4 + k + 1] end
      r[c * 4 + row + 1] = s
    end
  end
  return r
end

local function mat_inverse(m)
  -- Gauss-Jordan with partial pivoting on the row-major copy.
  local a = {}
  for row = 1, 4 do
    a[row] = {}
    for c = 1, 4 do a[row][c] = m[(c - 1) * 4 + row] end
    for c = 5, 8 do a[row][c] = (c - 4 == row) and 1 or 0 end
  end
  for col = 1, 4 do
    local p = col
    for row = col + 1, 4 do if math.abs(a[row][col]) > math.abs(a[p][col]) then p = row end end
    a[col], a[p] = a[p], a[col]
    local d = a[col][col]
    for c = 1, 8 do a[col][c] = a[col][c] / d end
    for row = 1, 4 do
      if row ~= col then
        local f = a[row][col]
        for c = 1, 8 do a[row][c] = a[row][c] - f * a[col][c] end
      end
    end
  end
  local r = {}
  for row = 1, 4 do for c = 1, 4 do r[(c - 1) * 4 + row] = a[row][c + 4] end end
  return r
end

local function mat_apply(m, v)
  local r = {}
  for row = 0, 3 do
    r[row + 1] = m[row + 1] * v[1] + m[4 + row + 1] * v[2] + m[8 + row + 1] * v[3] + m[12 + row + 1] * v[4]
  end
  return r
end

local function perspective(fov, aspect, near, far)
  local f = 1 / math.tan(math.rad(fov) / 2)
  local m = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }
  m[1], m[6] = f / aspect, f
  m[11], m[12] = (far + near) / (near - far), -1
  m[15] = 2 * far * near / (near - far)
  return m
end

local function near_matrix(a, b, eps)
  for i = 1, 16 do
    if math.abs(a[i] - b[i]) > eps * (1 + math.abs(b[i])) then return false, i end
  end
  return true
end

-- A window point (x, y from the top, depth z in [0, 1]) back through the inverse of the camera's
-- view-projection, over a viewport; a viewport without area leaves dst as it was given.
local function unproject(vp, viewport, src, dst)
  if viewport.width == 0 or viewport.height == 0 then return dst end
  local ndc = { src.x / viewport.width * 2 - 1, (viewport.height - src.y) / viewport.height * 2 - 1,
                src.z * 2 - 1, 1 }
  local w = mat_apply(mat_inverse(vp), ndc)
  if w[4] ~= 0 then return { x = w[1] / w[4], y = w[2] / w[4], z = w[3] / w[4] } end
  return { x = w[1], y = w[2], z = w[3] }
end

local function vec3_of(v) return { x = field(v.x), y = field(v.y), z = field(v.z) } end

local function near_point(got, want)
  if type(got) ~= "table" then return false end
  for _, k in ipairs({ "x", "y", "z" }) do
    local scale = 1 + math.abs(want[k])
    if not (math.abs(got[k] - want[k]) <= 2e-3 * scale) then return false end
  end
  return true
end

local cases = {}

-- ---- cameras: the view-projection from their own matrices, and unproject

cases[#cases + 1] = { "cameras and unproject", function()
  local director = cc.Director:getInstance()
  local win = director:getWinSize()
  for seed = 1, SEEDS do
    local g = seeded.generator(seed * 104729 + 7)
    local camera, projection
    local form = g.pick({ "default", "perspective", "orthographic" })
    if form == "default" then
      camera = cc.Camera:create()
      projection = perspective(60, win.width / win.height, 10, director:getZEye() + win.height / 2)
    elseif form == "perspective" then
      local fov, aspect, near, far = g.int(20, 120), g.int(5, 30) / 10, g.int(1, 50), g.int(200, 4000)
      camera = cc.Camera:createPerspective(fov, aspect, near, far)
      projection = perspective(fov, aspect, near, far)
    else
      camera = cc.Camera:createOrthographic(g.int(100, 2000), g.int(100, 2000), g.int(1, 10), g.int(100, 1000))
    end
    local what = string.format("seed %d (%s camera)", seed, form)
    if projection then
      local ok, at = near_matrix(camera:getProjectionMatrix(), projection, 1e-4)
      t.check(ok, what .. ": projection matrix element " .. tostring(at))
    else
      projection = camera:getProjectionMatrix()
    end
    if g.chance(0.7) then
      camera:setPosition3D({ x = g.int(-500, 500), y = g.int(-500, 500), z = g.int(100, 900) })
      camera:lookAt({ x = g.int(-100, 100), y = g.int(-100, 100), z = g.int(-50, 50) },
                    g.chance(0.8) and { x = 0, y = 1, z = 0 } or { x = 1, y = 0, z = 0 })
    end
    local view = mat_inverse(camera:getNodeToWorldTransform())
    local vp = mat_mul(projection, view)
    local ok, at = near_matrix(camera:getViewProjectionMatrix(), vp, 1e-3)
    t.check(ok, what .. ": view-projection element " .. tostring(at))

    for _ = 1, 3 do
      local kinds, values = arguments(g, { 0, 1, 1, 1, 3, 3, 3, 2, 4 })
      local argc = values.n
      local expected
      if argc == 1 then
        if type(values[1]) ~= "table" then
          expected = { error = "invalid arguments in function 'lua_cocos2dx_Camera_project'" }
        else
          local want = unproject(vp, win, vec3_of(values[1]), { x = 0, y = 0, z = 0 })
          expected = { results = 1, check = function(r)
            t.check(near_point(r[1], want), what .. ": unproject " .. t.describe(values[1]) .. " gave " ..
                    t.describe(r[1]) .. ", the model " .. t.describe(want))
          end }
        end
      elseif argc == 3 then
        if type(values[1]) == "table" and type(values[2]) == "table" and type(values[3]) == "table" then
          local viewport = { width = field(values[1].width), height = field(values[1].height) }
          local want = unproject(vp, viewport, vec3_of(values[2]), vec3_of(values[3]))
          expected = { results = 1, check = function(r)
            t.check(near_point(r[1], want), what .. ": unproject over " .. t.describe(values[1]) .. " gave " ..
                    t.describe(r[1]) .. ", the model " .. t.describe(want))
          end }
        else
          expected = { results = 0 }
        end
      else
        expected = { error = string.format(M2, "cc.Camera:unproject", argc, 3) }
      end
      judge(what .. " unproject" .. describe(values), expected,
            call(camera.unproject, camera, unpack(values, 1, argc)))
    end
  end
end }

-- ---- the console: commands, sending (read back from a socket pair) and waiting

cases[#cases + 1] = { "console functions", function()
  local socket = require("socket")
  local server = assert(socket.bind("127.0.0.1", 0))
  local ip, port = server:getsockname()
  local client = assert(socket.connect(ip, port))
  local peer = assert(server:accept())
  client:settimeout(0)
  local fd = peer:getfd()
  local console = cc.Director:getInstance():getConsole()
  local held = setmetatable({}, { __mode = "v" })
  local kept = {}
  local function received()
    local got = {}
    while true do
      local data, err, partial = client:receive(4096)
      local chunk = data or partial
      if chunk and #chunk > 0 then got[#got + 1] = chunk end
      if not data then break end
    end
    return table.concat(got)
  end

  for seed = 1, SEEDS do
    local g = seeded.generator(seed * 15485863 + 3)
    local which = g.pick({ "send", "send", "wait", "addCommand", "addCommand" })
    local kinds, values = arguments(g, { 0, 1, 2, 2, 2, 3 })
    local argc = values.n
    local expected
    if which == "send" and argc == 2 and g.chance(0.7) then
      values[1] = g.pick({ fd, tostring(fd), fd + 0.75 })
      values[2] = g.pick({ "hello", "a\0b", string.rep("z", g.int(0, 300)), 42, "" })
    end
    -- Other descriptors the process holds are no one's to write to: a number that is not the
    -- socket's names none.
    if which == "send" and argc >= 1 and numeric(values[1]) and int32(values[1]) ~= fd then
      values[1] = g.pick({ -1, 1e6, "-7" })
    end
    local what = string.format("seed %d: console:%s%s", seed, which, describe(values))
    if which == "send" then
      if argc ~= 2 then
        expected = { error = string.format(M5, "cc.Console:send", argc, 2) }
      else
        local sent = numeric(values[1]) and int32(values[1]) == fd and text_of(values[2]) or ""
        expected = { results = 0, check = function()
          local got = received()
          for _ = 1, 200 do
            if #got >= #sent then break end
            socket.sleep(0.001)
            got = got .. received()
          end
          t.equal(got, sent, what .. ": bytes received")
        end }
      end
    elseif which == "wait" then
      -- Only waits that return at once: nothing, a fraction, a negative, huge negatives.
      for i = 1, argc do
        if numeric(values[i]) and int32(values[i]) > 0 then values[i] = g.pick({ 0, 0.9, -3, -2 ^ 40, "0" }) end
      end
      if argc ~= 1 then
        expected = { error = string.format(M5, "cc.Console:wait", argc, 1) }
      else
        expected = { results = 0 }
      end
    else
      if argc == 2 and g.chance(0.6) then
        values[1] = g.pick({ { name = "cmd" .. seed, help = "h" }, { name = "cmd" .. seed }, { help = "x" }, {} })
      end
      local tag = "f" .. seed
      if argc == 2 and g.chance(0.7) then values[2] = function() end end
      if type(values[2]) == "function" then held[tag] = values[2] end
      if argc ~= 2 then
        expected = { error = string.format(M5, "cc.Console:addCommand", argc, 2) }
      else
        local named = type(values[1]) == "table" and type(values[1].name) == "string" and values[1].name ~= ""
        local fn = values[2]
        expected = { results = 1, check = function(r)
          t.check(r[1] == console, what .. ": answers the console")
          if named and type(fn) == "function" then kept[#kept + 1] = tag end
        end }
      end
    end
    judge(what, expected, call(console[which], console, unpack(values, 1, argc)))
    values = nil
  end
  -- A command added keeps its function; one refused (no name, no table) lets it go.
  collectgarbage()
  collectgarbage()
  local want = {}
  for _, tag in ipairs(kept) do want[tag] = true end
  for tag in pairs(held) do
    t.check(want[tag], "console: the function " .. tag .. " of a command never added is held")
  end
  for tag in pairs(want) do t.check(held[tag], "console: the function " .. tag .. " of a command added was let go") end
  client:close()
  peer:close()
  server:close()
end }

-- ---- a command served: its function is called for every line naming it, with the client's
-- descriptor (which send answers on) and the rest of the line; it stays registered.

cases[#cases + 1] = { "console commands served", function()
  local socket = require("socket")
  local console = cc.Director:getInstance():getConsole()
  local listener = assert(socket.bind("127.0.0.1", 0))
  local _, port = listener:getsockname()
  t.check(console:listenOnFileDescriptor(listener:getfd()), "the console listens on the socket given")
  listener:setfd(-1) -- the console's now
  local heard = {}
  console:addCommand({ name = "model", help = "answers" }, function(fd, args)
    heard[#heard + 1] = { type(fd), args }
    console:send(fd, "<" .. args .. ">")
  end)
  local client = assert(socket.connect("127.0.0.1", port))
  client:settimeout(0)
  local replies = ""
  local words = {}
  for seed = 1, 6 do
    local g = seeded.generator(seed * 131 + 7)
    local word = "w" .. g.int(0, 99999)
    words[#words + 1] = word
    assert(client:send("model " .. word .. "\n"))
    for _ = 1, 300 do
      cc.Director:getInstance():mainLoop()
      local data, _, partial = client:receive(4096)
      replies = replies .. (data or partial or "")
      if replies:find("<" .. word .. ">", 1, true) then break end
      socket.sleep(0.001)
    end
  end
  local want = {}
  for i, word in ipairs(words) do
    want[i] = "<" .. word .. ">"
    t.check(heard[i] and heard[i][1] == "number" and heard[i][2] == word,
            "call " .. i .. ": " .. t.describe(heard[i]) .. ", expected a descriptor and " .. word)
  end
  t.equal(#heard, #words, "calls")
  local at = 1
  for _, reply in ipairs(want) do
    local found = replies:find(reply, at, true)
    t.check(found, "the reply " .. reply .. " in order, in: " .. replies)
    at = found + #reply
  end
  client:close()
  console:stop()
end }

-- ---- cc.Label:createWithTTF

cases[#cases + 1] = { "label createWithTTF", function()
  local sizes = { 12, 24, "18", 30.5 }
  for seed = 1, SEEDS do
    local g = seeded.generator(seed * 32452843 + 11)
    local self = g.chance(0.85) and cc.Label or (g.chance(0.5) and cc.Label:create() or cc.Sprite)
    local values, form = { n = 0 }, g.pick({ "file", "file", "config", "random" })
    if form == "file" then
      values = { n = g.int(3, 6), g.pick({ "hi", "", 1000, nil, "wide text" }),
                 g.pick({ FONT, FONT, FONT, "missing.ttf" }), g.pick(sizes) }
      local extra = { g.pick({ { width = g.int(0, 200), height = g.int(0, 90) }, {}, nil, 5 }),
                      g.pick({ 0, 1, 2, 1.5, "2", nil, "x" }), g.pick({ 0, 1, 2, "1", nil, {} }) }
      for i = 4, values.n do values[i] = extra[i - 3] end
    elseif form == "config" then
      values = { n = g.int(2, 4), g.pick({ { fontFilePath = FONT, fontSize = g.pick({ 10, 16, 20.7 }) },
                                              { fontFilePath = FONT, fontSize = 14, outlineSize = 1 },
                                              { fontFilePath = "missing.ttf", fontSize = 10 }, 5, "x" }),
                 g.pick({ "yo", 7, nil, {}, "" }), g.pick({ 0, 1, 2, "2", 1.75, nil }), g.pick({ 0, 40, 120.9, "80", nil }) }
    else
      local _, random = arguments(g, { 0, 1, 2, 3, 4, 5, 6, 7 })
      values = random
    end
    local argc = values.n
    local n = argc + 1 -- the values on the stack, with self
    local what = string.format("seed %d: createWithTTF%s on %s", seed, describe(values), tostring(self))
    local expected
    local function is_text(v) return v == nil or type(v) == "string" or type(v) == "number" end
    local function opt_number(i) return i > argc or numeric(values[i]) end
    local first = self == cc.Label and n >= 4 and n <= 7 and is_text(values[1]) and is_text(values[2]) and
                  numeric(values[3]) and (argc < 4 or type(values[4]) == "table") and opt_number(5) and opt_number(6)
    local function label_check(want)
      return function(r)
        local label = r[1]
        if not want.font_ok or want.size <= 0 then
          t.check(label == nil or tolua.type(label) == "cc.Label", what .. ": answered " .. tostring(label))
          return
        end
        t.equal(tolua.type(label), "cc.Label", what .. ": the label's type")
        t.equal(label:getString(), want.text, what .. ": text")
        t.equal(label:getHorizontalAlignment(), want.h, what .. ": horizontal alignment")
        if want.v then t.equal(label:getVerticalAlignment(), want.v, what .. ": vertical alignment") end
        if want.width then t.equal(label:getMaxLineWidth(), want.width, what .. ": line width") end
        if want.dims then
          local d = label:getDimensions()
          t.check(d.width == want.dims.width and d.height == want.dims.height, what .. ": dimensions " .. t.describe(d))
        end
        local config = label:getTTFConfig()
        t.equal(config.fontFilePath, FONT, what .. ": font file")
        t.equal(config.fontSize, want.config_size, what .. ": font size")
      end
    end
    if first then
      local dims = argc >= 4 and { width = field(values[4].width), height = field(values[4].height) } or { width = 0, height = 0 }
      local want = { font_ok = text_of(values[2]) == FONT, size = tonumber(values[3]), text = text_of(values[1]),
                     h = argc >= 5 and int32(values[5]) or 0, v = argc >= 6 and int32(values[6]) or 0, dims = dims }
      -- The label keeps the size as the configuration's integer.
      want.config_size = int32(want.size)
      if want.h > 2 or want.v > 2 or want.h < 0 or want.v < 0 then want.font_ok = false end
      expected = { results = 1, check = label_check(want) }
    elseif argc < 2 or argc > 4 then
      expected = { error = string.format(M3, "cc.Label:createWithTTF", argc, 2) }
    elseif type(values[1]) ~= "table" or not is_text(values[2]) or (values[2] == nil and false) then
      expected = { results = 0 }
    else
      local config = values[1]
      local function number_at(i, default)
        if i > argc then return default end
        return int32(numeric(values[i]) and tonumber(values[i]) or 0)
      end
      local want = { font_ok = config.fontFilePath == FONT, size = field(config.fontSize), text = text_of(values[2]),
                     h = number_at(3, 1), width = number_at(4, 0) }
      want.config_size = int32(want.size)
      if want.h > 2 or want.h < 0 then want.font_ok = false end
      expected = { results = 1, check = label_check(want) }
    end
    judge(what, expected, call(cc.Label.createWithTTF, self, unpack(values, 1, argc)))
  end
end }

-- ---- the service functions without arguments, the file reader and the singleton

cases[#cases + 1] = { "service functions", function()
  local batch = cc.SpriteBatchNode:create(HERO)
  local view = cc.GLViewImpl:create("model")
  local application = cc.Application:getInstance()
  local files = cc.FileUtils:getInstance()
  -- Files with texts of every kind, a zero byte among them.
  local texts = { "", "plain", "two\nlines", "before\0after", string.rep("x", 5000) }
  local paths = {}
  for i, text in ipairs(texts) do
    paths[i] = os.tmpname()
    local f = assert(io.open(paths[i], "wb"))
    f:write(text)
    f:close()
  end
  local singleton = cc.UserDefault:getInstance()
  for seed = 1, SEEDS do
    local g = seeded.generator(seed * 49979687 + 5)
    local which = g.pick({ "getAllTouches", "isIOS64bit", "getDescendants", "getStringFromFile",
                           "getStringFromFile", "getInstance" })
    local kinds, values = arguments(g, { 0, 0, 1, 1, 2 })
    local argc = values.n
    local what = string.format("seed %d: %s%s", seed, which, describe(values))
    local expected, f, self
    if which == "getAllTouches" then
      self, f = view, view.getAllTouches
      expected = argc ~= 0 and { error = string.format(M2, "cc.GLView:getAllTouches", argc, 0) }
                 or { results = 1, check = function(r) t.equal(#r[1], 0, what .. ": touches") end }
    elseif which == "isIOS64bit" then
      self, f = application, application.isIOS64bit
      expected = argc ~= 0 and { error = string.format(M2, "cc.Application:isIOS64bit", argc, 0) }
                 or { results = 1, check = function(r) t.equal(r[1], false, what) end }
    elseif which == "getDescendants" then
      self, f = batch, batch.getDescendants
      expected = argc ~= 0 and { error = string.format(M2, "cc.SpriteBatchNode:getDescendants", argc, 0) }
                 or { results = 1, check = function(r) t.equal(#r[1], batch:getChildrenCount(), what) end }
    elseif which == "getStringFromFile" then
      self, f = files, files.getStringFromFile
      local k = g.int(1, #texts)
      if argc == 1 and g.chance(0.6) then values[1] = g.pick({ paths[k], paths[k] .. ".missing" }) end
      local text = text_of(values[1])
      if argc ~= 1 or not text then
        expected = { error = string.format(M1, "cc.FileUtils:getStringFromFile", argc, 1) }
      else
        local want = nil
        -- Every byte of the file, a zero byte and what follows it too.
        if text == paths[k] then want = texts[k] end
        expected = { results = 1, check = function(r) t.equal(r[1], want, what) end }
      end
    else
      self, f = cc.UserDefault, cc.UserDefault.getInstance
      expected = argc ~= 0 and { error = string.format(M1, "cc.UserDefault:getInstance", argc, 0) }
                 or { results = 1, check = function(r)
                   t.check(r[1] == singleton and tolua.type(r[1]) == "cc.UserDefault", what .. ": the one instance")
                 end }
    end
    judge(what, expected, call(f, self, unpack(values, 1, argc)))
    if which == "getDescendants" and g.chance(0.5) then batch:addChild(cc.Sprite:createWithTexture(batch:getTexture())) end
  end
  for _, path in ipairs(paths) do os.remove(path) end
end }

-- ---- getDescendants: the batch's sprites in the atlas's order once it has drawn

cases[#cases + 1] = { "batch descendants in atlas order", function()
  for seed = 1, 40 do
    local g = seeded.generator(seed * 7727 + 1)
    local batch = cc.SpriteBatchNode:create(HERO)
    local texture = batch:getTexture()
    local made, tag = {}, 0
    local function sprite(parent, depth)
      tag = tag + 1
      local s = cc.Sprite:createWithTexture(texture)
      s:setTag(tag)
      local entry = { tag = tag, z = g.int(-2, 2), children = {}, arrival = tag }
      parent.node:addChild(s, entry.z)
      parent.children[#parent.children + 1] = entry
      entry.node = s
      made[#made + 1] = entry
      if depth < 2 then for _ = 1, g.int(0, 2) do sprite(entry, depth + 1) end end
    end
    local root = { node = batch, children = {} }
    for _ = 1, g.int(1, 5) do sprite(root, 0) end
    batch:visit()
    -- The model: children by z (then by arrival); those below zero before their parent.
    local order = {}
    local function walk(entry)
      local children = {}
      for i, c in ipairs(entry.children) do children[i] = c end
      table.sort(children, function(a, b) if a.z ~= b.z then return a.z < b.z end return a.arrival < b.arrival end)
      local own = false
      for _, c in ipairs(children) do
        if entry.tag and not own and c.z >= 0 then order[#order + 1] = entry.tag; own = true end
        walk(c)
      end
      if entry.tag and not own then order[#order + 1] = entry.tag end
    end
    walk(root)
    local got = {}
    for i, s in ipairs(batch:getDescendants()) do got[i] = s:getTag() end
    t.equal(table.concat(got, ","), table.concat(order, ","), "seed " .. seed .. ": descendants")
  end
end }

-- ---- cc.utils: findChildren on seeded trees, captureScreen's one-shot handler

cases[#cases + 1] = { "cc.utils", function()
  local names = { "a", "b", "c" }
  for seed = 1, SEEDS do
    local g = seeded.generator(seed * 86028121 + 9)
    local root = { node = cc.Node:create(), children = {} }
    local count, types = 0, {}
    local function grow(entry, depth)
      for _ = 1, g.int(0, depth == 0 and 4 or 3) do
        count = count + 1
        local sprite = g.chance(0.3)
        local child = { node = sprite and cc.Sprite:create() or cc.Node:create(), name = g.pick(names),
                        children = {}, tag = count }
        types[count] = sprite and "cc.Sprite" or "cc.Node"
        child.node:setName(child.name)
        child.node:setTag(count)
        entry.node:addChild(child.node, g.int(-1, 1))
        entry.children[#entry.children + 1] = child
        if depth < 3 then grow(child, depth + 1) end
      end
    end
    grow(root, 0)
    local form = g.pick({ "name", "deep", "path", "none", "odd" })
    -- Each step of a search is a pattern matched against whole names.
    local patterns = {
      a = { a = true }, b = { b = true }, c = { c = true }, ["[ab]"] = { a = true, b = true },
      ["."] = { a = true, b = true, c = true }, ["a|c"] = { a = true, c = true }, ["b*"] = { b = true },
    }
    local a, b = g.pick({ "a", "b", "c", "[ab]", ".", "a|c", "b*" }), g.pick({ "a", "c", "[ab]", "." })
    local query, want = nil, {}
    if form == "name" then
      query = a
      for _, c in ipairs(root.children) do if patterns[a][c.name] then want[#want + 1] = c.tag end end
    elseif form == "deep" then
      query = "//" .. a
      -- Each node's own matching children first, then the search under each child in turn.
      local function walk(entry)
        for _, c in ipairs(entry.children) do
          if patterns[a][c.name] then want[#want + 1] = c.tag end
        end
        for _, c in ipairs(entry.children) do walk(c) end
      end
      walk(root)
    elseif form == "path" then
      query = a .. "/" .. b
      for _, c in ipairs(root.children) do
        if patterns[a][c.name] then
          for _, d in ipairs(c.children) do if patterns[b][d.name] then want[#want + 1] = d.tag end end
        end
      end
    elseif form == "none" then
      query = "zz"
    end
    local node = root.node
    if form == "odd" then node = g.pick({ 5, "x", false, {} }) end
    local argc = g.pick({ 2, 2, 2, 1 })
    if argc == 1 and form ~= "odd" then want = {} end -- no name: the empty name matches nothing
    local results = pack(cc.utils.findChildren(cc.utils, node, argc == 2 and query or nil))
    local what = string.format("seed %d: findChildren %s %s", seed, tostring(query), form)
    t.equal(results.n, 1, what .. ": results")
    local got = {}
    for i, c in ipairs(results[1]) do
      got[i] = c:getTag()
      t.equal(tolua.type(c), types[got[i]], what .. ": type")
    end
    t.equal(table.concat(got, ","), table.concat(want, ","), what)
  end

  -- captureScreen: each function handed over is called once with whether the frame was written
  -- and the path under the writable folder, then let go; a value that is no function is never
  -- called. (What a capture holds is compared with the frame by the blend pixel test.)
  local writable = cc.FileUtils:getInstance():getWritablePath()
  local calls, held, expect = {}, setmetatable({}, { __mode = "v" }), {}
  for seed = 1, 20 do
    local g = seeded.generator(seed * 3 + 1)
    local name = g.pick({ "shot" .. seed .. ".png", seed, nil, {}, "" })
    local handler = g.pick({ "function", "function", 5, nil })
    if handler == "function" then
      handler = function(...) calls[#calls + 1] = { seed = seed, n = select("#", ...), ... } end
      held[seed] = handler
      local file = (type(name) == "string" or type(name) == "number") and tostring(name) or ""
      expect[#expect + 1] = { seed = seed, path = writable .. file }
    end
    t.equal(select("#", cc.utils.captureScreen(cc.utils, handler, name)), 0, "captureScreen answers nothing")
    handler = nil
  end
  cc.Director:getInstance():mainLoop()
  cc.Director:getInstance():mainLoop()
  t.equal(#calls, #expect, "capture calls")
  for i, want in ipairs(expect) do
    local got = calls[i]
    local file = io.open(want.path, "rb")
    local written = file ~= nil and file:read(8) == "\137PNG\r\n\26\n"
    if file then file:close() end
    t.check(got.seed == want.seed and got.n == 2 and got[1] == written and got[2] == want.path,
            string.format("capture %d: got %s, expected seed %d, %s, %q", i, t.describe(got), want.seed,
                          tostring(written), want.path))
    if written then os.remove(want.path) end
  end
  collectgarbage()
  collectgarbage()
  t.equal(next(held), nil, "capture handlers let go after their call")
end }

-- ---- the blend entries of every class that has one (and the label, which takes the batch
-- node's): two numbers set the factors and answer nothing, every other count reaches the
-- generated table form, which answers self.

cases[#cases + 1] = { "blend entries", function()
  local subjects = {
    { "cc.Sprite", function() return cc.Sprite:create() end },
    { "cc.SpriteBatchNode", function() return cc.SpriteBatchNode:create(HERO) end },
    { "cc.DrawNode", function() return cc.DrawNode:create() end },
    { "cc.LayerColor", function() return cc.LayerColor:create({ r = 1, g = 2, b = 3, a = 4 }) end },
    { "cc.ParticleSystem", function() return cc.ParticleSystemQuad:createWithTotalParticles(4) end },
    { "cc.ParticleBatchNode", function() return cc.ParticleBatchNode:create(HERO) end },
    { "cc.MotionStreak", function() return cc.MotionStreak:create(1, 1, 4, { r = 255, g = 0, b = 0 }, HERO) end },
    { "cc.AtlasNode", function() return cc.LabelAtlas:_create("12", HERO, 8, 8, 48) end },
    { "cc.SpriteBatchNode", function() return cc.Label:createWithTTF("ab", FONT, 12) end, "cc.Label" },
  }
  for _, subject in ipairs(subjects) do
    local class = subject[1]
    local object = subject[2]()
    object:retain()
    local short = class:match("^cc%.(.*)$")
    for seed = 1, SEEDS / 3 do
      local g = seeded.generator(seed * 2654435761 % 2147483647 + #class)
      local kinds, values = arguments(g, { 0, 1, 1, 2, 2, 2, 3 })
      local argc = values.n
      if argc == 2 and g.chance(0.5) then values[1], values[2] = g.pick({ 0, 1, 770, 771, 774, "1", 2 ^ 33 }), g.pick({ 1, 771, -1, 0.5 }) end
      if argc == 1 and g.chance(0.5) then values[1] = { src = g.pick({ 1, 770, "x", nil }), dst = g.pick({ 0, 771, nil }) } end
      local before = object:getBlendFunc()
      local function now_is(src, dst, what)
        local now = object:getBlendFunc()
        t.check(now.src == src and now.dst == dst,
                string.format("%s: blend %s %s, expected %s %s", what, now.src, now.dst, src, dst))
      end
      local what = string.format("%s seed %d: setBlendFunc%s", subject[3] or class, seed, describe(values))
      local expected
      if argc == 2 then
        if numeric(values[1]) and numeric(values[2]) then
          local src, dst = int32(values[1]) % 2 ^ 32, int32(values[2]) % 2 ^ 32
          expected = { results = 0, check = function() now_is(src, dst, what) end }
        else
          expected = { results = 0, check = function() now_is(before.src, before.dst, what .. " (unchanged)") end }
        end
      elseif argc ~= 1 then
        expected = { error = string.format(M2, class .. ":setBlendFunc", argc, 1) }
      elseif type(values[1]) ~= "table" then
        expected = { error = "invalid arguments in function 'lua_cocos2dx_" .. short .. "_setBlendFunc'" }
      else
        local src, dst = field(values[1].src), field(values[1].dst)
        expected = { results = 1, check = function(r)
          t.check(r[1] == object, what .. ": answers the object")
          now_is(src, dst, what)
        end }
      end
      judge(what, expected, call(object.setBlendFunc, object, unpack(values, 1, argc)))
    end
    object:release()
  end
end }

-- ---- getAllTouches over seeded window input: the touches down, in the order of the slots they
-- took as they began (the first free one of fifteen), each with its slot's index as id and where
-- the window last put it.

cases[#cases + 1] = { "all touches", function()
  local view
  for seed = 1, 60 do
    local g = seeded.generator(seed * 5381 + 17)
    local slots = {} -- slot -> { id, x, y }
    local function down(id) for slot = 1, 15 do if slots[slot] and slots[slot].id == id then return slot end end end
    for step = 1, 30 do
      local phase = g.pick({ "began", "began", "moved", "ended", "cancelled" })
      local touches = {}
      for _ = 1, g.int(1, 4) do
        local id = g.int(0, 20)
        touches[#touches + 1] = { id = id, x = g.int(0, 959), y = g.int(0, 639) }
      end
      luarun.touch(phase, touches)
      for _, touch in ipairs(touches) do
        local slot = down(touch.id)
        if phase == "began" and not slot then
          for free = 1, 15 do
            if not slots[free] then slots[free] = { id = touch.id, x = touch.x, y = touch.y }; break end
          end
        elseif phase == "moved" and slot then
          slots[slot].x, slots[slot].y = touch.x, touch.y
        elseif (phase == "ended" or phase == "cancelled") and slot then
          slots[slot] = nil
        end
      end
      view = view or cc.Director:getInstance():getOpenGLView()
      local want, got = {}, {}
      for slot = 1, 15 do
        local s = slots[slot]
        if s then want[#want + 1] = string.format("%d@%d,%d", slot - 1, s.x, s.y) end
      end
      for i, touch in ipairs(view:getAllTouches()) do
        local at = touch:getLocationInView()
        got[i] = string.format("%d@%d,%d", touch:getId(), at.x, at.y)
      end
      t.equal(table.concat(got, " "), table.concat(want, " "), string.format("seed %d step %d: touches down", seed, step))
    end
    local all = {}
    for slot = 1, 15 do if slots[slot] then all[#all + 1] = { id = slots[slot].id, x = 0, y = 0 } end end
    if #all > 0 then luarun.touch("cancelled", all) end
  end
end }

t.run(cases)
