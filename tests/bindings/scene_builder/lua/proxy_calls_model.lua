-- Seeded random calls of the proxy's functions, the reader's "load" and the manager's
-- "setCallFuncForLuaCallbackNamed" (any count, any kinds of argument) against a model of their
-- answers and error texts; and seeded random setCallback calls on the menu items and the control
-- button of a document (and on other nodes), mixed with handlers dropped through the registry,
-- after each of which every item is activated and the button sent every event: the functions
-- that run, their arguments and their order are the model's; a function no kind takes is not
-- held. PROXY_SEED=N runs one seed.
local t = require("harness")
local seeded = require("seeded")

local FIXTURE = "fixtures/menu_scene.json"
local MESSAGES = {
  create = "cc.CCBProxy:create function of CCBProxy has wrong number of arguments: %d, was expecting 0\n",
  createCCBReader = "cc.CCBProxy:createCCBReader function of CCBProxy  has wrong number of arguments: %d, was expecting 0\n",
  readCCBFromFile = "cc.CCBReader:readCCBFromFile function of CCBProxy  has wrong number of arguments: %d, was expecting 2\n",
  getNodeTypeName = " cc.CCBProxy:getNodeTypeName has wrong number of arguments: %d, was expecting 1\n",
  setCallback = " cc.CCBProxy:setCallback has wrong number of arguments: %d, was expecting 2\n",
  load = "cc.CCBReader:load has wrong number of arguments: %d, was expecting 1\n",
  setCallFunc = "cc.CCBAnimationManager:setCallFuncForLuaCallbackNamed has wrong number of arguments: %d, was expecting 2\n",
}

