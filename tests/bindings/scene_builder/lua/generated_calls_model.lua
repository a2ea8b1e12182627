-- Seeded random calls of every function of "cc.CCBAnimationManager" and "cc.CCBReader" (any count,
-- arguments of every kind) against a model of the generated bindings: the count texts (method,
-- constructor and static forms), which readers accept which values (texts take numbers and nil,
-- numbers take numeric texts, objects take nil and boxes of their type, types no registration
-- declares take nil only), the invalid-arguments texts, and the answers (the object itself for a
-- method without a result, the class table for the static one, a value of the result's kind
-- otherwise). GEN_SEED=N runs one seed.
local t = require("harness")
local seeded = require("seeded")

local keep = {}
local function kept(v) v:retain(); keep[#keep + 1] = v; return v end
local node = kept(cc.Node:create())
local sprite = kept(cc.Sprite:create())
local callfunc = kept(cc.CallFunc:create(function() end))

-- The pool of arguments.
local values = { 0, 3, -2.5, 1e300, "", "7", "text", true, false, {}, { width = 4, height = 5 },
                 { node }, function() end, node, sprite, callfunc }
local function number_like(v) return type(v) == "number" or (type(v) == "string" and tonumber(v) ~= nil) end
local function is_node(v) return type(v) == "userdata" and tolua.iskindof(v, "cc.Node") end
local function is_ref(v) return type(v) == "userdata" and tolua.iskindof(v, "cc.Ref") end
-- Whether a reader takes the value.
local takes = {
  string = function(v) return v == nil or type(v) == "string" or type(v) == "number" end,
  number = number_like,
  int = number_like,
  node = function(v) return v == nil or is_node(v) end,
  ref = function(v) return v == nil or is_ref(v) end,
  manager = function(v) return v == nil or (type(v) == "userdata" and tolua.iskindof(v, "cc.CCBAnimationManager")) end,
  none = function(v) return v == nil end,  -- a type no registration declares
  size = function(v) return type(v) == "table" end,
  -- (an array of sequences: other values in it are skipped, but no box of another type is taken)
  array = function(v)
    if type(v) ~= "table" then return false end
    for _, e in ipairs(v) do if type(e) == "userdata" then return false end end
    return true
  end,
  value = function() return true end,
  reader = function(v) return type(v) == "userdata" and tolua.iskindof(v, "cc.CCBReader") end,
}

-- name, argument kinds, result kind ("self", "table", "string", "string?", "number", "boolean",
-- "object?").
local MANAGER = {
  { "moveAnimationsFromNode", { "node", "node" }, "self" },
  { "setAutoPlaySequenceId", { "int" }, "self" },
  { "getDocumentCallbackNames", {}, "table" },
  { "actionForSoundChannel", { "none" }, "object?" },
  { "setBaseValue", { "value", "node", "string" }, "self" },
  { "getDocumentOutletNodes", {}, "table" },
  { "getLastCompletedSequenceName", {}, "string" },
  { "setRootNode", { "node" }, "self" },
  { "runAnimationsForSequenceNamedTweenDuration", { "string", "number" }, "self" },
  { "addDocumentOutletName", { "string" }, "self" },
  { "getSequences", {}, "table" },
  { "getRootContainerSize", {}, "table" },
  { "setDocumentControllerName", { "string" }, "self" },
  { "setObject", { "ref", "node", "string" }, "self" },
  { "getContainerSize", { "node" }, "table" },
  { "actionForCallbackChannel", { "none" }, "object?" },
  { "getDocumentOutletNames", {}, "table" },
  { "addDocumentCallbackControlEvents", { "int" }, "self" },
  { "init", {}, "boolean" },
  { "getKeyframeCallbacks", {}, "table" },
  { "getDocumentCallbackControlEvents", {}, "table" },
  { "setRootContainerSize", { "size" }, "self" },
  { "runAnimationsForSequenceIdTweenDuration", { "int", "number" }, "self" },
  { "getRunningSequenceName", {}, "string?" },
  { "getAutoPlaySequenceId", {}, "number" },
  { "addDocumentCallbackName", { "string" }, "self" },
  { "getRootNode", {}, "object?" },
  { "addDocumentOutletNode", { "node" }, "self" },
  { "getSequenceDuration", { "string" }, "number" },
  { "addDocumentCallbackNode", { "node" }, "self" },
  { "runAnimationsForSequenceNamed", { "string" }, "self" },
  { "getSequenceId", { "string" }, "number" },
  { "getDocumentCallbackNodes", {}, "table" },
  { "setSequences", { "array" }, "self" },
  { "debug", {}, "self" },
  { "getDocumentControllerName", {}, "string" },
}
local READER = {
  { "addOwnerOutletName", { "string" }, "self" },
  { "getOwnerCallbackNames", {}, "table" },
  { "addDocumentCallbackControlEvents", { "int" }, "self" },
  { "setCCBRootPath", { "string" }, "self" },
  { "addOwnerOutletNode", { "node" }, "self" },
  { "getOwnerCallbackNodes", {}, "table" },
  { "readSoundKeyframesForSeq", { "none" }, "boolean" },
  { "getCCBRootPath", {}, "string" },
  { "getOwnerCallbackControlEvents", {}, "table" },
  { "getOwnerOutletNodes", {}, "table" },
  { "readUTF8", {}, "string" },
  { "addOwnerCallbackControlEvents", { "int" }, "self" },
  { "getOwnerOutletNames", {}, "table" },
  { "setActionManager", { "manager" }, "self", "setAnimationManager" },
  { "readCallbackKeyframesForSeq", { "none" }, "boolean" },
  { "getAnimationManagersForNodes", {}, "table" },
  { "getNodesWithAnimationManagers", {}, "table" },
  { "getActionManager", {}, "object?", "getAnimationManager" },
}

local function pack(...) return { n = select("#", ...), ... } end
local function describe(v)
  if type(v) == "userdata" then return tolua.type(v) end
  if type(v) == "string" then return string.format("%q", v) end
  return tostring(v)
end
local function result_fits(kind, v, self)
  if kind == "self" then return rawequal(v, self) end
  if kind == "string?" then return v == nil or type(v) == "string" end
  if kind == "object?" then return v == nil or type(v) == "userdata" end
  return type(v) == kind
end

-- The model of one method call: an error text, or the result's kind.
local function model_method(class, row, args, n)
  local name, kinds, result, engine = row[1], row[2], row[3], row[4] or row[1]
  if n ~= #kinds then
    return { err = string.format("cc.%s:%s has wrong number of arguments: %d, was expecting %d \n", class,
                                 engine, n, #kinds) }
  end
  for i, kind in ipairs(kinds) do
    if not takes[kind](args[i]) then
      return { err = string.format("invalid arguments in function 'lua_cocos2dx_cocosbuilder_%s_%s'", class, engine) }
    end
  end
  return { result = result }
end

local function draw(g, kinds)
  local n = g.chance(0.8) and #kinds or g.int(0, 4)
  local args = {}
  for i = 1, n do
    -- mostly a value the reader takes, so that calls get past their first argument
    local kind = kinds[i]
    if kind and g.chance(0.6) then
      local fits = {}
      for _, v in ipairs(values) do if takes[kind](v) then fits[#fits + 1] = v end end
      if takes[kind](nil) then fits[#fits + 1] = "nil" end
      local v = #fits > 0 and g.pick(fits) or nil
      if v ~= "nil" then args[i] = v end
    elseif not g.chance(0.1) then
      args[i] = g.pick(values)
    end
  end
  return args, n
end

local function check(where, want, got, self)
  if want.err then
    t.check(not got[1], where .. ": no error, model " .. string.format("%q", want.err))
    t.equal((tostring(got[2]):gsub("^[^\n]-:%d+: ", "", 1)), want.err, where)
  else
    t.check(got[1], where .. ": " .. tostring(got[2]))
    t.equal(got.n, 2, where .. ": one result")
    t.check(result_fits(want.result, got[2], self),
            string.format("%s: answered %s, model %s", where, describe(got[2]), want.result))
  end
end

local function run(seed)
  local g = seeded.generator(seed)
  for step = 1, 120 do
    local class = g.pick({ "CCBAnimationManager", "CCBReader", "CCBReader:new", "setResolutionScale" })
    local self, want, args, n, what
    if class == "CCBReader:new" then
      args, n = draw(g, { "reader" })
      if n == 1 and g.chance(0.5) then args[1] = cc.CCBReader:new() end
      what = "cc.CCBReader:new"
      -- () and (another reader); the constructors over a node-loader library take no nil.
      local reader = n == 1 and type(args[1]) == "userdata" and tolua.type(args[1]) == "cc.CCBReader"
      if n == 0 or reader then
        want = { result = "userdata" }
      else
        want = { err = string.format("cc.CCBReader:CCBReader has wrong number of arguments: %d, was expecting 0 \n", n) }
      end
      self = cc.CCBReader
    elseif class == "setResolutionScale" then
      args, n = draw(g, { "number" })
      what = "cc.CCBReader:setResolutionScale"
      if n ~= 1 then
        want = { err = string.format("cc.CCBReader:setResolutionScale has wrong number of arguments: %d, was expecting 1\n ", n) }
      elseif not takes.number(args[1]) then
        want = { err = "invalid arguments in function 'lua_cocos2dx_cocosbuilder_CCBReader_setResolutionScale'" }
      else
        want = { result = "self" }
      end
      self = cc.CCBReader
    else
      local rows = class == "CCBReader" and READER or MANAGER
      local row = g.pick(rows)
      self = class == "CCBReader" and cc.CCBReader:new() or cc.CCBAnimationManager:new()
      args, n = draw(g, row[2])
      want = model_method(class, row, args, n)
      what = "cc." .. class .. ":" .. row[1]
    end
    local shown = {}
    for i = 1, n do shown[i] = describe(args[i]) end
    local where = string.format("seed %d step %d: %s(%s)", seed, step, what, table.concat(shown, ", "))
    local f
    if class == "CCBReader:new" then
      f = function() return cc.CCBReader:new(unpack(args, 1, n)) end
    elseif class == "setResolutionScale" then
      f = function() return cc.CCBReader:setResolutionScale(unpack(args, 1, n)) end
    else
      f = function() return self[what:match(":(.*)")](self, unpack(args, 1, n)) end
    end
    local got = pack(pcall(f))
    cc.CCBReader:setResolutionScale(1)
    check(where, want, got, self)
    if class == "CCBReader:new" and got[1] then
      t.equal(tolua.type(got[2]), "cc.CCBReader", where .. ": a reader")
    end
  end
end

t.run {
  { "seeded calls of the generated functions", function()
      local only = tonumber(os.getenv("GEN_SEED"))
      for seed = only or 1, only or 40 do run(seed) end
    end },
}
for _, v in ipairs(keep) do v:release() end
