-- The string metatable scripts see holds its __index only.
local meta = getmetatable("")
local keys = {}
for k in pairs(meta) do table.insert(keys, k) end
table.sort(keys)
print(table.concat(keys, " "), meta.__index == string, meta.__metatable, meta.__add)
print(table.isfrozen(meta), getmetatable("x") == meta)
-- Arithmetic on strings keeps Luau's coercion and texts.
print("10" + 1, -"2", "3" * "4")
print(pcall(function() return ("x") + 1 end))
print(pcall(function() return {} .. "x" end))
print(("abc"):upper(), #"abc")
-- unpack and table.unpack are two functions.
print(unpack == table.unpack, unpack({1, 2}), table.unpack({3, 4}))
-- A nan key.
print(pcall(rawset, {}, 0 / 0, 1))
print(pcall(function() rawset({}, 0 / 0, 1) end))
print(pcall(function() local t = {} t[0 / 0] = 1 end))
