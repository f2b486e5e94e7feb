local function count(...) return select("#", ...) end
print(count(), count(nil), count(1, nil, nil))
local function pass(...) return ... end
print(pass(1, 2, 3))
print((pass(1, 2, 3)))
local function tail(...) local a, b = ... return a, b end
print(tail(9))
print(select(-1, 1, 2, 3))
print(select(2, "a", "b", "c"))
local packed = table.pack(1, nil, 3)
print(packed.n, packed[3])
print(table.unpack({1, 2, 3}, 2))
print(unpack({1, 2, 3}, 1, 2))
