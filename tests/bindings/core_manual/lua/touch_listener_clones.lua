-- Clones of touch listeners, made through the class's clone and through cc.EventListener's (run
-- with luarun --frames 4): a clone takes the source's swallow setting and the functions the source
-- has for its kinds (only those), and hears touches through them after the source is gone.

local t = require("harness")
local scenes = require("scenes")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local dispatcher = director:getEventDispatcher()
local heard = {}

-- A source with functions for `kinds`, each recording its name and kind (and the touch count for
-- the all-at-once kinds); one-by-one sources claim their touches.
local function source(class, kinds, name, swallow)
  local l = class:create()
  if swallow ~= nil then l:setSwallowTouches(swallow) end
  for _, kind in ipairs(kinds) do
    l:registerScriptHandler(function(touches)
      heard[#heard + 1] = name .. kind .. (kind >= 44 and "#" .. #touches or "")
      return true
    end, kind)
  end
  return l
end

local clones = {}
local function clone_of(l, base) return base and cc.EventListener.clone(l) or l:clone() end

local function touch_all()
  luarun.touch("began", { { id = 0, x = 10, y = 10 } })
  luarun.touch("moved", { { id = 0, x = 12, y = 10 } })
  luarun.touch("ended", { { id = 0, x = 12, y = 10 } })
end

scenes.run(function()
  local before = luarun.liveObjects()
  do
    -- name, class, kinds, swallow, through the base class's clone, priority
    local cases = {
      { "a", cc.EventListenerTouchOneByOne, { 40, 41, 42, 43 }, false, false, 1 },
      { "b", cc.EventListenerTouchOneByOne, { 40, 42 }, false, true, 2 },
      { "c", cc.EventListenerTouchAllAtOnce, { 44, 45, 46, 47 }, nil, false, 3 },
      { "d", cc.EventListenerTouchAllAtOnce, { 44, 46 }, nil, true, 4 },
    }
    for _, case in ipairs(cases) do
      local name, class, kinds, swallow, base, priority = unpack(case)
      local l = source(class, kinds, name, swallow)
      local copy = clone_of(l, base)
      t.check(copy ~= l and tolua.type(copy) == tolua.type(l), name .. ": a clone of the source's type")
      dispatcher:addEventListenerWithFixedPriority(copy, priority)
      clones[#clones + 1] = copy
    end
    local swallowing = clone_of(source(cc.EventListenerTouchOneByOne, { 40 }, "s", true), true)
    t.check(swallowing:isSwallowTouches() and not clones[1]:isSwallowTouches(),
            "a clone takes the source's swallow setting")
  end
  collectgarbage()
  collectgarbage()
  scenes.wait(2)
  t.check(luarun.liveObjects() <= before + #clones + 1,
          "the sources are gone: " .. luarun.liveObjects() - before .. " objects more")
  touch_all()
  t.equal(table.concat(heard, ","),
          "a40,b40,c44#1,d44#1,a41,c45#1,a42,b42,c46#1,d46#1",
          "the clones hear the touches through their own functions")
  for _, copy in ipairs(clones) do dispatcher:removeEventListener(copy) end
end)
