-- The Lua delegates against a plain model, over seeded sequences: which handler each control
-- event, scroll, zoom and assets version check reaches and with which arguments, as handlers are
-- registered (with masks and offsets of any number, and values that are no function) and
-- unregistered; what an assets manager's handlers hear over an update (run with luarun --frames
-- 300: the updates end within a few frames); and what the answers of a table view's size and
-- count handlers make of its cells.

local t = require("harness")
local seeded = require("seeded")

-- ---- Controls: one handler per event bit; a send calls the handler of each set bit, in rising
-- order, with the control and the whole mask.

local function bits_of(mask)
  -- The mask as the host reads it: truncated toward zero, a 32-bit two's complement.
  mask = mask ~= mask and 0 or (mask < 0 and math.ceil(mask) or math.floor(mask))
  mask = math.max(-2147483648, math.min(2147483647, mask)) % 4294967296
  local bits = {}
  for bit = 0, 8 do bits[bit] = math.floor(mask / 2 ^ bit) % 2 == 1 end
  return bits
end

local function a_mask(g)
  local kind = g.int(1, 10)
  if kind <= 6 then return g.int(0, 0x3FF) end
  if kind == 7 then return g.int(0, 0x1FF) + g.int(0, 9) / 10 end
  if kind == 8 then return -g.int(1, 0x1FF) end
  if kind == 9 then return 2 ^ g.int(9, 40) + g.int(0, 0x1FF) end
  return 0 / 0
end

-- The functions the host holds for handlers, and how many.
local handler_functions = debug.getregistry()["toluafix_refid_function_mapping"]
local function held()
  local n = 0
  for _ in pairs(handler_functions) do n = n + 1 end
  return n
end

