-- Chains of 20,000 actions, each holding the next (a fade its reverse, a wrapper its inner
-- action, a call-function its target object), go on a small native stack (ctest gives this
-- script 256 KB) when the script releases the outermost link: every link goes, and the innermost,
-- which the script also holds, loses exactly the hold of the link around it.

local t = require("harness")
local N = 20000

local wrappers = {
  sequences = function(inner) return cc.Sequence:create(inner, cc.DelayTime:create(0)) end,
  spawns = function(inner) return cc.Spawn:create(cc.DelayTime:create(0), inner) end,
  eases = function(inner) return cc.EaseIn:create(inner, 2) end,
  targeted = function(inner) return cc.TargetedAction:create(cc.Node:create(), inner) end,
  call_targets = function(inner)
    local call = cc.CallFunc:create(function() end)
    call:setTargetCallback(inner)
    return call
  end,
}

-- Answers the innermost and the outermost link, both retained by the script.
local function chain(kind)
  local first, outer
  if kind == "fades" then  -- each fade holds the next as its reverse
    local fades = {}
    for i = 1, N + 1 do fades[i] = cc.FadeOut:create(1) end
    for i = 1, N do fades[i]:setReverseAction(fades[i + 1]) end
    first, outer = fades[N + 1], fades[1]
  else
    first = cc.FadeIn:create(1)
    outer = first
    for _ = 1, N do outer = wrappers[kind](outer) end
  end
  first:retain()
  outer:retain()
  return { first = first, outer = outer }
end

local chains = {}
t.at_frames({
  [2] = function()
    for _, kind in ipairs({ "fades", "sequences", "spawns", "eases", "targeted", "call_targets" }) do
      chains[kind] = chain(kind)
    end
  end,
  [3] = function()  -- the links are held by one another alone now
    collectgarbage()
    for kind, c in pairs(chains) do
      local count, live = c.first:getReferenceCount(), luarun.liveObjects()
      c.outer:release()
      t.equal(c.first:getReferenceCount(), count - 1, kind .. ": the innermost link's count")
      t.check(luarun.liveObjects() <= live - N, kind .. ": the links went")
      c.first:release()
    end
    t.done()
  end,
})
