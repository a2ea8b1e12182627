-- luarun player_desktop_model.lua PLAYER TOOL CLOSER PROJECT WRITABLE WORK [SEED]
-- (run by with_xvfb.sh, on its display) A seeded sequence of desktop input to the player's window
-- against a model of what the game hears and what the window shows. The game (projects/
-- desktop-model) says every touch, mouse button, move and wheel turn, key, menu click and drop it
-- hears; the model predicts those lines in order, with their frame coordinates (window pixels over
-- the zoom, y up from the frame's bottom, the menu strip above the frame), the window's size at
-- each zoom, and the pixels it reads back: the green corner square, the dark blue frame and the
-- red marker where the last touch ended. Input: clicks, drags, right clicks and wheel turns in
-- the frame, moves in the frame and on the strip, clicks on the strip beside the menu, keys alone
-- and with Shift or Ctrl, drops of a folder that is no project and of a file, and zoom picks from
-- the View menu by mouse (the checked one changes nothing). It ends with the tablet size's
-- shortcut Ctrl+2, which starts the player again at 400x300 in place, at the zoom it had.
-- SEED (1 by default; DESKTOP_MODEL_SEED wins) picks the start zoom and the steps; it is printed
-- on failure.
local seeded = require("seeded")

local PLAYER, TOOL, CLOSER, PROJECT, WRITABLE, WORK = unpack(arg, 1, 6)
local SEED = tonumber(os.getenv("DESKTOP_MODEL_SEED") or arg[7] or "") or 1
local g = seeded.generator(SEED)
local OUT = WORK .. "/out"
local TITLE = "Desktop Model"
local STRIP = 20
-- The View menu's rows (the strip's "View" at 20,10; items 17 pixels apart from the first size).
local ROW = { [100] = 71, [75] = 88, [50] = 105 }

local function quote(text) return "'" .. tostring(text):gsub("'", "'\\''") .. "'" end
local function run(command) return os.execute(command) == 0 end
local function read(command)
  local pipe = io.popen(command)
  local text = pipe:read("*a")
  pipe:close()
  return text
end
local function sleep(seconds) os.execute("sleep " .. seconds) end

local history = {}
local function fail(message)
  io.stderr:write(read("cat " .. quote(OUT) .. " 2>/dev/null"))
  io.stderr:write("steps:\n  " .. table.concat(history, "\n  ") .. "\n")
  io.stderr:write(string.format("player_desktop_model (seed %d): %s\n", SEED, message))
  -- The buttons and keys held end; the players still running end with their windows.
  run("xdotool mouseup 1 mouseup 2 mouseup 3 keyup shift keyup ctrl 2>/dev/null")
  for _ = 1, 4 do
    if not run(quote(CLOSER) .. " " .. quote(TITLE) .. " 2>/dev/null") then break end
    sleep(0.3)
  end
  os.exit(1)
end

-- ---- what the game said

