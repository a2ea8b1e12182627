-- The director's scene stack against a plain model of it, over seeded random sequences of
-- runWithScene, pushScene, replaceScene, popScene, popToRootScene, popToSceneStackLevel, pause
-- and resume, made between frames, twice in a row, and from inside the scenes' own event
-- handlers.
-- Each frame compares the events every node received (a scene and its one child), the running
-- scene, the paused state and which scenes are still alive.
--
-- The rules: a push, replace or pop takes effect at the end of the frame. The scene left there
-- gets "exitTransitionStart" and "exit", then "cleanup" unless the stack still holds it; the scene
-- that runs then gets "enter" and "enterTransitionFinish". A node hears of its children before
-- itself, except for "cleanup", which it hears first. A scene that leaves the stack for good
-- while not running hears "cleanup" (and "exit" first when it still runs), as does a scene asked
-- for and then popped or replaced in the same frame. The scene asked for last runs, also when
-- the exit handlers of the scene left asked for it. When the scene asked for is the one
-- running, it goes on untouched. A restart sends the running scene "exit" and "cleanup" and
-- empties the stack.

local director = cc.Director:getInstance()
local failures = {}

-- ---- the model

local Model = {}
Model.__index = Model

function Model.new(log) return setmetatable({ stack = {}, log = log, paused = false }, Model) end

local function emit(m, s, event)
  local child = s.name .. ".c"
  if event == "cleanup" then
    m.log(s.name, event); m.log(child, event)
  else
    if event == "enter" then s.running = true elseif event == "exit" then s.running = false end
    m.log(child, event); m.log(s.name, event)
  end
end

local function holds(m, s)
  if s == m.running then return true end
  for _, x in ipairs(m.stack) do if x == s then return true end end
  return false
end

-- The scenes the director still holds.
function Model:alive()
  local alive = {}
  for _, s in ipairs(self.stack) do alive[s.name] = s end
  if self.running then alive[self.running.name] = self.running end
  return alive
end

