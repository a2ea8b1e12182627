-- What every Lua test script shares (`local t = require("harness")`; ctest puts this folder on
-- LUA_PATH): checks that raise with a readable message, cases run by name, and steps run over
-- frames whose verdict comes when the Lua state closes.
local t = {}

-- os.tmpname names a new file in the test's own temporary folder (TMPDIR, which ctest sets to a
-- folder of the build tree for each test), where LuaJIT's makes one in /tmp and leaves it there.
do
  local folder = os.getenv("TMPDIR")
  if folder and folder ~= "" then
    local tag, made = string.format("%d_%s", os.time(), tostring({}):match("%x+$")), 0
    function os.tmpname()
      made = made + 1
      local path = string.format("%s/lua_%s_%d", folder, tag, made)
      assert(io.open(path, "w")):close()
      return path
    end
  end
end

local function show(value)
  if type(value) == "string" then return string.format("%q", value) end
  return tostring(value)
end

-- Raises `what` (at the caller's line) unless ok.
function t.check(ok, what)
  if not ok then error(what or "check failed", 2) end
end

function t.equal(got, expected, what)
  if got ~= expected then
    error(string.format("%s: got %s, expected %s", what or "value", show(got), show(expected)), 2)
  end
end

function t.near(a, b, eps)
  return type(a) == "number" and type(b) == "number" and math.abs(a - b) <= (eps or 1e-4)
end

-- Numbers compare within eps, tables field by field over the fields of `want`, the rest by ==.
function t.same(got, want, eps)
  if type(want) == "number" then return t.near(got, want, eps) end
  if type(want) ~= "table" then return got == want end
  if type(got) ~= "table" then return false end
  for k, v in pairs(want) do
    if not t.same(got[k], v, eps) then return false end
  end
  return true
end

local function describe(value)
  if type(value) ~= "table" then return show(value) end
  local keys = {}
  for k in pairs(value) do keys[#keys + 1] = k end
  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
  local parts = {}
  for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. "=" .. describe(value[k]) end
  return "{" .. table.concat(parts, ", ") .. "}"
end
t.describe = describe

-- Raises unless `got` is the same as `want` (see t.same).
function t.close(got, want, what, eps)
  if not t.same(got, want, eps) then
    error(string.format("%s: got %s, expected %s", what or "value", describe(got), describe(want)), 2)
  end
end

local function pack(...) return { n = select("#", ...), ... } end

-- Calls f and answers its one result; any other number of results raises.
function t.one(f, ...)
  local results = pack(f(...))
  if results.n ~= 1 then error("expected one result, got " .. results.n, 2) end
  return results[1]
end

-- The error checks: each raises unless f(...) raises an error whose text matches `expected`, and
-- answers the text.
local function failing(matches, where)
  return function(expected, f, ...)
    local ok, err = pcall(f, ...)
    if ok then error("no error, expected: " .. expected, 2) end
    err = tostring(err)
    if not matches(err, expected) then
      error(string.format("error text\n  got      %q\n  expected %q%s", err, expected, where), 2)
    end
    return err
  end
end

-- The text contains `expected`.
t.fails = failing(function(err, expected) return err:find(expected, 1, true) ~= nil end, "")
-- The text is exactly `expected`.
t.fails_exactly = failing(function(err, expected) return err == expected end, "")
-- The text begins with `expected`.
t.fails_starting = failing(function(err, expected) return err:sub(1, #expected) == expected end,
                           " at its start")
-- The text ends with `expected`.
t.fails_ending = failing(function(err, expected) return err:sub(-#expected) == expected end,
                         " at its end")

-- Answers the text of the error f(...) raises; raises when it raises none.
function t.error_of(f, ...)
  local ok, err = pcall(f, ...)
  if ok then error("no error raised", 2) end
  return tostring(err)
end

-- Runs cases given as { { "name", function() ... end }, ... } (or a name -> function table, run
-- in name order); every case runs, then one error lists the cases that failed.
function t.run(cases)
  local list = {}
  if cases[1] then
    list = cases
  else
    for name, f in pairs(cases) do list[#list + 1] = { name, f } end
    table.sort(list, function(a, b) return a[1] < b[1] end)
  end
  local failed = {}
  for _, case in ipairs(list) do
    local ok, err = xpcall(case[2], debug.traceback)
    if not ok then failed[#failed + 1] = case[1] .. ": " .. tostring(err) end
  end
  if #failed > 0 then error(#failed .. " case(s) failed:\n" .. table.concat(failed, "\n"), 0) end
end

-- Checks error cases given as { { what, function, expected text }, ... } with `fails` (t.fails,
-- the default, or t.fails_exactly, t.fails_starting, t.fails_ending), as named cases (t.run).
function t.errors(cases, fails)
  fails = fails or t.fails
  local named = {}
  for i, case in ipairs(cases) do named[i] = { case[1], function() fails(case[3], case[2]) end } end
  t.run(named)
end

-- Checks value cases given as { { what, function answering the value, the value wanted }, ... }
-- with t.close (numbers within eps), as named cases (t.run).
function t.values(cases, eps)
  local named = {}
  for i, case in ipairs(cases) do
    named[i] = { case[1], function() t.close(case[2](), case[3], "value", eps) end }
  end
  t.run(named)
end

-- Over frames: luarun gives a script no call after its frames, so checks made from scheduled
-- functions are gathered and judged when the Lua state closes: the process exits with status 1
-- when one failed, or when steps were scheduled and the last one never called t.done().
t.failures = {}
local finished, judged, stepping = false, false, false
local closing = {}

local function judge()
  if judged then return end
  judged = true
  for _, f in ipairs(closing) do
    local ok, err = xpcall(f, debug.traceback)
    if not ok then t.failures[#t.failures + 1] = tostring(err) end
  end
  if stepping and not finished then t.failures[#t.failures + 1] = "the steps never reached t.done()" end
  if #t.failures > 0 then
    io.stderr:write(table.concat(t.failures, "\n"), "\n")
    io.stderr:flush()
    -- The state is closing: leave at once, without the process's exit handlers, which would
    -- close this state a second time from inside its own finalizer.
    local ok, ffi = pcall(require, "ffi")
    if ok then
      pcall(ffi.cdef, "void _exit(int status);")
      ffi.C._exit(1)
    end
    os.exit(1)
  end
end

-- The verdict comes when a probe is collected, as the state closes. Finalizers run newest first
-- then, so closing checks and steps make a new probe (the older ones stay alive, and the first
-- one collected judges): the verdict comes before the boxes of the objects made before them are
-- collected, and closing checks still reach those objects.
harness_probes = {} -- a global, so the probes live until the state closes
local function arm(fresh)
  if t.probe and not fresh then return end
  t.probe = newproxy(true)
  getmetatable(t.probe).__gc = judge
  harness_probes[#harness_probes + 1] = t.probe
end

-- Records a failure unless ok, judged when the state closes.
function t.later(ok, what)
  arm()
  if not ok then t.failures[#t.failures + 1] = what or "check failed" end
end

-- Gives the director a GL view of the given size whose headless context the "gl" entries and the
-- drawing use. Answers false (after printing why) on a machine where no context can be made.
function t.gl_view(width, height)
  local view = cc.GLViewImpl:createWithRect("test", { x = 0, y = 0, width = width, height = height })
  cc.Director:getInstance():setOpenGLView(view)
  local ok, err = pcall(gl.getError)
  if not ok then
    assert(tostring(err):find("no OpenGL context", 1, true), tostring(err))
    io.stderr:write("skipped: ", tostring(err), "\n")
    return false
  end
  return true
end

-- Adds to scene a node that reads the whole view (width x height, RGBA bytes from the bottom row
-- up) each time it is drawn, after what the scene drew before it. Answers the shots by frame
-- number, the latest also as `last`.
function t.read_frames(scene, width, height)
  local shots = {}
  local reader = cc.GLNode:create()
  reader:registerScriptDrawHandler(function()
    shots.last = gl.readPixels(0, 0, width, height, 0x1908, 0x1401, width * height * 4)
    shots[t.frame()] = shots.last
  end)
  scene:addChild(reader)
  return shots
end

-- The box { x0, y0, x1, y1 } (inclusive) of the pixels of a shot width pixels wide, within the
-- region x0 <= x < x1, y0 <= y < y1, for which matches(r, g, b, a) holds; "none" when none does.
function t.pixel_box(shot, width, matches, x0, y0, x1, y1)
  local box
  for y = y0, y1 - 1 do
    for x = x0, x1 - 1 do
      local i = (y * width + x) * 4
      if matches(shot[i + 1], shot[i + 2], shot[i + 3], shot[i + 4]) then
        box = box or { x0 = x, y0 = y, x1 = x, y1 = y }
        box.x0, box.y0 = math.min(box.x0, x), math.min(box.y0, y)
        box.x1, box.y1 = math.max(box.x1, x), math.max(box.y1, y)
      end
    end
  end
  return box or "none"
end

-- Compares the pixels of a shot width pixels wide, within x0 <= x < x1, y0 <= y < y1, with
-- want(x, y), which answers { r, g, b } (nil skips the pixel); each channel may be off by up to
-- tolerance (0 when not given). Answers how many pixels differ and a description of the first.
function t.shot_differences(shot, width, want, x0, y0, x1, y1, tolerance)
  tolerance = tolerance or 0
  local bad, first = 0, nil
  for y = y0, y1 - 1 do
    for x = x0, x1 - 1 do
      local m = want(x, y)
      local k = (y * width + x) * 4
      local r, g, b = shot[k + 1], shot[k + 2], shot[k + 3]
      if m and (math.abs(r - m[1]) > tolerance or math.abs(g - m[2]) > tolerance
          or math.abs(b - m[3]) > tolerance) then
        bad = bad + 1
        first = first or string.format("(%d, %d) shows %d %d %d, the model %d %d %d", x, y, r, g, b,
          m[1], m[2], m[3])
      end
    end
  end
  return bad, first
end

-- Runs f when the state closes, before the verdict: checks of what the last frame left. An error
-- it raises is a failure.
-- A new node at (x, y) under parent, carrying the physics body; answers the node.
function t.body_node(parent, body, x, y)
  local node = cc.Node:create()
  node:setPosition(x, y)
  node:setPhysicsBody(body)
  parent:addChild(node)
  return node
end

function t.at_close(f)
  arm(true)
  closing[#closing + 1] = f
end

-- The frame being run, counted from 1.
function t.frame() return cc.Director:getInstance():getTotalFrames() + 1 end

-- Calls f(frame) after every frame's updates; an error it raises is a failure, and the steps
-- must reach t.done(). It is a scheduled script function, whose first update only starts its
-- clock: armed before the first frame, its first call comes on frame 2; armed during a frame's
-- updates, two frames on.
function t.every_frame(f)
  arm(true)
  stepping = true
  cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
    local ok, err = xpcall(f, debug.traceback, t.frame())
    if not ok then t.later(false, tostring(err)) end
  end, 0, false)
end

-- Runs the functions of `steps` on the frame of their key; the last calls t.done(). A step keyed
-- to a frame before the first call (frame 2 when armed before the first frame) would never run:
-- it is a failure.
function t.at_frames(steps)
  local first = true
  t.every_frame(function(frame)
    if first then
      first = false
      local missed = {}
      for k in pairs(steps) do
        if type(k) ~= "number" or k < frame or k % 1 ~= 0 then missed[#missed + 1] = tostring(k) end
      end
      table.sort(missed)
      if #missed > 0 then
        t.later(false, "steps keyed " .. table.concat(missed, ", ")
          .. " never run: the first step comes on frame " .. frame)
      end
    end
    local step = steps[frame]
    if step then step(frame) end
  end)
end

-- Marks the steps finished and ends the director's loop.
function t.done()
  finished = true
  cc.Director:getInstance():endToLua()
end

return t
