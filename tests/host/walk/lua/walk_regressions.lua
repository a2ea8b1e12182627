-- Faults the hostile walk found, one case each: the call that crashed the host (or tripped the
-- sanitizers) now answers as the scripts expect.
local cases = {
  { "a progress timer keeps a kind outside its two as given", function()
    local timer = cc.ProgressTimer:create(cc.Sprite:create())
    for _, c in ipairs({ { 7, 7 }, { -3, -3 }, { 2 ^ 31, -2 ^ 31 }, { 0 / 0, -2 ^ 31 } }) do
      timer:setType(c[1])
      assert(timer:getType() == c[2], string.format("setType(%s) reads back %s", tostring(c[1]), timer:getType()))
    end
    timer:setType(1)
    assert(timer:getType() == 1, "the bar kind reads back")
  end },
}

local failures = {}
for _, c in ipairs(cases) do
  local ok, message = pcall(c[2])
  if not ok then failures[#failures + 1] = c[1] .. ": " .. tostring(message) end
end
assert(#failures == 0, table.concat(failures, "\n"))
