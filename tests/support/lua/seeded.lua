-- A small seeded generator for the model tests: the same sequence on every run and platform, and
-- apart from math.random, which the scripts under test may use. A linear congruential step on
-- whole numbers that doubles hold exactly; each number drawn comes from the state's high bits.
local seeded = {}

-- A generator starting from the given whole-number state.
function seeded.generator(state)
  local g = {}
  function g.int(lo, hi)
    state = (state * 1103515245 + 12345) % 2147483648
    return lo + math.floor(state / 65536) % (hi - lo + 1)
  end
  function g.chance(p) return g.int(1, 1000) <= p * 1000 end
  function g.pick(list) return list[g.int(1, #list)] end
  return g
end

return seeded
