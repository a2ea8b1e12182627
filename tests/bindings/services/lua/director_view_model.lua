-- The director's frame timing and matrix stacks, the GL view's resolution policies and the touch
-- record against a plain model, over seeded random sequences. Prints the seed and the first
-- difference.
--
-- Frame timing (headless, each frame takes the animation interval): a frame's delta is the
-- interval, or 0 when the next delta was asked to be zero (the flag then clears). Starting the
-- animation makes the next delta zero. Pausing keeps the interval, slows the frames to 1/4 s and
-- stops the scheduler; resuming brings the interval back, sets the delta to 0 and makes the next
-- delta zero. A stopped director runs no frame.
--
-- Resolution policies (frame fw x fh, design dw x dh): sx = fw / dw, sy = fh / dh; NO_BORDER
-- takes the larger of the two for both, SHOW_ALL the smaller, FIXED_HEIGHT takes sy and widens
-- the design to ceil(fw / sy), FIXED_WIDTH takes sx and heightens it to ceil(fh / sx). The
-- viewport is the design area on the frame, centred; the visible area is the design area, or
-- under NO_BORDER the part of it the frame shows, centred. A later frame size is fitted with the
-- same request; a zero side or an unknown policy changes nothing.
local t = require("harness")
local seeded = require("seeded")
local ffi = require("ffi")

local director = cc.Director:getInstance()
local view = director:getOpenGLView()

local function f32(x) return tonumber(ffi.new("float", x)) end

local function fail(seed, step, what, got, want)
  error(("seed %d step %d: %s: got %s, expected %s"):format(seed, step, what, t.describe(got),
    t.describe(want)), 0)
end

local function compare(seed, step, what, got, want, eps)
  if not t.same(got, want, eps or 1e-3) then fail(seed, step, what, got, want) end
  -- a table answer carries exactly the fields wanted
  if type(want) == "table" then
    for k in pairs(got) do
      if want[k] == nil then fail(seed, step, what, got, want) end
    end
  end
end

-- ---- frame timing