function Model:push(s)
  self.stack[#self.stack + 1] = s
  self.next = s
end

function Model:runWithScene(s)
  if self.running or #self.stack > 0 then return end
  self:push(s)
end

function Model:replace(s)
  if #self.stack == 0 then return self:runWithScene(s) end
  if s == self.next then return end
  local old = self.stack[#self.stack]
  local dropped = self.next ~= self.running and self.next
  self.stack[#self.stack] = s
  self.next = s
  if dropped then
    if dropped.running then emit(self, dropped, "exit") end
    emit(self, dropped, "cleanup")
  end
end

function Model:pop()
  if #self.stack == 0 then return end
  local top = table.remove(self.stack)
  if self.next == top then self.next = nil end
  if #self.stack == 0 then self.ending = true else self.next = self.stack[#self.stack] end
  if top ~= self.running then
    if top.running then emit(self, top, "exit") end
    emit(self, top, "cleanup")
  end
end

function Model:popTo(level)
  if level <= 0 then self.ending = true return end
  if level >= #self.stack then return end
  while #self.stack > level do
    local top = table.remove(self.stack)
    if self.next == top then self.next = nil end
    if top ~= self.running then
      if top.running then emit(self, top, "exit") end
      emit(self, top, "cleanup")
    end
    end
  self.next = self.stack[#self.stack]
end

function Model:pause() self.paused = true end
function Model:resume() self.paused = false end

function Model:restart() self.restarting = true end

-- The end of a frame.
function Model:frame()
  if self.restarting then
    self.restarting = false
    local running = self.running
    if running then
      emit(self, running, "exit"); emit(self, running, "cleanup")
    end
    self.running, self.next, self.stack = nil, nil, {}
    return
  end
  if not self.next then return end
  if self.next == self.running then self.next = nil return end
  local old = self.running
  if old then
    emit(self, old, "exitTransitionStart"); emit(self, old, "exit")
    local goes = true
    for _, x in ipairs(self.stack) do if x == old then goes = false end end
    if goes then emit(self, old, "cleanup") end
  end
  -- (the exit handlers may have asked for another scene)
  local next = self.next
  self.next = nil
  self.running = next
  if not next or next.running then return end
  emit(self, next, "enter"); emit(self, next, "enterTransitionFinish")
end

-- ---- the host, through the same calls

local Host = {}
Host.__index = Host

function Host.new(log) return setmetatable({ log = log, alive = {} }, Host) end

function Host:push(s) self.alive[s.name] = s; director:pushScene(s.box) end
function Host:runWithScene(s) self.alive[s.name] = s; director:runWithScene(s.box) end
function Host:replace(s) self.alive[s.name] = s; director:replaceScene(s.box) end
function Host:pop() director:popScene() end
function Host:popTo(level)
  if level == 1 then director:popToRootScene() else director:popToSceneStackLevel(level) end
end
function Host:pause() director:pause() end
function Host:resume() director:resume() end
function Host:restart() director:restart() end
function Host:frame()
  director:mainLoop()
  for name, s in pairs(self.alive) do
    if tolua.isnull(s.box) then self.alive[name] = nil end
  end
end

-- ---- one seeded run of both

local compare_frames

local function compare(seed)
  math.randomseed(seed)
  local plan = {}      -- per scene name: the call its handler makes on one event, once
  local events = { "enter", "enterTransitionFinish", "exitTransitionStart", "exit", "cleanup" }
  local calls = { "push", "replace", "popTo", "pause", "resume" }

  local function side(kind)
    local said, count, fired = {}, 0, {}
    local s = { said = said }
    local function log(name, event) said[#said + 1] = name .. ":" .. event end
    s.impl = kind == "model" and Model.new(log) or Host.new(log)
    local act
    local function scene()
      count = count + 1
      local name = "s" .. count
      local x = { name = name }
      if plan[name] == nil then
        plan[name] = math.random(4) == 1 and { event = events[math.random(#events)], call = calls[math.random(#calls)],
                                               arg = math.random(3) } or false
      end
      if kind == "host" then
        x.box = cc.Scene:create()
        local child = cc.Node:create()
        x.box:addChild(child)
        local function handler(node)
          return function(event)
            log(node, event)
            local p = plan[name]
            if node == name and p and p.event == event and not fired[name] then
              fired[name] = true
              act(p.call, p.arg)
            end
          end
        end
        x.box:registerScriptHandler(handler(name))
        child:registerScriptHandler(handler(name .. ".c"))
      end
      return x
    end
    function act(call, arg)
      local m = s.impl
      if call == "push" then m:push(scene())
      elseif call == "replace" then m:replace(scene())
      elseif call == "runWithScene" then m:runWithScene(scene())
      elseif call == "pop" then m:pop()
      elseif call == "popTo" then m:popTo(arg)
      elseif call == "pause" then m:pause()
      elseif call == "resume" then m:resume()
      elseif call == "restart" then m:restart()
      end
    end
    s.act = act
    if kind == "model" then
      -- The model's nodes call their plan as the host's handlers do.
      local inner = log
      log = function(name, event)
        inner(name, event)
        local p = plan[name]
        if p and p.event == event and not fired[name] then
          fired[name] = true
          act(p.call, p.arg)
        end
      end
      s.impl.log = log
    end
    return s
  end

  local host, model = side("host"), side("model")
  local ok, err = pcall(compare_frames, seed, host, model)
  if not ok then failures[#failures + 1] = err end
  -- The next seed starts from an empty director.
  director:resume()
  director:restart()
  director:mainLoop()
end

function compare_frames(seed, host, model)
  host.act("runWithScene"); model.act("runWithScene")
  local between = { "push", "replace", "pop", "popTo", "pause", "resume", "push", "replace", "runWithScene" }
  for frame = 1, 40 do
    for _ = 1, math.random(3) - 1 do
      local call, arg = between[math.random(#between)], math.random(3)
      -- The last scene is never popped: an ended director runs no more frames.
      if call ~= "pop" or #model.impl.stack > 1 then
        host.act(call, arg); model.act(call, arg)
      end
    end
    if frame == 40 then host.act("restart"); model.act("restart") end
    local from = #host.said + 1
    host.impl:frame(); model.impl:frame()
    local where = ("seed %d frame %d"):format(seed, frame)
    local h, m = table.concat(host.said, " ", from), table.concat(model.said, " ", from)
    if table.concat(host.said, " ") ~= table.concat(model.said, " ") then
      error(where .. ": events\n  host:  " .. h .. "\n  model: " .. m, 0)
    end
    local running = director:getRunningScene()
    local runningName
    for name, x in pairs(host.impl.alive) do if x.box and rawequal(x.box, running) then runningName = name end end
    local want = model.impl.running and model.impl.running.name
    if runningName ~= want then
      error(("%s: running %s, model %s"):format(where, tostring(runningName), tostring(want)), 0)
    end
    if director:isPaused() ~= model.impl.paused then
      error(where .. ": paused " .. tostring(director:isPaused()), 0)
    end
    local ha, ma = {}, {}
    for name in pairs(host.impl.alive) do ha[#ha + 1] = name end
    for name in pairs(model.impl:alive()) do ma[#ma + 1] = name end
    table.sort(ha); table.sort(ma)
    if table.concat(ha, ",") ~= table.concat(ma, ",") then
      error(("%s: alive %s, model %s"):format(where, table.concat(ha, ","), table.concat(ma, ",")), 0)
    end
  end
end

for seed = 1, 200 do compare(seed) end
director:resume()
if #failures > 0 then
  io.stderr:write(table.concat(failures, "\n", 1, math.min(#failures, 5)), "\n", #failures, " seeds differ\n")
  os.exit(1)
end
