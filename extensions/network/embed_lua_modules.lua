-- Writes a C++ source holding each Lua module file of LuaSocket compiled to LuaJIT bytecode (with
-- its debug information, under the chunk name "=<module>") as a byte array, and the table
-- socket_lua_modules of {module name, bytes, size} rows in the order given. The program loads the
-- bytecode at start-up instead of compiling the text.
--   luajit embed_lua_modules.lua <dir of the .lua files> <output> <module>...
local root, output = arg[1], arg[2]
local parts = {
    "// Generated at build time from the LuaSocket Lua modules; do not edit.\n",
    '#include "extensions/network/socket_lua_modules.h"\n\nnamespace {\n',
}
local rows = {}
for i = 3, #arg do
    local module = arg[i]
    local path = root .. "/" .. module:gsub("%.", "/") .. ".lua"
    local file = assert(io.open(path, "rb"), "LuaSocket module file missing: " .. path)
    local text = file:read("*a")
    file:close()
    local chunk = assert(loadstring(text, "=" .. module))
    local bytes = string.dump(chunk)
    local hex = {}
    for b = 1, #bytes do
        hex[#hex + 1] = string.format("0x%02x,", bytes:byte(b))
        if b % 24 == 0 then hex[#hex + 1] = "\n" end
    end
    parts[#parts + 1] = string.format("const unsigned char bytes%d[] = {\n%s0};\n", i - 3, table.concat(hex))
    rows[#rows + 1] = string.format('    {"%s", reinterpret_cast<const char*>(bytes%d), %d},\n', module, i - 3, #bytes)
end
parts[#parts + 1] = "}  // namespace\n\nconst SocketLuaModule socket_lua_modules[] = {\n"
parts[#parts + 1] = table.concat(rows) .. "    {nullptr, nullptr, 0},\n};\n"
local body = table.concat(parts)
local old = io.open(output, "rb")
if old then
    local same = old:read("*a") == body
    old:close()
    if same then return end
end
local out = assert(io.open(output, "wb"))
out:write(body)
out:close()