local function timing_run(seed)
  local g = seeded.generator(seed)
  local m = { interval = 1 / 60, old = 1 / 60, dt = 0, frames = director:getTotalFrames(),
              paused = false, next_zero = false, animating = true }
  local heard -- the deltas the scheduler handed a node's update this frame
  local scene = cc.Scene:create()
  local node = cc.Node:create()
  scene:addChild(node)
  node:scheduleUpdateWithPriorityLua(function(dt) heard[#heard + 1] = dt end, 0)
  director:replaceScene(scene)
  heard = {}
  director:mainLoop()
  director:setAnimationInterval(1 / 60)
  m.frames = director:getTotalFrames()
  m.dt = director:getDeltaTime()
  m.next_zero = director:isNextDeltaTimeZero()

  local function set_interval(i) m.interval = i end
  local intervals = { 1 / 60, 1 / 30, 0.1, 0.05, 0, 1 / 7 }
  local ops = {
    function() director:pause()
      if not m.paused then m.old = m.interval; set_interval(0.25); m.paused = true end end,
    function() director:resume()
      if m.paused then set_interval(m.old); m.paused = false; m.dt = 0; m.next_zero = true end end,
    function() director:stopAnimation(); m.animating = false end,
    function() director:startAnimation(); m.animating = true; m.next_zero = true end,
    function() local i = g.pick(intervals); director:setAnimationInterval(i); set_interval(i) end,
    -- the application's frame interval is the director's, at double precision
    function()
      local i = g.pick(intervals)
      cc.Application:getInstance():setAnimationInterval(i)
      set_interval(i)
    end,
    function() local z = g.chance(0.5); director:setNextDeltaTimeZero(z); m.next_zero = z end,
    -- the configured defaults: 60 frames a second, also for the frames after a pause
    function() director:setDefaultValues(); m.interval = 1 / 60; m.old = 1 / 60 end,
  }
  for step = 1, 40 do
    local n = g.int(0, 2)
    for _ = 1, n do g.pick(ops)() end
    compare(seed, step, "delta before the frame", director:getDeltaTime(), m.dt, 1e-6)
    heard = {}
    -- a frame drawn on demand runs also while the animation is stopped
    local on_demand = g.chance(0.2)
    if on_demand then director:drawScene() else director:mainLoop() end
    if m.animating or on_demand then
      m.frames = m.frames + 1
      if m.next_zero then m.dt = 0; m.next_zero = false else m.dt = f32(m.interval) end
    end
    local want_heard = {}
    if (m.animating or on_demand) and not m.paused then want_heard[1] = m.dt end
    compare(seed, step, "deltas heard", heard, want_heard, 1e-6)
    compare(seed, step, "delta", director:getDeltaTime(), m.dt, 1e-6)
    compare(seed, step, "total frames", director:getTotalFrames(), m.frames)
    compare(seed, step, "paused", director:isPaused(), m.paused)
    compare(seed, step, "next delta zero", director:isNextDeltaTimeZero(), m.next_zero)
    compare(seed, step, "interval", director:getAnimationInterval(), m.interval, 1e-9)
  end
  director:resume()
  director:startAnimation()
  director:setAnimationInterval(1 / 60)
  node:unscheduleUpdate()
end

-- ---- resolution policies and the touch record

local EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH = 0, 1, 2, 3, 4

local function fit(m)
  local fw, fh = m.frame.width, m.frame.height
  if not m.request then
    m.design = { width = fw, height = fh }
    m.sx, m.sy = 1, 1
    m.policy = 5
    m.viewport = { x = 0, y = 0, width = fw, height = fh }
    return
  end
  local dw, dh, policy = m.request.width, m.request.height, m.request.policy
  local sx, sy = f32(fw / dw), f32(fh / dh)
  if policy == NO_BORDER then
    sx = math.max(sx, sy); sy = sx
  elseif policy == SHOW_ALL then
    sx = math.min(sx, sy); sy = sx
  elseif policy == FIXED_HEIGHT then
    sx = sy; dw = math.ceil(f32(fw / sx))
  elseif policy == FIXED_WIDTH then
    sy = sx; dh = math.ceil(f32(fh / sy))
  end
  m.sx, m.sy, m.policy = sx, sy, policy
  m.design = { width = dw, height = dh }
  local vw, vh = f32(dw * sx), f32(dh * sy)
  m.viewport = { x = (fw - vw) / 2, y = (fh - vh) / 2, width = vw, height = vh }
end

local function visible(m)
  if m.policy == NO_BORDER then
    local w, h = m.frame.width / m.sx, m.frame.height / m.sy
    return { width = w, height = h },
      { x = (m.design.width - w) / 2, y = (m.design.height - h) / 2 }
  end
  return { width = m.design.width, height = m.design.height }, { x = 0, y = 0 }
end

-- The projection over the window w x h: 2D an orthographic box from (0, 0, -1024) to
-- (w, h, 1024); 3D a 60 degree perspective from near 10 to zEye + h / 2, looking from
-- (w / 2, h / 2, zEye) at the window's centre; a custom one keeps the matrix there.
local function projection(m)
  local w, h = m.design.width, m.design.height
  if m.projection == 0 then
    return { 2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1 / 1024, 0, -1, -1, 0, 1 }
  elseif m.projection == 1 then
    local z = director:getZEye()
    local far, near = z + h / 2, 10
    local f = 1 / math.tan(math.rad(30))
    local a, b = -(far + near) / (far - near), -2 * far * near / (far - near)
    return { f * h / w, 0, 0, 0, 0, f, 0, 0, 0, 0, a, -1,
             -w / 2 * f * h / w, -h / 2 * f, -z * a + b, z }
  end
  return m.matrix
end

local function check_view(seed, step, m)
  local size, origin = visible(m)
  compare(seed, step, "frame size", view:getFrameSize(), m.frame)
  compare(seed, step, "design size", view:getDesignResolutionSize(), m.design)
  compare(seed, step, "policy", view:getResolutionPolicy(), m.policy)
  compare(seed, step, "scale x", view:getScaleX(), m.sx, 1e-5)
  compare(seed, step, "scale y", view:getScaleY(), m.sy, 1e-5)
  compare(seed, step, "viewport", view:getViewPortRect(), m.viewport)
  compare(seed, step, "visible size", view:getVisibleSize(), size)
  compare(seed, step, "visible origin", view:getVisibleOrigin(), origin)
  compare(seed, step, "visible rect", view:getVisibleRect(),
    { x = origin.x, y = origin.y, width = size.width, height = size.height })
  compare(seed, step, "window size", director:getWinSize(), m.design)
  compare(seed, step, "content scale", director:getContentScaleFactor(), m.csf, 1e-6)
  compare(seed, step, "window size in pixels", director:getWinSizeInPixels(),
    { width = m.design.width * m.csf, height = m.design.height * m.csf })
  compare(seed, step, "zoom", view:getFrameZoomFactor(), m.zoom, 1e-6)
  compare(seed, step, "director's visible size", director:getVisibleSize(), size)
  compare(seed, step, "director's visible origin", director:getVisibleOrigin(), origin)
  local p = { x = m.probe.x, y = m.probe.y }
  compare(seed, step, "convertToGL", director:convertToGL(p), { x = p.x, y = m.design.height - p.y })
  compare(seed, step, "convertToUI", director:convertToUI(p), { x = p.x, y = m.design.height - p.y })
  m.matrix = projection(m)
  local got = director:getMatrix(1)
  for i = 1, 16 do
    local want = m.matrix[i]
    if math.abs(got[i] - want) > 1e-4 * math.max(1, math.abs(want)) then
      fail(seed, step, ("projection %d, element %d"):format(m.projection, i), got, m.matrix)
    end
  end
end

-- The touch record: the view locations as set, the GL ones converted over the current window.
local function check_touch(seed, step, m, touch, tm)
  local h = m.design.height
  local function gl(p) return { x = p.x, y = f32(h - p.y) } end
  compare(seed, step, "touch id", touch:getId(), tm.id)
  compare(seed, step, "location in view", touch:getLocationInView(), tm.point)
  compare(seed, step, "previous in view", touch:getPreviousLocationInView(), tm.prev)
  compare(seed, step, "start in view", touch:getStartLocationInView(), tm.start)
  compare(seed, step, "location", touch:getLocation(), gl(tm.point))
  compare(seed, step, "previous location", touch:getPreviousLocation(), gl(tm.prev))
  compare(seed, step, "start location", touch:getStartLocation(), gl(tm.start))
  compare(seed, step, "delta", touch:getDelta(),
    { x = f32(tm.point.x - tm.prev.x), y = f32(f32(h - tm.point.y) - f32(h - tm.prev.y)) })
end

-- The view starts as luarun made it, with no policy asked for; each run goes on from the last.
local m = { frame = view:getFrameSize(), request = nil, probe = { x = 0, y = 0 }, projection = 1,
            csf = director:getContentScaleFactor(), zoom = view:getFrameZoomFactor() }
fit(m)

local function view_run(seed)
  local g = seeded.generator(seed)
  local touch = cc.Touch:new()
  local tm = { id = 0, point = { x = 0, y = 0 }, prev = { x = 0, y = 0 },
               start = { x = 0, y = 0 }, captured = false }
  local function side() return g.pick({ g.int(1, 2048), g.int(1, 400) * 2.5, g.int(100, 1200) }) end
  local ops = {
    function()
      local w, h = side(), side()
      view:setFrameSize(w, h)
      m.frame = { width = f32(w), height = f32(h) }
      fit(m)
    end,
    function()
      local w, h, policy = side(), side(), g.int(0, 4)
      if g.chance(0.1) then w = 0 end
      if g.chance(0.1) then policy = g.pick({ 5, 6, -1, 100 }) end
      view:setDesignResolutionSize(w, h, policy)
      if w ~= 0 and policy >= 0 and policy <= 4 then
        m.request = { width = f32(w), height = f32(h), policy = policy }
        fit(m)
      end
    end,
    function()
      -- the id is read as an integer (toward zero), the location as floats
      local id, x, y = g.int(-20, 80) / 4, g.int(-100, 2000) / 3, g.int(-100, 2000) / 3
      touch:setTouchInfo(id, x, y)
      id = id >= 0 and math.floor(id) or math.ceil(id)
      tm.id, tm.prev, tm.point = id, tm.point, { x = f32(x), y = f32(y) }
      if not tm.captured then tm.start, tm.prev, tm.captured = tm.point, tm.point, true end
    end,
    function() m.probe = { x = g.int(-500, 3000) / 8, y = g.int(-500, 3000) / 8 } end,
    function() m.projection = g.int(0, 2); director:setProjection(m.projection) end,
    function() m.csf = g.int(1, 16) / 4; director:setContentScaleFactor(m.csf) end,
    -- the zoom scales the window, not the frame or the design
    function() m.zoom = f32(g.int(2, 12) / 5); view:setFrameZoomFactor(m.zoom) end,
  }
  check_view(seed, 0, m)
  for step = 1, 30 do
    g.pick(ops)()
    check_view(seed, step, m)
    check_touch(seed, step, m, touch, tm)
  end
end

-- ---- matrix stacks: each starts with one identity matrix; push copies the top, pop never takes
-- the last one, multiply puts top * matrix on top, reset leaves one identity on each

local function identity() return { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 } end
local function multiply(a, b)
  local r = {}
  for col = 0, 3 do
    for row = 0, 3 do
      local sum = 0
      for k = 0, 3 do sum = sum + a[k * 4 + row + 1] * b[col * 4 + k + 1] end
      r[col * 4 + row + 1] = sum
    end
  end
  return r
end

local function matrix_run(seed)
  local g = seeded.generator(seed)
  director:resetMatrixStack()
  local stacks = { [0] = { identity() }, { identity() }, { identity() } }
  local function random_matrix()
    local r = {}
    for i = 1, 16 do r[i] = g.int(-4, 4) / 2 end
    return r
  end
  for step = 1, 40 do
    local kind = g.int(0, 2)
    local s = stacks[kind]
    local op = g.int(1, 6)
    if op == 1 then
      director:pushMatrix(kind); s[#s + 1] = s[#s]
    elseif op == 2 then
      director:popMatrix(kind); if #s > 1 then s[#s] = nil end
    elseif op == 3 then
      director:loadIdentityMatrix(kind); s[#s] = identity()
    elseif op == 4 then
      local mat = random_matrix(); director:loadMatrix(kind, mat); s[#s] = mat
    elseif op == 5 then
      local mat = random_matrix(); director:multiplyMatrix(kind, mat); s[#s] = multiply(s[#s], mat)
    else
      director:resetMatrixStack()
      stacks = { [0] = { identity() }, { identity() }, { identity() } }
    end
    for k = 0, 2 do
      local want, got = stacks[k][#stacks[k]], director:getMatrix(k)
      for i = 1, 16 do
        if math.abs(got[i] - want[i]) > 1e-4 * math.max(1, math.abs(want[i])) then
          fail(seed, step, ("stack %d, element %d"):format(k, i), got, want)
        end
      end
    end
  end
  director:resetMatrixStack()
  director:setProjection(1)
end

local frame0 = view:getFrameSize()
t.run({
  { "frame timing over pause, resume, stop, start and interval changes", function()
    for seed = 1, 60 do timing_run(seed) end
  end },
  { "visible area, scales and viewport under every policy, and touch locations", function()
    for seed = 1, 150 do view_run(seed) end
    view:setFrameSize(frame0.width, frame0.height)
    view:setFrameZoomFactor(1)
    director:setContentScaleFactor(1)
  end },
  { "a design size asked for before the view has a frame is its design size", function()
    local bare = cc.GLViewImpl:createWithRect("no frame yet", { x = 0, y = 0, width = 0, height = 0 })
    bare:setDesignResolutionSize(480, 320, SHOW_ALL)
    compare(0, 0, "design size of a view without frame", bare:getDesignResolutionSize(), { width = 480, height = 320 })
    compare(0, 0, "its policy", bare:getResolutionPolicy(), SHOW_ALL)
  end },
  { "the view's content scale factor takes numbers above 0 only", function()
    for _, case in ipairs({ { 2, true, 2 }, { 0, false, 2 }, { -1, false, 2 }, { 0 / 0, false, 2 }, { 1, true, 1 } }) do
      compare(0, 0, "set " .. tostring(case[1]), view:setContentScaleFactor(case[1]), case[2])
      compare(0, 0, "after " .. tostring(case[1]), view:getContentScaleFactor(), case[3])
    end
  end },
  { "the matrix stacks over push, pop, load, multiply and reset", function()
    for seed = 1, 100 do matrix_run(seed) end
  end },
})