local proxy = cc.CCBProxy:create()
proxy:retain()
local reader = proxy:createCCBReader()
reader:retain()
local manager = cc.CCBAnimationManager:new()
manager:retain()
local kept = {}  -- values the pools hand out, kept alive for the whole test
local function keep(v) kept[#kept + 1] = v; v:retain(); return v end

-- The values arguments are drawn from, each with what the model reads it as.
local values = {
  { v = 0 }, { v = 1 }, { v = -1 }, { v = 2.5 }, { v = 1e300 }, { v = "" }, { v = "5" },
  { v = "nothing.json" }, { v = FIXTURE }, { v = true }, { v = false }, { v = {} },
  { v = { width = 30, height = 20 } }, { v = function() end },
  { v = keep(cc.Node:create()), node = "No Support" },
  { v = keep(cc.LayerGradient:create()), node = "cc.LayerGradient" },
  { v = keep(cc.MenuItemImage:create()), node = "cc.MenuItemImage" },
  { v = keep(cc.Label:create()), node = "cc.Label" },
  { v = keep(cc.ControlButton:create()), node = "cc.ControlButton" },
  { v = keep(cc.CallFunc:create(function() end)), callfunc = true },
  { v = reader, reader = true },
  { v = manager },
  { v = proxy, node = "cc.Layer" },
}
local NIL = { v = nil }

-- A file name as the proxy reads it (tolua_arg_cstring: texts and numbers; nil otherwise).
local function file_of(arg)
  if arg == nil then return nil end
  local v = arg.v
  if type(v) == "number" then return tostring(v) end
  if type(v) == "string" then return v end
end
-- What reading a file answers: the fixture's root, or nil.
local function read_answer(file)
  return file == FIXTURE and "cc.Layer" or nil
end

-- Each entry: how it is called with the drawn arguments, and the model's answer: an error text,
-- or the results as a list of descriptions ("nil", a Lua type name, a value).
local function describe(r)
  if r == nil then return "nil" end
  if type(r) == "userdata" then return tolua.type(r) end
  return tostring(r)
end
local entries = {
  { name = "create", call = function(args, n) return cc.CCBProxy.create(cc.CCBProxy, unpack(args, 1, n)) end,
    model = function(args, n)
      if n ~= 0 then return { err = MESSAGES.create:format(n) } end
      return { "cc.CCBProxy" }
    end },
  { name = "create without the class", call = function(args, n) return cc.CCBProxy.create(unpack(args, 1, n)) end,
    model = function(args, n)
      if n ~= 1 then return { err = MESSAGES.create:format(n - 1) } end
      return { "cc.CCBProxy" }  -- any one value stands where the class table goes
    end },
  { name = "createCCBReader", call = function(args, n) return proxy:createCCBReader(unpack(args, 1, n)) end,
    model = function(args, n)
      if n ~= 0 then return { err = MESSAGES.createCCBReader:format(n) } end
      return { "cc.CCBReader" }
    end },
  { name = "readCCBFromFile", call = function(args, n) return proxy:readCCBFromFile(unpack(args, 1, n)) end,
    model = function(args, n, a)
      if n ~= 2 and n ~= 3 then return { err = MESSAGES.readCCBFromFile:format(n) } end
      local file = file_of(a[1])
      if not a[2].reader or not file or file == "" then return { "nil" } end
      return { read_answer(file) or "nil" }
    end },
  { name = "getNodeTypeName", call = function(args, n) return proxy:getNodeTypeName(unpack(args, 1, n)) end,
    model = function(args, n, a)
      if n ~= 1 then return { err = MESSAGES.getNodeTypeName:format(n) } end
      return { a[1].node or "nil" }
    end },
  { name = "setCallback", call = function(args, n) return proxy:setCallback(unpack(args, 1, n)) end,
    model = function(args, n)
      if n ~= 2 and n ~= 3 then return { err = MESSAGES.setCallback:format(n) } end
      return {}
    end },
  { name = "load", call = function(args, n) return reader:load(unpack(args, 1, n)) end,
    model = function(args, n, a)
      if n < 1 or n > 3 then return { err = MESSAGES.load:format(n) } end
      local v = a[1].v
      local file = v == nil and "" or file_of(a[1])
      if not file then return {} end
      if n == 3 and type(a[3].v) ~= "table" then return {} end
      return { read_answer(file) or "nil" }
    end },
  { name = "setCallFuncForLuaCallbackNamed",
    call = function(args, n) return manager:setCallFuncForLuaCallbackNamed(unpack(args, 1, n)) end,
    model = function(args, n, a)
      if n ~= 2 then return { err = MESSAGES.setCallFunc:format(n) } end
      if a[1].v ~= nil and not a[1].callfunc then
        return { err = "invalid arguments in function 'lua_cocos2dx_cocosbuilder_CCBAnimationManager_setCallFuncForLuaCallbackNamed'" }
      end
      return {}
    end },
}
-- The proxy's functions on another object name their C function.
for _, name in ipairs({ "createCCBReader", "readCCBFromFile", "getNodeTypeName", "setCallback" }) do
  entries[#entries + 1] = {
    name = name .. " on another object",
    call = function(args, n) return cc.CCBProxy[name](args[1], unpack(args, 2, n)) end,
    model = function(args, n, a)
      if n >= 1 and a[1].v == proxy then return nil end  -- (drawn again)
      return { err = "invalid 'cobj' in function 'lua_cocos2dx_cocosbuilder_CCBProxy_" .. name .. "'" }
    end }
end

local function pack(...) return { n = select("#", ...), ... } end

local function draw_args(g)
  local n = g.pick({ 0, 1, 2, 2, 3, 3, 4, 5 })
  local args, a = {}, {}
  for i = 1, n do
    a[i] = g.chance(0.15) and NIL or g.pick(values)
    args[i] = a[i].v
  end
  return args, n, a
end

local function run_calls(seed)
  local g = seeded.generator(seed)
  for step = 1, 60 do
    local entry = g.pick(entries)
    local args, n, a = draw_args(g)
    local want = entry.model(args, n, a)
    if want then
      local results = {}
      local ok, err = pcall(function()
        local packed = pack(entry.call(args, n))
        for i = 1, packed.n do results[i] = describe(packed[i]) end
      end)
      local where = string.format("seed %d step %d: %s with %d argument(s) [%s]", seed, step,
                                  entry.name, n, table.concat((function()
                                    local shown = {}
                                    for i = 1, n do shown[i] = describe(args[i]) end
                                    return shown
                                  end)(), ", "))
      if want.err then
        t.check(not ok, where .. ": no error, model " .. string.format("%q", want.err))
        -- (after the position of the calling line)
        t.equal((tostring(err):gsub("^[^\n]-:%d+: ", "", 1)), want.err, where)
      else
        t.check(ok, where .. ": " .. tostring(err))
        t.equal(table.concat(results, " "), table.concat(want, " "), where)
      end
    end
  end
end

-- The results' count: a call that answers nil answers one value.
local function count_of(f, ...) return select("#", f(...)) end

t.run {
  { "answers and errors of seeded calls", function()
      local only = tonumber(os.getenv("PROXY_SEED"))
      for seed = only or 1, only or 60 do run_calls(seed) end
    end },
  { "counts of the answers", function()
      t.equal(count_of(reader.load, reader, {}), 0, "a name that does not read")
      t.equal(count_of(reader.load, reader, "nothing.json"), 1, "a file that does not read")
      t.equal(count_of(reader.load, reader, FIXTURE, nil, 5), 0, "a size that does not read")
      t.equal(count_of(proxy.setCallback, proxy, nil, nil), 0, "setCallback")
      t.equal(count_of(proxy.readCCBFromFile, proxy, "", reader), 1, "readCCBFromFile")
      t.equal(count_of(manager.setCallFuncForLuaCallbackNamed, manager, nil, nil), 0, "setCallFunc")
    end },
}

-- Handlers of the document's menu items and control button, and of nodes that take none.
local root = proxy:readCCBFromFile(FIXTURE, reader, true)
root:retain()
local menu = root:getChildByName("menu")
local items = { menu:getChildByName("play"), menu:getChildByName("quit"), keep(cc.MenuItemFont:create("x")) }
local button = root:getChildByName("press")
local others = { root, root:getChildByName("hero"), cc.Node:create() }
local targets = { items[1], items[2], items[3], button, button, button, others[1], others[2], others[3] }
local mgr = ScriptHandlerMgr:getInstance()

-- Whether the bit (a power of two below 2^9) is set in m, read as a 32-bit two's complement.
local function bit_and(m, bit)
  if m < 0 then m = m + 2 ^ 32 end
  return math.floor(m / bit) % 2 == 1
end

-- The model: which function (by number) holds each kind of each node.
local function run_handlers(seed)
  local g = seeded.generator(seed)
  local held, calls, made = {}, {}, 0
  local function slot(node)
    for _, s in ipairs(held) do if rawequal(s.node, node) then return s end end
    held[#held + 1] = { node = node, kinds = {} }
    return held[#held]
  end
  for _, node in ipairs(targets) do
    for kind = 1, 15 do mgr:unregisterScriptHandler(node, kind) end
  end
  local function is_item(node)
    for _, item in ipairs(items) do if rawequal(item, node) then return true end end
  end
  for step = 1, 40 do
    local node = g.chance(0.05) and nil or g.pick(targets)
    local what, did = g.int(1, 10), nil
    if what <= 8 then
      -- setCallback(node, f or another value [, mask])
      made = made + 1
      local id = made
      local f = g.chance(0.85) and function(a, b)
        calls[#calls + 1] = { id = id, a = a, b = b }
      end or g.pick({ 5, "f", {}, false })
      local masks = { 1, 2, 3, 5, 255, 511, 512, 513, 0, -1, 3.9, -0.5, "6", "x", true, 2 ^ 40 }
      local form, mask = g.int(1, 3), g.pick(masks)
      did = string.format("setCallback(%s, %s%s)", describe(node), type(f) == "function" and "f" .. id or describe(f),
                          form == 1 and "" or ", " .. describe(form == 2 and mask or nil))
      if form == 1 then proxy:setCallback(node, f)
      elseif form == 2 then proxy:setCallback(node, f, mask)
      else proxy:setCallback(node, f, nil) end
      -- The mask read: absent 1; numbers and numeric texts truncated toward zero (0 beyond the
      -- int range); nil and other values 0.
      local m = 1
      if form == 3 then m = 0 end
      if form == 2 then
        m = tonumber(mask) or 0
        if type(mask) ~= "number" and type(mask) ~= "string" then m = 0 end
        m = m < 0 and math.ceil(m) or math.floor(m)
        if m >= 2 ^ 31 or m < -2 ^ 31 then m = 0 end
      end
      local fid = type(f) == "function" and id or nil
      if node and is_item(node) then
        slot(node).kinds[1] = fid
      elseif node and rawequal(node, button) then
        for bit = 0, 8 do
          if bit_and(m, 2 ^ bit) then slot(node).kinds[7 + bit] = fid end
        end
      end
    else
      -- The registry drops one kind of a node.
      local kind = g.pick({ 1, 7, 8, 9, 12, 15 })
      did = string.format("unregisterScriptHandler(%s, %d)", describe(node), kind)
      if node then
        mgr:unregisterScriptHandler(node, kind)
        slot(node).kinds[kind] = nil
      end
    end
    -- Every item activated, the button sent every event alone and all at once.
    calls = {}
    local want = {}
    for _, item in ipairs(items) do
      item:activate()
      local id = slot(item).kinds[1]
      if id then want[#want + 1] = { id = id, a = item:getTag(), b = item } end
    end
    local sends = { 1, 2, 4, 8, 16, 32, 64, 128, 256, 511 }
    for _, events in ipairs(sends) do
      button:sendActionsForControlEvents(events)
      for bit = 0, 8 do
        local id = bit_and(events, 2 ^ bit) and slot(button).kinds[7 + bit]
        if id then want[#want + 1] = { id = id, a = button, b = events } end
      end
    end
    local function show(list)
      local out = {}
      for i, c in ipairs(list) do out[i] = string.format("%d(%s,%s)", c.id, describe(c.a), describe(c.b)) end
      return table.concat(out, " ")
    end
    local same = #calls == #want
    for i = 1, #want do
      same = same and calls[i].id == want[i].id and rawequal(calls[i].a, want[i].a) and
             rawequal(calls[i].b, want[i].b)
    end
    t.check(same, string.format("seed %d step %d, after %s: calls %s, model %s", seed, step, did,
                                show(calls), show(want)))
  end
end

t.run {
  { "handlers of seeded setCallback calls", function()
      local only = tonumber(os.getenv("PROXY_SEED"))
      for seed = only or 1, only or 40 do run_handlers(seed) end
    end },
  { "a function no kind of the control takes is let go", function()
      local weak = setmetatable({}, { __mode = "k" })
      for _, mask in ipairs({ 0, 512 }) do
        local f = function() end
        weak[f] = mask
        proxy:setCallback(button, f, mask)
      end
      collectgarbage()
      collectgarbage()
      t.equal(next(weak), nil, "no function is held")
    end },
}

for _, node in ipairs(targets) do
  for kind = 1, 15 do mgr:unregisterScriptHandler(node, kind) end
end
for _, v in ipairs(kept) do v:release() end
root:release(); reader:release(); manager:release(); proxy:release()
