-- Every class whose rows the action families give is bound in the started host: it holds each
-- key the golden table lists for it, so none of them is left pending in the conformance walk.

local t = require("harness")

local golden = {}
for _, row in ipairs(dofile("../lua/core_golden.lua")) do golden[row[1]] = row end

local families = { "actions.lua", "easing.lua", "node_actions.lua", "animation.lua", "progress.lua",
                   "tints_instants.lua", "grids.lua", "transitions.lua" }
local failures, classes = {}, 0
for _, file in ipairs(families) do
  for name in pairs(dofile("../../../bindings/core/" .. file)) do
    classes = classes + 1
    local row = golden[name]
    if not row then
      failures[#failures + 1] = "cc." .. name .. " is not a core class"
    else
      local methods = getmetatable(cc[name])
      for _, fn in ipairs(row[3]) do
        if rawget(methods, fn[1]) == nil then failures[#failures + 1] = "cc." .. name .. " lacks " .. fn[1] end
      end
    end
  end
end
t.check(#failures == 0, table.concat(failures, "\n"))
io.write(string.format("%d action, grid and transition classes bound\n", classes))
