-- Shared by the game units' Lua tests: calls that must return exactly one value, and calls that
-- must fail with an exact message.
local checks = {}

-- Calls f and answers its one result; any other number of results fails the test.
local function pack(...)
    return { n = select("#", ...), ... }
end

function checks.one(f, ...)
    local results = pack(f(...))
    assert(results.n == 1, "expected one result, got " .. results.n)
    return results[1]
end

function checks.fails(expected, f, ...)
    local ok, message = pcall(f, ...)
    assert(not ok, "expected the error: " .. expected)
    assert(message == expected, string.format("error text\n  got      %q\n  expected %q", tostring(message), expected))
end

function checks.equal(got, expected, what)
    assert(got == expected, string.format("%s: got %s, expected %s", what or "value", tostring(got), tostring(expected)))
end

return checks
