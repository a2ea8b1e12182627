-- The binding generator: what each kind of row of the class-list notation turns into, the rows
-- it refuses with a message naming the place, and the names and texts the emitted code uses.
package.path = "../../tools/bindgen/?.lua;" .. package.path
local notation = require("notation")
local emit = require("emit_bindings")

local function shape(fn)
  local alts = {}
  for _, alt in ipairs(fn.alts) do
    local args = {}
    for _, a in ipairs(alt.args) do
      args[#args + 1] = (a.optional and "[" or "") .. a.form.kind .. ":" .. (a.form.name or "") ..
        (a.form.required and "!" or "") .. (a.cast and (" as " .. a.cast) or "") ..
        (a.default and ("=" .. a.default) or "") .. (a.optional and "]" or "")
    end
    alts[#alts + 1] = alt.engine .. "(" .. table.concat(args, ",") .. ")" ..
      (alt.result and ("->" .. alt.result.kind .. ":" .. (alt.result.name or "")) or "") ..
      (alt.call and (" => " .. alt.call) or "")
  end
  return fn.kind .. (fn.chain and " chain " or " ") .. fn.key .. " " .. table.concat(alts, " | ")
end

local cases = {
  { "getTag() -> number", "member getTag getTag()->scalar:number" },
  { "static create(d: number, o: byte) -> \"cc.FadeTo\"", "static create create(scalar:number,scalar:byte)->object:cc.FadeTo" },
  { "static new()", "constructor new new()" },
  { "removeChild(child: \"cc.Node\"[, cleanup: boolean = true])",
    "member removeChild removeChild(object:cc.Node,[scalar:boolean=true])" },
  { "removeAllChildren<removeAllChildrenWithCleanup>(cleanup: boolean) | <removeAllChildren>()",
    "member chain removeAllChildren removeAllChildrenWithCleanup(scalar:boolean) | removeAllChildren()" },
  { "endToLua<end>()", "member endToLua end()" },
  { "chain static create(d: number, delta: Vec3) -> \"cc.MoveBy\"",
    "static chain create create(scalar:number,shape:Vec3)->object:cc.MoveBy" },
  { "runAction(action: \"cc.Action\"!) -> \"cc.Action\"", "member runAction runAction(object:cc.Action!)->object:cc.Action" },
  { "setType(t: integer as cocos2d::ProgressTimer::Type)", "member setType setType(scalar:integer as cocos2d::ProgressTimer::Type)" },
  { "resumeTargets(targets: array of \"cc.Node\")", "member resumeTargets resumeTargets(objects:cc.Node)" },
  { "setCallback(f: any)", "member setCallback setCallback(scalar:any)" },
  { "release() => bindings::release_from_script(L, self, $CNAME)", "member release release() => bindings::release_from_script(L, self, $CNAME)" },
}
for _, c in ipairs(cases) do
  local got = shape(notation.parse(c[1], "test"))
  assert(got == c[2], "\n" .. c[1] .. "\n  gave     " .. got .. "\n  expected " .. c[2])
end

local refused = {
  { "setX(x: float)", "unknown form 'float'" },
  { "setX(x: number = 1)", "default outside brackets" },
  { "setX(x: number[, y: number])", "optional argument without a default" },
  { "setX x: number", "expected an argument list" },
  { "setX() -> number extra", "unknown form" },
  { "setX() ~ 1", "unexpected" },
  { "(x: number)", "row must start with a key" },
}
for _, c in ipairs(refused) do
  local ok, err = pcall(notation.parse, c[1], "list.lua:Node:3")
  assert(not ok and err:find(c[2], 1, true) and err:find("list.lua:Node:3", 1, true),
    c[1] .. " should be refused with '" .. c[2] .. "', got " .. tostring(err))
end

-- Counts accepted by an alternative, smallest first.
local counts = notation.counts(notation.parse("f(a: number[, b: number = 1, c: number = 2])", "t").alts[1])
assert(table.concat(counts, ",") == "1,2,3")

-- Emitted code: a renamed key keeps the engine name in its C name and messages; a joined chain
-- names its last engine method; statics and constructors use their own texts.
local module = { table = "cc", word = "", namespaces = { cc = "cocos2d" } }
local director = { name = "Director", base = "", functions = {
  notation.parse("endToLua<end>()", "t"),
  notation.parse("static getInstance() -> \"cc.Director\"", "t"),
} }
local registration = emit.registration(module, director)
assert(registration:find('bindings::add_member(L, "endToLua", lua_cocos2dx_Director_end);', 1, true), registration)
assert(registration:find('tolua_add_function(L, "getInstance", lua_cocos2dx_Director_getInstance);', 1, true))
assert(registration:find('tolua_open_class(L, "Director", "cc.Director", "", nullptr, 2);', 1, true))
local ending = emit.binding(module, director, director.functions[1])
assert(ending:find('"cc.Director:end", argc, 0', 1, true) and ending:find("self->end()", 1, true), ending)

local node = { name = "Node", base = "Ref", functions = {} }
local chain = emit.binding(module, node,
  notation.parse("removeFromParent<removeFromParentAndCleanup>(cleanup: boolean) | <removeFromParent>()", "t"))
assert(chain:find("^int lua_cocos2dx_Node_removeFromParent%(lua_State%* L%)"), chain)
assert(chain:find("self->removeFromParentAndCleanup(a0)", 1, true) and chain:find("self->removeFromParent()", 1, true))
assert(chain:find('wrong_count_member(L, "cc.Node:removeFromParent", argc, 0)', 1, true), chain)

local manager = { name = "ActionManager", base = "Ref", functions = {} }
local ctor = emit.binding(module, manager, notation.parse("static new()", "t"))
assert(ctor:find("int lua_cocos2dx_ActionManager_constructor", 1, true) and ctor:find("obj->autorelease();", 1, true))
assert(ctor:find('wrong_count_member(L, "cc.ActionManager:ActionManager", argc, 0)', 1, true), ctor)
local scale = { name = "ScaleTo", base = "ActionInterval", functions = {} }
local static_chain = emit.binding(module, scale,
  notation.parse('static create(d: number, s: number) -> "cc.ScaleTo" | (d: number, x: number, y: number) -> "cc.ScaleTo"', "t"))
assert(static_chain:find('wrong_count_chain(L, "cc.ScaleTo:create", argc, 3)', 1, true), static_chain)

-- A static function without a result returns argument 1, the class table.
local device = { name = "Device", base = "", functions = {} }
local keep_on = emit.binding(module, device, notation.parse("static setKeepScreenOn(on: boolean)", "t"))
assert(keep_on:find("cocos2d::Device::setKeepScreenOn(a0);\n        return bindings::keep_first(L);", 1, true), keep_on)
assert(keep_on:find('wrong_count_static(L, "cc.Device:setKeepScreenOn", argc, 1)', 1, true), keep_on)

-- Value maps are a shape; a "dynamic" member reaches its class through the object's dynamic
-- type and refuses an object without that part.
assert(shape(notation.parse("setUserInfo(info: ValueMap)", "t")) == "member setUserInfo setUserInfo(shape:ValueMap)")
local ease = { name = "TransitionEaseScene", base = "", functions = {} }
local dynamic = notation.parse('dynamic easeActionWithAction(a: "cc.ActionInterval") -> "cc.ActionInterval"', "t")
assert(dynamic.dynamic and dynamic.kind == "member")
local reach = emit.binding(module, ease, dynamic)
assert(reach:find('dynamic_cast<cocos2d::TransitionEaseScene*>(bindings::self_of<cocos2d::Ref>(L, "cc.Ref"', 1, true), reach)
assert(reach:find('if (!self) return bindings::invalid_arguments(L, "lua_cocos2dx_TransitionEaseScene_easeActionWithAction");',
  1, true), reach)
