-- Asynchronous armature loads report, once each, the share of the loads under way that are done
-- (0 to 1): a script waiting for 1 has every file it queued. A file loaded already is reported at
-- once, and one that did not read is read again. Run with --frames 4.

local t = require("harness")
local check = t.later

local manager = ccs.ArmatureDataManager:getInstance()
local heard = {}
local function listener(name, data)
  return function(percent)
    heard[#heard + 1] = string.format("%s %.3f %s", name, percent,
                                      tostring(manager:getArmatureData(data) ~= nil))
  end
end

-- Three loads queued on one frame, and the first queued again before it has run.
manager:addArmatureFileInfoAsync("fixtures/hero.json", listener("hero", "hero"))
manager:addArmatureFileInfoAsync("fixtures/turn.json", listener("turn", "turn"))
manager:addArmatureFileInfoAsync("fixtures/hero.json", listener("hero again", "hero"))
manager:addArmatureFileInfoAsync("fixtures/long.json", listener("long", "long"))
-- A file loaded already, with loads under way.
manager:addArmatureFileInfo("fixtures/displays.json")
manager:addArmatureFileInfoAsync("fixtures/displays.json", listener("displays", "rig"))

local late = os.tmpname() -- empty: no armature file yet

t.at_frames({
  [2] = function()
    -- A file loaded already, with none under way.
    manager:addArmatureFileInfoAsync("fixtures/turn.json", listener("turn again", "turn"))
    -- A removed file loads again.
    manager:removeArmatureFileInfo("fixtures/long.json")
    manager:addArmatureFileInfoAsync("fixtures/long.json", listener("long again", "long"))
    manager:addArmatureFileInfoAsync(late, listener("late", "late"))
  end,
  [3] = function()
    t.equal(table.concat(heard, "\n"), table.concat({
      "hero again 0.000 false",
      "displays 0.000 true",
      "hero 0.333 true",
      "turn 0.667 true",
      "long 1.000 true",
      "turn again 1.000 true",
      "long again 0.500 true",
      "late 1.000 false",
    }, "\n"), "progress notices")
    -- A file that did not read is read again.
    local file = assert(io.open(late, "w"))
    file:write('{"armature_data": [{"name": "late"}]}')
    file:close()
    manager:addArmatureFileInfoAsync(late, listener("late again", "late"))
    t.equal(heard[9], nil, "read on a later frame")
  end,
  [4] = function()
    os.remove(late)
    t.equal(heard[9], "late again 1.000 true", "the file read at last")
    t.done()
  end,
})
