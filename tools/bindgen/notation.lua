-- Reader of the function notation used by the declarative class lists.
--
-- One row describes one Lua key of a class:
--
--   [static ]key[<engine>](args)[ -> result] [| [<engine>](args)[ -> result]]...
--
--   static       the function is called on the class table; "static new()" is the constructor
--   <engine>     the engine method named in messages and called, where it differs from the key;
--                on a later alternative it switches the engine method for that overload only
--   args         comma-separated "label: form" or "form"; a "[" starts the optional trailing
--                arguments, each with "= default" (a C++ expression handed to the engine)
--   form         number integer unsigned index byte ushort boolean string any record,
--                a value shape (Vec2 ... Mat4, ValueMap), "array of string", "array of <form>",
--                or a Lua type name in quotes ("cc.Node"); "integer as T" hands T(value) to the engine;
--                a result may be 'map of "T"' (objects keyed by text: a Lua table by key);
--                a "!" after an object form refuses nil where the engine cannot take a null object
--   | (...)      overloads, in the order they are tried
--   chain        a leading "chain " makes a single signature behave as an overload chain
--   dynamic      a leading "dynamic " takes any object as self and reaches the class through
--                the object's dynamic type (for interfaces no box is ever typed as); an object
--                without that part gets the invalid-arguments error
--   => call      a computed engine call (C++; self, L, the arguments a0, a1 ... and $CNAME, the
--                binding's name, are at hand) in place of the plain method call
--
-- parse(row) returns { key, kind = "member"|"static"|"constructor", chain = bool, dynamic = bool, alts = {...} }
-- where each alt is { engine, args = { {label, form, cast, default, optional} ... }, result }.

local M = {}

local SCALARS = {
  number = true, integer = true, unsigned = true, index = true, byte = true, ushort = true,
  boolean = true, string = true, any = true, record = true,
}
local SHAPES = {
  Vec2 = true, Vec3 = true, Vec4 = true, Size = true, Rect = true, Color3B = true, Color4B = true,
  Color4F = true, BlendFunc = true, Mat4 = true, AffineTransform = true, TTFConfig = true,
  FontDefinition = true, ValueMap = true, PhysicsMaterial = true,
}
M.SHAPES = SHAPES

local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

-- Splits text on a separator character outside parentheses and quotes.
local function split_top(text, sep)
  local parts, depth, quoted, cur = {}, 0, false, {}
  for i = 1, #text do
    local ch = text:sub(i, i)
    if ch == '"' then quoted = not quoted end
    if not quoted then
      if ch == "(" then depth = depth + 1 elseif ch == ")" then depth = depth - 1 end
    end
    if ch == sep and depth == 0 and not quoted then
      parts[#parts + 1] = table.concat(cur); cur = {}
    else
      cur[#cur + 1] = ch
    end
  end
  parts[#parts + 1] = table.concat(cur)
  return parts
end

-- Checks a form and returns it in canonical shape: { kind, name }.
--   kind: "scalar" (name = the scalar), "shape" (name = the shape), "object" (name = Lua type),
--         "objects" (array of objects, name = Lua type), "strings" (array of string)
function M.form(text, where)
  text = trim(text)
  local quoted, bang = text:match('^"([%w_%.]+)"(!?)$')
  if quoted then return { kind = "object", name = quoted, required = bang == "!" } end
  local keyed = text:match('^map of "([%w_%.]+)"$')
  if keyed then return { kind = "objectmap", name = keyed } end
  local elem = text:match("^array of (.+)$")
  if elem then
    if elem == "string" then return { kind = "strings" } end
    local t = elem:match('^"([%w_%.]+)"$')
    if t then return { kind = "objects", name = t } end
    if elem == "number" or elem == "integer" then return { kind = "numbers", name = elem } end
    error(where .. ": unknown array form '" .. text .. "'")
  end
  if SCALARS[text] then return { kind = "scalar", name = text } end
  if SHAPES[text] then return { kind = "shape", name = text } end
  error(where .. ": unknown form '" .. text .. "'")
end

local function parse_arg(text, optional, where)
  local body, default = text, nil
  local eq = text:find("%s=%s")
  if eq then body, default = text:sub(1, eq - 1), trim(text:sub(eq + 2)) end
  if optional and not default then error(where .. ": optional argument without a default: " .. text) end
  if not optional and default then error(where .. ": default outside brackets: " .. text) end
  local label, rest = body:match("^%s*([%a_][%w_]*)%s*:%s*(.+)$")
  if not label then rest = body end
  local form_text, cast = rest:match("^(.-)%s+as%s+(.+)$")
  if not form_text then form_text = rest end
  return {
    label = label, form = M.form(form_text, where), cast = cast and trim(cast),
    default = default, optional = optional,
  }
end

local function parse_args(text, where)
  text = trim(text)
  local args = {}
  if text == "" then return args end
  local open = text:find("%[")
  local required, optional = text, ""
  if open then
    required = text:sub(1, open - 1)
    optional = text:sub(open):gsub("[%[%]]", "")
  end
  for _, piece in ipairs(split_top(required, ",")) do
    if trim(piece) ~= "" then args[#args + 1] = parse_arg(piece, false, where) end
  end
  for _, piece in ipairs(split_top(optional, ",")) do
    if trim(piece) ~= "" then args[#args + 1] = parse_arg(piece, true, where) end
  end
  return args
end

-- One alternative: [<engine>](args)[ -> result]
local function parse_alt(text, where)
  text = trim(text)
  local engine, rest = text:match("^<([%w_]+)>%s*(.*)$")
  if not engine then rest = text end
  local inner, tail = rest:match("^(%b())%s*(.*)$")
  if not inner then error(where .. ": expected an argument list in '" .. text .. "'") end
  local call
  local arrow = tail:find("=>", 1, true)
  if arrow then
    call = trim(tail:sub(arrow + 2))
    tail = trim(tail:sub(1, arrow - 1))
  end
  local result
  if tail ~= "" then
    local r = tail:match("^%->%s*(.+)$")
    if not r then error(where .. ": unexpected '" .. tail .. "'") end
    result = M.form(r, where)
  end
  return { engine = engine, args = parse_args(inner:sub(2, -2), where), result = result, call = call }
end

function M.parse(row, where)
  row = trim(row)
  local fn = { kind = "member", chain = false }
  local word
  while true do
    word = row:match("^(%a+)%s")
    if word == "static" then fn.kind = "static"; row = trim(row:sub(7))
    elseif word == "chain" then fn.chain = true; row = trim(row:sub(6))
    elseif word == "dynamic" then fn.dynamic = true; row = trim(row:sub(8))
    else break end
  end
  local key, rest = row:match("^([%a_][%w_]*)(.*)$")
  if not key then error(where .. ": row must start with a key: " .. row) end
  fn.key = key
  where = where .. " " .. key
  local alts = split_top(rest, "|")
  fn.alts = {}
  for i, text in ipairs(alts) do fn.alts[i] = parse_alt(text, where) end
  -- The engine method inherits from the key, then from the previous alternative.
  local engine = key
  for _, alt in ipairs(fn.alts) do
    engine = alt.engine or engine
    alt.engine = engine
  end
  if key == "new" and fn.kind == "static" then fn.kind = "constructor" end
  if #fn.alts > 1 then fn.chain = true end
  return fn
end

-- The counts an alternative accepts, smallest first.
function M.counts(alt)
  local required = 0
  for _, a in ipairs(alt.args) do if not a.optional then required = required + 1 end end
  local counts = {}
  for n = required, #alt.args do counts[#counts + 1] = n end
  return counts
end

return M
