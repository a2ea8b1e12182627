-- Zip archives and folder trees for the tests of updaters and chunk loaders.
--   local files = require("zip_files")
--   files.zip({ { name = "a.txt", data = "...", deflate = true, badCrc = false }, ... })
--   files.remove_tree(path)
local lfs = require("lfs")
local zlib = require("zlib")

local M = {}

local function u16(n) return string.char(n % 256, math.floor(n / 256) % 256) end
local function u32(n) return u16(n % 65536) .. u16(math.floor(n / 65536)) end

-- The bytes of a zip archive of the entries, in order: stored, or deflated when `deflate` is set
-- and there are bytes; `badCrc` gives the entry a check sum that does not match its bytes.
function M.zip(entries)
  local body, central, offset = {}, {}, 0
  for _, e in ipairs(entries) do
    local crc = zlib.crc32()(e.data)
    if e.badCrc then crc = (crc + 0x1234567) % 4294967296 end
    local stored, method = e.data, 0
    if e.deflate and #e.data > 0 then stored, method = zlib.deflate(6, -15)(e.data, "finish"), 8 end
    local sizes = u32(crc) .. u32(#stored) .. u32(#e.data) .. u16(#e.name)
    local head = u32(0x04034b50) .. u16(20) .. u16(0) .. u16(method) .. u16(0) .. u16(0) .. sizes
                 .. u16(0) .. e.name
    central[#central + 1] = u32(0x02014b50) .. u16(20) .. u16(20) .. u16(0) .. u16(method)
                            .. u16(0) .. u16(0) .. sizes .. u16(0):rep(4) .. u32(0)
                            .. u32(offset) .. e.name
    body[#body + 1] = head .. stored
    offset = offset + #head + #stored
  end
  local cd = table.concat(central)
  return table.concat(body) .. cd .. u32(0x06054b50) .. u16(0) .. u16(0) .. u16(#entries)
         .. u16(#entries) .. u32(#cd) .. u32(offset) .. u16(0)
end

-- Removes the file or the folder with everything under it.
function M.remove_tree(path)
  if lfs.attributes(path, "mode") == "directory" then
    for name in lfs.dir(path) do
      if name ~= "." and name ~= ".." then M.remove_tree(path .. "/" .. name) end
    end
    lfs.rmdir(path)
  else
    os.remove(path)
  end
end

return M
