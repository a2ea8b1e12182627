-- Shared helpers of the map runtime scripts: unit fixtures and readable event lists.
local t = require("harness")
local support = {}

-- A unit table with every key the frame step reads; `fields` overrides the defaults.
function support.unit(fields)
    local u = {
        id_ = "?", mainID_ = 0, index_ = 0, classIndex_ = 4, destroyed_ = false, collisionEnabled_ = true,
        collisionLock_ = 0, radius_ = 0, x_ = 0, y_ = 0, radiusOffsetX_ = 0, radiusOffsetY_ = 0,
        fireVision_ = 0, fireRange_ = 0, campId_ = 0, maskId_ = 0, curState = 0, _willNearAttackIndex = 0,
        offsetX_ = 0, offsetY_ = 0, _hpDiffX = 0, _hpDiffY = 0, AImode_ = 0, walkLayer_ = 0, isHide = false,
    }
    for k, v in pairs(fields) do u[k] = v end
    return u
end

-- One frame over `units` (all of them), with `added` and `removed` (default: none).
function support.frame(runtime, units, added, removed)
    return t.one(runtime.newTick, runtime, units, {}, added or {}, removed or {}, 0.016)
end

-- Events as compact texts: "1 B A", "3 S B,C", "4 S".
function support.describe(events)
    local texts = {}
    for i, e in ipairs(events) do
        local text = tostring(e[1]) .. " " .. tostring(e[2])
        if e[1] == 3 then
            text = text .. " " .. table.concat(e[3], ",")
        elseif e[3] ~= nil then
            text = text .. " " .. tostring(e[3])
        end
        texts[i] = text
    end
    local count = 0
    for _ in pairs(events) do count = count + 1 end
    t.check(count == #texts, "event keys are exactly 1..n")
    return table.concat(texts, " | ")
end

function support.expectEvents(events, expected, label)
    local got = support.describe(events)
    local want = table.concat(expected, " | ")
    if got ~= want then
        error(string.format("%s:\n  expected: %s\n  got:      %s", label, want, got), 2)
    end
end

return support
