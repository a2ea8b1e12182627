-- enumerateChildren searches a chain of 100,000 nested nodes on a 2 MB stack (ctest runs this
-- script so), finding the names along it in order, and stops where the handler answers true.

local t = require("harness")

local top = cc.Node:create()
local node = top
local depth = 100000
for level = 1, depth do
  local child = cc.Node:create()
  child:setTag(level)
  if level == 2 or level == depth - 1 or level == depth then child:setName("wanted") end
  node:addChild(child)
  node = child
end

local function found(name, stop_at)
  local tags = {}
  top:enumerateChildren(name, function(child)
    tags[#tags + 1] = child:getTag()
    return child:getTag() == stop_at
  end)
  return table.concat(tags, ",")
end

t.equal(found("//wanted"), "2,99999,100000", "the whole chain")
t.equal(found("//wanted", 99999), "2,99999", "stopped by the handler")
t.equal(found("wanted"), "", "the children alone")
