-- foreach, foreachi, maxn and getn over plain and read-only tables.
local frozen = table.freeze({10, 20, 30, x = 1})
local seen = {}
table.foreach(frozen, function(k, v) seen[k] = v end)
print(seen[1], seen[2], seen[3], seen.x)
table.foreachi(frozen, function(i, v) print("i", i, v) end)
print(table.maxn(frozen), table.getn(frozen), #frozen)
print(table.maxn({[1] = 1, [7] = 2, [2.5] = 3, [-4] = 4}), table.maxn({}))
-- The first non-nil result ends the walk and is its value.
print(table.foreachi({1, 2, 3}, function(i, v) if v == 2 then return "stop", "second" end end))
print(table.foreach({a = 1}, function(k, v) return k end))
print(table.foreachi({}, print), table.foreach({}, print))
-- foreachi takes the length once and reads raw.
local t = {1, 2, 3}
print(table.foreachi(t, function(i, v) t[i + 1] = nil end))
local counted = setmetatable({}, {__len = function() return 5 end, __index = function() return "x" end})
print(table.foreachi(counted, function(i, v) return i end))
print(pcall(table.foreach, {}, 1))
print(pcall(table.foreachi, nil, print))
print(pcall(table.maxn, "x"))
-- Errors raised inside the callback pass through.
print(pcall(table.foreach, {1}, function() error("inside", 0) end))
-- Lengths of constructors, packs and frozen tables.
print(#table.pack(1, nil, 3, nil), table.pack(1, nil, 3, nil).n, #table.pack(nil, nil))
print(#table.freeze({1, nil, 3}), table.unpack(table.freeze({1, nil, 3})))
print(#table.freeze({1, nil, 3, nil}), #table.freeze({1, 2, nil, nil, 5}))
print(select("#", table.unpack(table.pack(1, nil, 3, nil))))
-- The next that pairs hands out is no library function: its argument errors name none.
local pairs_next = pairs({})
print(pcall(pairs_next))
print(pcall(pairs_next, 1), pairs_next == next)
