-- table.move at its edges, as Luau's: "table overflow" where the destination's array part would
-- pass Luau's largest (2^26 positions), its argument errors, empty and negative ranges,
-- overlapping ranges in both directions, another table as the destination, and raw reads and
-- stores (no metamethods run).
local function show(ok, result)
	return tostring(ok) .. " " .. (type(result) == "table" and "table" or tostring(result))
end
print(show(pcall(function() table.move({}, 1, 2 ^ 31 - 1, 1) end)))
print(show(pcall(table.move, {}, 1, 2 ^ 31 - 1, 1)))
print(show(pcall(table.move, { 1, 2, 3 }, 1, 2 ^ 31 - 1, 1, {})))
print(show(pcall(table.move, { 1, 2, 3 }, 2, 2 ^ 31 - 1, 1)))
print(show(pcall(table.move, { 1, 2, 3 }, 1, 2 ^ 30, 1)))
print(show(pcall(table.move, {}, 1, 2 ^ 26 + 1, 1)))
print(show(pcall(function() local t = {} for i = 1, 10 do t[i] = i end table.move(t, 1, 2 ^ 26, 8) end)))
print(show(pcall(function() local t = {} for i = 1, 10 do t[i] = i end table.move(t, 1, 2 ^ 26, 40) end)))
print(show(pcall(table.move, { 1, 2, 3 }, 1, 2 ^ 31 - 1, 0)))
print(show(pcall(table.move, { 1, 2, 3 }, 1, 2 ^ 31 - 1, -5)))
print(show(pcall(table.move, { 1, 2, 3 }, 0, 2 ^ 31 - 1, 1)))
print(show(pcall(table.move, { 1, 2, 3 }, -2 ^ 31, 2 ^ 31 - 1, 1)))
print(show(pcall(table.move, { 1, 2, 3 }, 1, 3, 2 ^ 31 - 1)))
print(show(pcall(table.move, { 1, 2, 3 }, 1, 3, 2 ^ 31 - 3)))
print(show(pcall(table.move, {}, 1, 2, 2 ^ 31 - 1)))
print(show(pcall(table.move, {}, 1, 1e10, 1)))
print(show(pcall(table.move, table.freeze({}), 1, 3, 1)))
print(show(pcall(table.move, {}, 1, 3, 1, table.freeze({}))))
print(show(pcall(table.move, {}, 3, 1, 1, table.freeze({}))))
print(show(pcall(table.move, {}, 1, 3, 1, 5)))
print(show(pcall(table.move, {}, 1, 3, 1, nil)))
print(show(pcall(table.move, {}, "1", 3, 1)))
print(show(pcall(table.move, {}, "x", 3, 1)))
print(show(pcall(table.move, {}, 1.5, 3, 1)))
print(show(pcall(table.move, {}, 1, 3)))
print(show(pcall(table.move, 5, 1, 3, 1)))
local mt = setmetatable({}, { __index = function(_, k) return k * 10 end, __newindex = function(t, k, v) rawset(t, k, v * 2) end })
table.move(mt, 1, 3, 1)
print(rawget(mt, 1), rawget(mt, 2))
local source = setmetatable({}, { __index = function(_, k) return k * 10 end })
local destination = setmetatable({}, { __newindex = function(t, k, v) rawset(t, k, v * 2) end })
table.move({ 1, 2, 3 }, 1, 3, 1, destination)
print(destination[1], destination[2], destination[3])
table.move(source, 1, 3, 1, destination)
print(destination[1], destination[2], destination[3])
local t = { 1, 2, 3, 4, 5 } table.move(t, 1, 4, 2) print(table.concat(t, ","))
t = { 1, 2, 3, 4, 5 } table.move(t, 2, 5, 1) print(table.concat(t, ","))
t = { 1, 2, 3, 4, 5 } table.move(t, 1, 5, 3) print(t[1], t[2], t[3], t[4], t[5], t[6], t[7], #t)
t = { 1, 2, 3, 4, 5 } table.move(t, 1, 0, 3) print(table.concat(t, ","))
t = { 1, 2, 3, 4, 5 } table.move(t, 3, 1, 3) print(table.concat(t, ","))
t = { 1, 2, 3 } table.move(t, -1, 1, 1) print(t[-1], t[0], t[1], t[2], t[3], #t)
t = { 1, 2, 3 } table.move(t, 1, 3, -1) print(t[-1], t[0], t[1], t[2], t[3], #t)
t = { 1, 2, 3 } table.move(t, 1, 3, 0) print(t[-1], t[0], t[1], t[2], t[3], #t)
local a, b = { 1, 2, 3 }, {}
print(table.move(a, 1, 3, 1, b) == b, #b, table.move(a, 1, 3, 1) == a)
print(table.move(a, 2, 3, 1, a) == a, table.concat(a, ","))
t = {} t[2 ^ 31 - 1] = 5 print(show(pcall(table.move, t, 2 ^ 31 - 1, 2 ^ 31 - 1, 1)), t[1])
t = {} for i = 1, 100 do t[i] = i end
local d = table.move(t, 1, 100, 1000) print(d[1000], d[1099], #d)
d = { 1, 2, 3, 4, 5 } table.move({}, 1, 100, 1, d) print(#d, d[1])
-- Long moves within and between array parts, forwards and backwards, and of strings and
-- tables (objects the collector follows).
local big = table.create(5000, 0)
for i = 1, 5000 do big[i] = i end
table.move(big, 1, 4999, 2) print(big[1], big[2], big[5000])
table.move(big, 2, 5000, 1) print(big[1], big[4999], big[5000])
local words = {}
for i = 1, 3000 do words[i] = "w" .. i end
local other = table.create(3000, false)
table.move(words, 1, 3000, 1, other)
print(other[1], other[3000], #other)
local boxes = {}
for i = 1, 2000 do boxes[i] = { i } end
local copy = table.create(2000, false)
table.move(boxes, 1, 2000, 1, copy)
boxes = nil
collectgarbage()
local sum = 0
for i = 1, 2000 do sum += copy[i][1] end
print(sum)