local function run_control(seed)
  local g = seeded.generator(seed)
  local control = cc.Control:create()
  local kinds, log, want, steps = {}, {}, {}, {}
  local function fail(what)
    error(string.format("control seed %d, %s\nsteps: %s", seed, what, table.concat(steps, " ")), 0)
  end
  -- Every registered handler holds its function once; a replaced or unregistered one lets go.
  local before = held()
  local function check_held()
    local n = 0
    for _ in pairs(kinds) do n = n + 1 end
    if held() - before ~= n then fail(string.format("%d functions held for %d handlers", held() - before, n)) end
  end
  for n = 1, 40 do
    local op = g.int(1, 10)
    if op <= 4 then
      local name, mask = "f" .. n, a_mask(g)
      local fn = function(sender, m, ...)
        log[#log + 1] = string.format("%s(%s,%s,%d)", name, tostring(sender == control),
                                      tostring(m), select("#", ...))
      end
      if g.chance(0.15) then fn, name = g.pick({ 7, "text", false }), "none" end
      control:registerControlEventHandler(fn, mask)
      for bit, set in pairs(bits_of(mask)) do
        if set then kinds[bit] = name ~= "none" and name or nil end
      end
      steps[#steps + 1] = string.format("register(%s,%s)", name, tostring(mask))
    elseif op <= 6 then
      local mask = a_mask(g)
      control:unregisterControlEventHandler(mask)
      local bits = bits_of(mask)
      for bit = 0, 8 do
        if bits[bit] then kinds[bit] = nil break end
      end
      steps[#steps + 1] = string.format("unregister(%s)", tostring(mask))
    else
      local mask = g.int(1, 0x1FF)
      control:sendActionsForControlEvents(mask)
      local bits = bits_of(mask)
      for bit = 0, 8 do
        if bits[bit] and kinds[bit] then
          want[#want + 1] = string.format("%s(true,%d,0)", kinds[bit], mask)
        end
      end
      steps[#steps + 1] = string.format("send(%d)", mask)
      local got, wanted = table.concat(log, " "), table.concat(want, " ")
      if got ~= wanted then fail("calls\n  got  " .. got .. "\n  want " .. wanted) end
    end
    check_held()
  end
end

-- ---- Scroll and table views: offset 0 is the scroll handler, 1 the zoom handler; a plain scroll
-- view's handlers get one argument, the empty string, a table view's the view. A table view
-- tells its scrolls only while it has cells, and never its zooms.

local function run_view(seed)
  local g = seeded.generator(seed)
  local is_table = g.chance(0.5)
  local view, cells
  if is_table then
    view = cc.TableView:create({ width = 100, height = 100 })
    cells = g.int(0, 3)
    view:registerScriptHandler(function() return cells end, 8)
    view:registerScriptHandler(function() return 10, 10 end, 6)
    view:registerScriptHandler(function(v) return v:dequeueCell() or cc.TableViewCell:new() end, 7)
    view:reloadData()
  else
    view = cc.ScrollView:create({ width = 100, height = 100 })
  end
  view:setDelegate()
  view:setMinScale(0.25)
  view:setMaxScale(4)
  local handlers, log, want, steps = {}, {}, {}, {}
  local before = held()
  local function expect(offset)
    local name = handlers[offset]
    if not name or (is_table and (offset == 1 or cells == 0)) then return end
    want[#want + 1] = name .. (is_table and "(view)" or '("")')
  end
  for n = 1, 30 do
    local op = g.int(1, 10)
    if op <= 3 then
      -- Other offsets: the table's touch events (no touches here) and one past its kinds.
      local offset = g.chance(0.8) and g.int(0, 1) or g.pick({ 2, 3, 4, 9 })
      local name = "h" .. n
      local fn = function(...)
        local args = { ... }
        local shown
        if select("#", ...) == 1 and args[1] == view then
          shown = "(view)"
        elseif select("#", ...) == 1 and args[1] == "" then
          shown = '("")'
        else
          shown = "(" .. select("#", ...) .. " arguments: " .. tostring(args[1]) .. ")"
        end
        log[#log + 1] = name .. shown
      end
      if g.chance(0.15) then fn, name = 0, nil end
      view:registerScriptHandler(fn, offset + (g.chance(0.2) and 0.5 or 0))
      handlers[offset] = name
      steps[#steps + 1] = string.format("register(%s,%d)", tostring(name), offset)
    elseif op == 4 then
      local offset = g.int(0, 2)
      view:unregisterScriptHandler(offset)
      handlers[offset] = nil
      steps[#steps + 1] = string.format("unregister(%d)", offset)
    elseif op <= 7 then
      view:setContentOffset({ x = -g.int(0, 50), y = -g.int(0, 50) })
      expect(0)
      steps[#steps + 1] = "scroll"
    else
      -- A new zoom scale tells of the zoom, then of the scroll that keeps the middle in place.
      local scale = g.int(1, 16) / 4
      local changed = scale ~= view:getZoomScale()
      view:setZoomScale(scale)
      if changed then
        expect(1)
        expect(0)
      end
      steps[#steps + 1] = "zoom(" .. scale .. ")"
    end
    local got, wanted = table.concat(log, " "), table.concat(want, " ")
    local n = 0
    for _ in pairs(handlers) do n = n + 1 end
    if got ~= wanted or held() - before ~= n then
      error(string.format("%s seed %d: calls\n  got  %s\n  want %s\n%d functions held for %d handlers\nsteps: %s",
                          is_table and "table view" or "scroll view", seed, got, wanted,
                          held() - before, n, table.concat(steps, " ")), 0)
    end
  end
end

-- ---- Table-view answers: a size handler's two results are read from the top, the last value
-- as the width and the one under it as the height (a missing value or one that is no number or
-- numeric text counts 0); a count is truncated toward zero, and no count or a negative one means no cells.

local function a_value(g)
  local kind = g.int(1, 9)
  if kind <= 5 then return g.int(0, 40) end
  if kind == 6 then return tostring(g.int(0, 40)) end
  return ({ "wide", true, {} })[kind - 6]
end

-- A number, or a text that reads as one, counts as that number.
local function num(v) return (type(v) == "number" or type(v) == "string") and tonumber(v) or 0 end

local function run_answers(seed)
  local g = seeded.generator(seed)
  local horizontal = g.chance(0.5)
  local answers, widths, heights = {}, {}, {}
  local count_answer = {}
  for i = 1, g.int(0, 2) do
    local n = g.int(-20, 120) / 10
    count_answer[i] = g.chance(0.7) and n or g.pick({ tostring(n), "few", false })
  end
  local count = num(count_answer[1])
  count = math.max(0, count < 0 and math.ceil(count) or math.floor(count))
  for i = 0, 11 do
    local r = {}
    for k = 1, g.int(0, 3) do r[k] = a_value(g) end
    answers[i] = r
    widths[i], heights[i] = num(r[2]), num(r[1])
  end
  local tv = cc.TableView:create({ width = 100, height = 100 })
  tv:setDirection(horizontal and 0 or 1)
  tv:registerScriptHandler(function() return unpack(count_answer) end, 8)
  tv:registerScriptHandler(function(_, idx)
    local r = answers[idx]
    return unpack(r, 1, #r)
  end, 6)
  tv:registerScriptHandler(function(view) return view:dequeueCell() or cc.TableViewCell:new() end, 7)
  tv:reloadData()
  local total = 0
  for i = 0, count - 1 do total = total + (horizontal and widths[i] or heights[i]) end
  local want = count == 0 and { 0, 0 } or (horizontal and { total, 100 } or { 100, total })
  local size = tv:getContainer():getContentSize()
  if size.width ~= want[1] or size.height ~= want[2] then
    error(string.format("answers seed %d (%s, count %s): the container is %s x %s, the model has %s x %s",
                        seed, horizontal and "horizontal" or "vertical", t.describe(count_answer),
                        size.width, size.height, want[1], want[2]), 0)
  end
  -- The first cell stands at the start of the container's extent.
  if count > 0 then
    local first = tv:cellAtIndex(0)
    if first then
      local x, y = first:getPosition()
      local want_x = 0
      local want_y = 0 -- cells fill a vertical table from the bottom up
      if x ~= want_x or y ~= want_y then
        error(string.format("answers seed %d: cell 0 at %s, %s, the model has %s, %s", seed, x, y,
                            want_x, want_y), 0)
      end
    end
  end
end

-- ---- Assets managers: offsets 0, 1 and 2 file the progress, success and error handlers under
-- the manager's one Lua delegate; a version check that cannot fetch the version file tells the
-- error handler 1, one that finds the recorded version tells it 2, a new version tells nothing.
-- The delegate keeps its handlers whatever user object a script sets on the manager.

local TMP = os.getenv("TMPDIR") or "/tmp"
local function write(path, text)
  local f = assert(io.open(path, "wb"))
  f:write(text)
  f:close()
end

local function run_assets(seed)
  local g = seeded.generator(seed)
  local folder = string.format("%s/delegate_model_assets_%d", TMP, seed)
  local empty, newer = folder .. "_empty.txt", folder .. "_newer.txt"
  write(empty, "")
  write(newer, "v" .. seed)
  local am = cc.AssetsManager:new("", "", folder)
  am:deleteVersion()
  local handlers, log, want, steps = {}, {}, {}, {}
  local before = held()
  for n = 1, 24 do
    local op = g.int(1, 10)
    if op <= 4 then
      local offset = g.chance(0.85) and g.int(0, 2) or g.int(3, 5)
      local name = "h" .. n
      local fn = function(...)
        log[#log + 1] = name .. "(" .. table.concat({ ... }, ",") .. ";" .. select("#", ...) .. ")"
      end
      if g.chance(0.15) then fn, name = g.pick({ 3, "text" }), nil end
      am:setDelegate(fn, offset)
      handlers[offset] = name
      steps[#steps + 1] = string.format("setDelegate(%s,%d)", tostring(name), offset)
    elseif op == 5 then
      am:setUserObject(g.chance(0.5) and cc.Node:create() or nil)
      steps[#steps + 1] = "setUserObject"
    else
      local which = g.int(1, 3)
      am:setVersionFileUrl(which == 1 and "file://" .. folder .. "_missing.txt"
                           or "file://" .. (which == 2 and empty or newer))
      local found = am:checkUpdate()
      if found ~= (which == 3) then
        error(string.format("assets seed %d: checkUpdate answered %s for case %d", seed,
                            tostring(found), which), 0)
      end
      if which < 3 and handlers[2] then want[#want + 1] = handlers[2] .. "(" .. which .. ";1)" end
      steps[#steps + 1] = "check(" .. which .. ")"
    end
    local got, wanted = table.concat(log, " "), table.concat(want, " ")
    local n = 0
    for _ in pairs(handlers) do n = n + 1 end
    if got ~= wanted or held() - before ~= n then
      error(string.format("assets seed %d: calls\n  got  %s\n  want %s\n%d functions held for %d handlers\nsteps: %s",
                          seed, got, wanted, held() - before, n, table.concat(steps, " ")), 0)
    end
  end
  os.remove(empty)
  os.remove(newer)
  os.remove(folder)
end


-- ---- Assets updates over frames: seeded managers updating from a package that unpacks, one that
-- is no zip archive, and a missing one. The progress handler hears whole percents rising to 100,
-- then the success handler hears nothing else (no arguments) or the error handler the code: 3
-- for a package that does not unpack, 1 for one that cannot be fetched.

local zip = require("zip_files").zip

local before_all

local function run_updates()
  local director = cc.Director:getInstance()
  director:runWithScene(cc.Scene:create())
  local g = seeded.generator(4242)
  local dir = TMP .. "/delegate_model_updates"
  os.execute("mkdir -p '" .. dir .. "'")
  write(dir .. "/version.txt", "v2")
  write(dir .. "/good.zip", zip({ { name = "a.txt", data = string.rep("a", 70000) },
                                  { name = "b.txt", data = "b" } }))
  write(dir .. "/bad.zip", "no archive")
  local managers = {}
  for i = 1, 12 do
    local kind = ({ "good", "bad", "missing" })[(i - 1) % 3 + 1]
    local am = cc.AssetsManager:new("file://" .. dir .. "/" .. kind .. ".zip",
                                    "file://" .. dir .. "/version.txt", dir .. "/store" .. i)
    am:retain()
    am:deleteVersion()
    local m = { am = am, kind = kind, handlers = {}, calls = {} }
    -- Each event's handler most often, then a few more registrations over them or elsewhere.
    local offsets = {}
    for offset = 0, 2 do
      if g.chance(0.8) then offsets[#offsets + 1] = offset end
    end
    for _ = 1, g.int(0, 3) do offsets[#offsets + 1] = g.chance(0.7) and g.int(0, 2) or g.int(3, 5) end
    for n, offset in ipairs(offsets) do
      local name = "h" .. n
      local fn = function(...)
        m.calls[#m.calls + 1] = { name = name, n = select("#", ...), ... }
      end
      if g.chance(0.15) then fn, name = false, nil end
      am:setDelegate(fn, offset)
      m.handlers[offset] = name
    end
    am:update()
    managers[i] = m
  end
  -- Checks what one manager's handlers heard; answers false while its update has not ended.
  local function settled(i, m, last)
    local percents, ended = {}, nil
    local progress, success, failure = m.handlers[0], m.handlers[1], m.handlers[2]
    for _, c in ipairs(m.calls) do
      local where = string.format("manager %d (%s package): %s", i, m.kind, t.describe(c))
      assert(not ended, where .. " after the end")
      if c.name == progress and c.name ~= success and c.name ~= failure then
        assert(c.n == 1 and c[1] == math.floor(c[1]) and c[1] >= (percents[#percents] or 0)
               and c[1] <= 100, where)
        percents[#percents + 1] = c[1]
      elseif c.name == success and m.kind == "good" then
        assert(c.n == 0, where)
        ended = "success"
      elseif c.name == failure and m.kind ~= "good" then
        assert(c.n == 1 and c[1] == (m.kind == "bad" and 3 or 1), where)
        ended = "failure"
      elseif c.name ~= progress then
        error(where .. ": a handler of no such event", 0)
      end
    end
    -- Without a handler for the end, the last progress tells it (none for a missing package).
    local fetched = m.kind ~= "missing"
    local done
    if (m.kind == "good" and success) or (m.kind ~= "good" and failure) then
      done = ended ~= nil
    else
      done = not progress or not fetched or percents[#percents] == 100
    end
    if ended and progress and fetched then
      assert(percents[#percents] == 100, string.format("manager %d: progress %s", i, t.describe(percents)))
    end
    if last and not done then
      error(string.format("manager %d (%s package) never ended: %s", i, m.kind, t.describe(m.calls)), 0)
    end
    return done
  end
  -- The workers run on threads of their own and a loaded machine may keep them waiting while
  -- frames go by, so the limits are of time, not frames: 30 s for the managers to end, 5 s for
  -- them to go once released.
  local socket = require("socket")
  local started, released_at = socket.gettime(), nil
  t.every_frame(function()
    local now = socket.gettime()
    if released_at then
      -- Every control, view and manager made above goes, and its handlers with it (a manager
      -- whose worker is still winding down goes a little later): only this step function is
      -- held then.
      if held() == before_all + 1 or now > released_at + 5 then
        t.later(held() == before_all + 1, string.format("%d functions held after the objects went",
                                                         held() - before_all))
        os.execute("rm -rf '" .. dir .. "'")
        t.done()
      end
      socket.sleep(0.001)
      return
    end
    local last = now > started + 30
    local all = true
    for i, m in ipairs(managers) do all = settled(i, m, last) and all end
    if all or last then
      for _, m in ipairs(managers) do m.am:release() end
      released_at = now
    end
    socket.sleep(0.001)
  end)
end

before_all = held()
t.run({
  { "version checks reach the assets manager's error handler", function()
      for seed = 1, 60 do run_assets(seed) end
    end },
  { "control events reach the handler of each bit", function()
      for seed = 1, 200 do run_control(seed) end
    end },
  { "scrolls and zooms reach the view's handlers", function()
      for seed = 1, 200 do run_view(seed) end
    end },
  { "size and count answers make the cells", function()
      for seed = 1, 300 do run_answers(seed) end
    end },
})
run_updates()
