-- The generator's reader of the class-list notation: what each kind of row turns into, and the
-- rows it refuses with a message naming the place.
package.path = "../../tools/bindgen/?.lua;" .. package.path
local notation = require("notation")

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
