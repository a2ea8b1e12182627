-- JSON text of Lua values, for the documents tests generate: a table with a first element is an
-- array, any other table an object (keys in the order pairs gives them); an empty table is an
-- array unless empty_object is set. Numbers keep 17 significant digits, so that a reader gets the
-- very double the test holds; strings are quoted as Lua quotes them.
local M = {}

function M.encode(v, empty_object)
  local kind = type(v)
  if kind == "number" then return string.format("%.17g", v) end
  if kind == "string" then return string.format("%q", v) end
  if kind ~= "table" then return tostring(v) end
  local parts = {}
  if v[1] ~= nil or (next(v) == nil and not empty_object) then
    for i, e in ipairs(v) do parts[i] = M.encode(e, empty_object) end
    return "[" .. table.concat(parts, ",") .. "]"
  end
  for k, e in pairs(v) do parts[#parts + 1] = string.format("%q:%s", k, M.encode(e, empty_object)) end
  return "{" .. table.concat(parts, ",") .. "}"
end

return M