local function heard()
  local lines = {}
  local file = io.open(OUT)
  if not file then return lines end
  for line in file:lines() do
    local said = line:match("model: (.*)")
    if said then lines[#lines + 1] = said end
  end
  file:close()
  return lines
end

local expected = {}
-- Adds the lines to the expected ones and waits until the game has said as many; all it said so
-- far must be exactly the expected lines.
local function expect(...)
  for _, line in ipairs({ ... }) do expected[#expected + 1] = line end
  local lines
  for _ = 1, 200 do
    lines = heard()
    if #lines >= #expected then break end
    sleep(0.05)
  end
  for i = 1, math.max(#lines, #expected) do
    if lines[i] ~= expected[i] then
      fail(string.format("line %d heard \"%s\", expected \"%s\"", i, tostring(lines[i]),
                         tostring(expected[i])))
    end
  end
end

-- ---- the model's window

-- pointer: where the pointer is (window pixels); seen: the last place the window had for it.
local m = { width = 320, height = 240, zoom = 1, pointer = nil, seen = nil, marker = nil, window = nil }

local function extent(v) return math.floor(v + 0.5) end
local function windowSize()
  return extent(m.width * m.zoom), extent(m.height * m.zoom) + STRIP
end
-- Window pixel to frame coordinates, as the game reads them.
local function frameAt(x, y)
  return string.format("%.2f %.2f", x / m.zoom, m.height - (y - STRIP) / m.zoom)
end
local function checkedZoom()
  local percent = math.floor(m.zoom * 100 + 1e-6)
  if percent == 25 or percent == 50 or percent == 75 then return percent end
  return 100
end

local function geometry()
  local text = read("xdotool getwindowgeometry --shell " .. m.window)
  return tonumber(text:match("X=(%-?%d+)")), tonumber(text:match("Y=(%-?%d+)")),
         tonumber(text:match("WIDTH=(%d+)")), tonumber(text:match("HEIGHT=(%d+)"))
end

local function checkWindow()
  local w, h = windowSize()
  local x, y, width, height
  for _ = 1, 100 do
    x, y, width, height = geometry()
    if width == w and height == h then break end
    sleep(0.05)
  end
  if width ~= w or height ~= h or x ~= 100 or y ~= 80 then
    fail(string.format("the window is %sx%s at %s,%s, expected %dx%d at 100,80", tostring(width),
                       tostring(height), tostring(x), tostring(y), w, h))
  end
end

local COLOURS = { green = { 0, 200, 0 }, blue = { 0, 0, 160 }, red = { 220, 0, 0 } }
local function pixel(x, y, colour)
  local want = COLOURS[colour]
  local got
  for _ = 1, 40 do
    got = read(string.format("%s pixel %s %d %d", quote(TOOL), quote(TITLE), x, y))
    local r, gr, b = got:match("(%d+) (%d+) (%d+)")
    if r and math.abs(r - want[1]) <= 8 and math.abs(gr - want[2]) <= 8 and
       math.abs(b - want[3]) <= 8 then
      return
    end
    sleep(0.05)
  end
  fail(string.format("the pixel at %d,%d is \"%s\", expected %s", x, y, (got:gsub("\n", "")), colour))
end

-- What the window shows at a pixel: the red marker (8x8, centred where the last touch ended) over
-- the green corner square (40x40) over the dark blue frame; nil near an edge of one of them.
local function colourAt(x, y)
  local fx, fy = (x + 0.5) / m.zoom, m.height - (y + 0.5 - STRIP) / m.zoom
  local function inside(left, bottom, size)
    local near = math.min(math.abs(fx - left), math.abs(fx - left - size), math.abs(fy - bottom),
                          math.abs(fy - bottom - size))
    if near < 1.5 then return nil end
    return fx > left and fx < left + size and fy > bottom and fy < bottom + size
  end
  local function layer(inMarker, inCorner)
    if inMarker == nil or inCorner == nil then return nil end
    return inMarker and "red" or inCorner and "green" or "blue"
  end
  return layer(not m.marker and false or m.marker and inside(m.marker[1] - 4, m.marker[2] - 4, 8),
               inside(0, 0, 40))
end

-- A window pixel of a frame place.
local function windowAt(fx, fy)
  return math.floor(fx * m.zoom), math.floor(STRIP + (m.height - fy) * m.zoom)
end

local function checkAt(x, y)
  local w, h = windowSize()
  if x < 0 or x >= w or y < STRIP or y >= h then return end
  local colour = colourAt(x, y)
  if colour then pixel(x, y, colour) end
end

-- The window's drawing: the corner square, the marker and a place chosen at random.
local function checkPixels()
  local w, h = windowSize()
  checkAt(windowAt(20, 20))
  if m.marker then checkAt(windowAt(m.marker[1], m.marker[2])) end
  checkAt(g.int(0, w - 1), g.int(STRIP, h - 1))
end

-- ---- input

local function xdo(command)
  if not run("xdotool " .. command) then fail("xdotool " .. command .. " failed") end
end

-- A place in the frame, away from its last row and column.
local function framePlace()
  local w, h = windowSize()
  return g.int(0, w - 2), g.int(STRIP, h - 2)
end

-- Moves the pointer there; the game hears the move when the pointer moved, the window's last
-- pointer place differs (a drop moves that place, not the pointer) and it is in the frame.
local function moveTo(x, y, buttonHeld)
  local function differs(p) return not p or p[1] ~= x or p[2] ~= y end
  local moved = differs(m.pointer) and differs(m.seen)
  xdo(string.format("mousemove --window %s %d %d sleep 0.03", m.window, x, y))
  if differs(m.pointer) then m.seen = { x, y } end
  m.pointer = { x, y }
  if moved and y >= STRIP then return "mouse move " .. (buttonHeld or -1) .. " " .. frameAt(x, y) end
end

local function expectMove(line) if line then expect(line) end end

-- Keys: the X key name and the game's key code.
local KEYS = { { "a", 124 }, { "q", 140 }, { "z", 149 }, { "0", 76 }, { "7", 83 }, { "space", 59 },
               { "Escape", 6 }, { "Left", 26 }, { "Right", 27 }, { "Up", 28 }, { "Down", 29 },
               { "Return", 35 }, { "BackSpace", 7 }, { "Tab", 8 }, { "Home", 21 }, { "End", 24 },
               { "minus", 73 }, { "F3", 49 } }
local MODIFIERS = { { "shift", 12 }, { "ctrl", 14 } }

local steps = {}

function steps.click()
  local x, y = framePlace()
  expectMove(moveTo(x, y))
  xdo("click 1 sleep 0.03")
  local at = frameAt(x, y)
  expect("touch began " .. at, "mouse down 0 " .. at, "touch ended " .. at, "mouse up 0 " .. at)
  m.marker = { x / m.zoom, m.height - (y - STRIP) / m.zoom }
  checkAt(x, y)
end

-- A drag with the left button (a touch) or another one; it may end on the strip, which still
-- gives the game its moves and its release while the button is held.
function steps.drag()
  local button = g.pick({ { 1, 0 }, { 1, 0 }, { 3, 1 }, { 2, 2 } })
  local touching = button[2] == 0
  local x, y = framePlace()
  expectMove(moveTo(x, y))
  xdo("mousedown " .. button[1] .. " sleep 0.03")
  local at = frameAt(x, y)
  if touching then
    expect("touch began " .. at, "mouse down 0 " .. at)
  else
    expect("mouse down " .. button[2] .. " " .. at)
  end
  local moves = g.int(1, 3)
  for k = 1, moves do
    local nx, ny = framePlace()
    if k == moves and g.chance(0.3) then nx, ny = g.int(60, windowSize() - 1), g.int(0, STRIP - 1) end
    if nx ~= x or ny ~= y then
      x, y = nx, ny
      moveTo(x, y)
      if touching then
        expect("touch moved " .. frameAt(x, y), "mouse move 0 " .. frameAt(x, y))
      else
        expect("mouse move " .. button[2] .. " " .. frameAt(x, y))
      end
    end
  end
  xdo("mouseup " .. button[1] .. " sleep 0.03")
  at = frameAt(x, y)
  if touching then
    expect("touch ended " .. at, "mouse up 0 " .. at)
    m.marker = { x / m.zoom, m.height - (y - STRIP) / m.zoom }
    checkAt(x, y)
  else
    expect("mouse up " .. button[2] .. " " .. at)
  end
end

function steps.right()
  local x, y = framePlace()
  expectMove(moveTo(x, y))
  local button = g.pick({ { 3, 1 }, { 2, 2 } })
  xdo("click " .. button[1] .. " sleep 0.03")
  expect("mouse down " .. button[2] .. " " .. frameAt(x, y),
         "mouse up " .. button[2] .. " " .. frameAt(x, y))
end

function steps.wheel()
  local x, y = framePlace()
  expectMove(moveTo(x, y))
  local down = g.chance(0.5)
  xdo(down and "click 5 sleep 0.03" or "click 4 sleep 0.03")
  expect(down and "mouse scroll 0.00 1.00" or "mouse scroll 0.00 -1.00")
end

function steps.hover()
  local w = windowSize()
  if g.chance(0.3) then
    expectMove(moveTo(g.int(60, w - 1), g.int(0, STRIP - 1)))
  else
    expectMove(moveTo(framePlace()))
  end
end

-- A click on the strip beside the "View" title: neither the press nor the release is the game's.
function steps.stripClick()
  local w = windowSize()
  moveTo(g.int(60, w - 1), g.int(0, STRIP - 1))
  xdo("click " .. g.pick({ 1, 3 }) .. " sleep 0.2")
  expect()
end

function steps.key()
  local key = g.pick(KEYS)
  xdo("key " .. key[1])
  expect("key down " .. key[2], "key up " .. key[2])
end

function steps.modifiedKey()
  local modifier, key = g.pick(MODIFIERS), g.pick(KEYS)
  if modifier[1] == "ctrl" and key[1]:match("^%d$") then key = KEYS[1] end
  xdo(string.format("keydown %s keydown %s keyup %s keyup %s", modifier[1], key[1], key[1],
                    modifier[1]))
  expect("key down " .. modifier[2], "key down " .. key[2], "key up " .. key[2],
         "key up " .. modifier[2])
end

function steps.drop()
  local path = g.chance(0.5) and WORK .. "/plain folder" or WORK .. "/plain folder/notes.txt"
  if not run(string.format("%s drop %s %s", quote(TOOL), quote(TITLE), quote(path))) then
    fail("the drop of " .. path .. " failed")
  end
  -- The drop comes over the window's middle: the window takes that as the pointer's place.
  local w, h = windowSize()
  local x, y = math.floor(w / 2), math.floor(h / 2)
  -- (The game hears that place unless the pointer itself is on the strip.)
  local differs = not m.seen or m.seen[1] ~= x or m.seen[2] ~= y
  m.seen = { x, y }
  if differs and m.pointer[2] >= STRIP then
    expect("mouse move -1 " .. frameAt(x, y), "drop")
  else
    expect("drop")
  end
end

local function openMenu()
  moveTo(20, 10)
  xdo("click 1")
  -- The menu is drawn: its 50% row is light.
  for _ = 1, 60 do
    local r, gr, b = read(string.format("%s pixel %s 60 %d", quote(TOOL), quote(TITLE), ROW[50]))
                       :match("(%d+) (%d+) (%d+)")
    if r and tonumber(r) > 200 and tonumber(gr) > 200 and tonumber(b) > 200 then return end
    sleep(0.05)
  end
  fail("the View menu did not open")
end

function steps.zoom()
  local percent = g.pick({ 100, 75, 50 })
  openMenu()
  moveTo(40, ROW[percent])
  xdo("click 1")
  if checkedZoom() ~= percent then m.zoom = percent / 100 end
  expect(string.format("menu frame %dx%d zoom %.2f visible %dx%d", m.width, m.height, m.zoom,
                       m.width, m.height))
  checkWindow()
  checkPixels()
end

local KINDS = { "click", "click", "drag", "drag", "right", "wheel", "hover", "hover", "stripClick", "key",
                "modifiedKey", "drop", "zoom", "zoom", "zoom" }

-- ---- the run

local function start(scale)
  local options = scale == 1 and "" or " -scale " .. scale
  run(string.format("%s -workdir %s -console disable -writable-path %s -position 100,80%s >>%s 2>&1 &",
                    quote(PLAYER), quote(PROJECT), quote(WRITABLE), options, quote(OUT)))
end

local function findWindow()
  for _ = 1, 200 do
    local id = read("xdotool search --name " .. quote(TITLE) .. " 2>/dev/null"):match("%d+")
    if id then return id end
    sleep(0.05)
  end
  fail("no window")
end

if not run("command -v xdotool >/dev/null 2>&1") then
  io.write("player_desktop_model: skipped: xdotool is not installed\n")
  os.exit(77)
end
run("mkdir -p " .. quote(WORK .. "/plain folder") .. " && : > " ..
    quote(WORK .. "/plain folder/notes.txt") .. " && : > " .. quote(OUT))
m.zoom = g.pick({ 1, 0.75, 0.5 })
history[#history + 1] = "start at zoom " .. m.zoom
start(m.zoom)
expect(string.format("running frame 320x240 zoom %.2f visible 320x240", m.zoom))
m.window = findWindow()
xdo("windowfocus --sync " .. m.window .. " sleep 0.2")
expectMove(moveTo(framePlace()))
checkWindow()
checkPixels()

for _ = 1, 24 do
  local kind = g.pick(KINDS)
  history[#history + 1] = kind
  steps[kind]()
end

-- The tablet size by its shortcut: the game hears the Ctrl key, never the 2; the player starts
-- again at that size (landscape: 400x300) in the same place and at the same zoom.
history[#history + 1] = "ctrl+2"
xdo("key ctrl+2")
local heardBefore = #expected
for _ = 1, 200 do
  local lines = heard()
  if lines[#lines] and lines[#lines]:match("^running") then break end
  sleep(0.05)
end
local lines = heard()
-- The Ctrl key's release may reach the first player before it ends, before or after the click.
local rest = {}
for i = heardBefore + 1, #lines do
  if lines[i] ~= "key up 14" or i == heardBefore + 1 then rest[#rest + 1] = lines[i] end
end
local clicked = string.format("menu frame 320x240 zoom %.2f visible 320x240", m.zoom)
local restarted = string.format("running frame 400x300 zoom %.2f visible 400x300", m.zoom)
if #rest ~= 3 or rest[1] ~= "key down 14" or rest[2] ~= clicked or rest[3] ~= restarted then
  fail("after Ctrl+2 heard \"" .. table.concat(rest, "\", \"") .. "\", expected \"key down 14\", \"" ..
       clicked .. "\", \"" .. restarted .. "\" (and the Ctrl key's release)")
end
expected = lines
m.width, m.height, m.marker, m.pointer, m.seen = 400, 300, nil, nil, nil
for _ = 1, 100 do
  local id = findWindow()
  if id ~= m.window then
    m.window = id
    break
  end
  sleep(0.05)
end
checkWindow()
checkPixels()
if not run(quote(CLOSER) .. " " .. quote(TITLE)) then fail("cannot close the window") end
for _ = 1, 100 do
  if not read("xdotool search --name " .. quote(TITLE) .. " 2>/dev/null"):match("%d") then
    io.write(string.format("player_desktop_model: seed %d: %d steps as modelled\n", SEED,
                           #history))
    os.exit(0)
  end
  sleep(0.05)
end
fail("the restarted player did not end")
