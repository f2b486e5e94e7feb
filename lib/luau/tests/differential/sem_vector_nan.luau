-- A vector with a nan component equals nothing, itself included.
local a = vector.create(0 / 0, 1, 2)
local b = a
print(a == a, a ~= a, a == b, rawequal(a, a))
print(table.find({a}, a), table.find({1, a}, b))
local z = vector.normalize(vector.zero)
print(z, z == z, z ~= z)
local one = vector.create(1, 2, 3)
print(one == one, table.find({vector.create(1, 2, 3)}, one))
-- Reads take a string key: numbers by their text, other keys refused.
print(pcall(function() return one[1] end))
print(pcall(function() return one[1.5] end))
print(pcall(function() return one[true] end))
print(pcall(function() return one[{}] end))
print(pcall(function() return one.w end))
print(pcall(function() one[1] = 1 end))
print(pcall(function() one.x = 1 end))
-- rawset refuses a nan vector key as it refuses a nan number, with no position.
print(pcall(function() rawset({}, vector.create(0 / 0, 0, 0), 1) end))
print(pcall(rawset, {}, vector.create(0, 0 / 0, 0), 1))
