-- cc.GLView:getAllTouches answers the touches that were down when it was called, even when the
-- collector runs a finalizer during the push that ends them all and puts new fingers down (whose
-- touches then likely take the memory of the old ones): each entry is the old touch, or a null
-- box once the ended touch is freed after the call. The collection is timed by filling the
-- heap up to just below the next collector step, closer each attempt, so that some steps come
-- inside the push.
local t = require("harness")
jit.off()  -- the interpreter allocates exactly what the loops below ask for

local COUNT = 15
local function fingers(first)
  local list = {}
  for i = 1, COUNT do list[i] = { id = first + i - 1, x = 10 + i, y = 20 + i } end
  return list
end
local function ids(touches)
  local list = {}
  for i, touch in ipairs(touches) do list[i] = tolua.isnull(touch) and -1 or touch:getId() end
  return table.concat(list, ",")
end
-- The old touches, each freed (-1) or with its own id.
local function old_or_freed(touches)
  if #touches ~= COUNT then return false end
  for i, touch in ipairs(touches) do
    if not tolua.isnull(touch) and touch:getId() ~= i - 1 then return false end
  end
  return true
end

luarun.touch("began", fingers(0))
local view = cc.Director:getInstance():getOpenGLView()
t.equal(#view:getAllTouches(), COUNT, "touches down")
luarun.touch("ended", fingers(0))

local started, armed, ran = false, false, false
local function reset()
  ran = true
  luarun.touch("ended", fingers(0))
  luarun.touch("began", fingers(100))
end
-- The first finalizer to run starts the attempt; one run while armed ends the touches.
local function finalizer()
  if not started then
    started = true
  elseif armed and not ran then
    reset()
  end
end

local new_ids = {}
for i = 1, COUNT do new_ids[i] = 100 + i - 1 end
new_ids = table.concat(new_ids, ",")

local newtable = require("table.new")
local inside = 0
for margin = 0, 1024, 16 do
  luarun.touch("began", fingers(0))
  collectgarbage()
  for _ = 1, 10 do getmetatable(newproxy(true)).__gc = finalizer end
  local keep = newtable(256, 0)
  -- Single small steps up to the first finalizer: the collector then runs one finalizer each
  -- time the heap grows by a step size (1024 bytes) past where it stands now.
  collectgarbage("setstepmul", 1)
  started, ran = false, false
  while not started do collectgarbage("step", 0) end
  local target = collectgarbage("count") * 1024 + 1024 - margin
  local n = 0
  while collectgarbage("count") * 1024 + 64 < target and n < 256 do
    n = n + 1
    keep[n] = {}
  end
  armed = true
  local got = view:getAllTouches()
  local ran_inside = ran
  armed = false
  collectgarbage("setstepmul", 200)
  collectgarbage()  -- the finalizers that are left run now, disarmed
  if ran_inside and ids(got) ~= new_ids then
    -- The finalizer ran after the touches were listed: all of them come, as they were.
    inside = inside + 1
    t.check(old_or_freed(got), "touches pushed while a finalizer ended them: " .. ids(got))
  end
  luarun.touch("ended", fingers(0))
  luarun.touch("ended", fingers(100))
end
t.check(inside > 0, "a collection started inside a push")
t.equal(#view:getAllTouches(), 0, "no touches down at the end")
