-- Reads a program's symbols (`nm -S --defined-only`, file named by arg[1]) and a valgrind lackey
-- trace of its run (standard input: " I  addr,size", " L  addr,size", " S ...", " M ..."), and
-- writes the names of the program's functions and data objects the run touched, each once, in the
-- order it first touched them.
local symbols = {} -- {start, finish, name}, sorted by start
for line in io.lines(arg[1]) do
    local address, size, kind, name = line:match("^(%x+) (%x+) (%a) (%S+)$")
    if address and kind:match("[TtWwDdBbRrVv]") then
        local start = tonumber(address, 16)
        symbols[#symbols + 1] = { start, start + tonumber(size, 16), name }
    end
end
table.sort(symbols, function(a, b)
    return a[1] < b[1]
end)
local low, high = symbols[1] and symbols[1][1] or 0, symbols[#symbols] and symbols[#symbols][2] or 0

-- The symbol holding address, or nil.
local function find(address)
    local lo, hi = 1, #symbols
    while lo <= hi do
        local mid = math.floor((lo + hi) / 2)
        local symbol = symbols[mid]
        if address < symbol[1] then
            hi = mid - 1
        elseif address >= symbol[2] then
            lo = mid + 1
        else
            return symbol
        end
    end
end

local seen, listed = {}, {}
for line in io.lines() do
    local hex = line:match("^ ?[ILSM] +(%x+),")
    if hex and not seen[hex] then
        seen[hex] = true
        local address = tonumber(hex, 16)
        if address >= low and address < high then
            local symbol = find(address)
            if symbol and not listed[symbol] then
                listed[symbol] = true
                io.write(symbol[3], "\n")
            end
        end
    end
end
