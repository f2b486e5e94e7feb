-- Only calls from the C stack count towards Luau's bound of C levels: a function written as a
-- metamethod that calls itself by name (a Lua call) recurses as deep as any function, while
-- the same function called as a metamethod counts a level at each call, however it was made
-- one, and a native's callback through a table counts once.
local depth = 0
local function message(ok, result)
	if ok then return `ok {result}` end
	return tostring(result)
end

-- Called by name, through the metatable's field, a local and a method.
local by_field = {}
by_field.__index = function(t, k)
	if k > 0 then return by_field.__index(t, k - 1) end
	return "bottom"
end
local function by_local(t, k)
	if k > 0 then return by_local(t, k - 1) end
	return "bottom"
end
local by_method = {}
function by_method:__index(k)
	if k > 0 then return by_method.__index(self, k - 1) end
	return "bottom"
end
local objects = {
	{ "field", setmetatable({}, by_field) },
	{ "local", setmetatable({}, { __index = by_local }) },
	{ "method", setmetatable({}, by_method) },
}
for _, case in objects do
	for _, n in { 197, 198, 500, 1000 } do
		print(case[1], n, message(pcall(function() return case[2][n] end)))
	end
end
-- The same functions called as metamethods of their own objects still stop at the bound.
local recursing = {}
function recursing:__index(k)
	depth += 1
	return self[k]
end
depth = 0
print("method metamethod", message(pcall(function() return setmetatable({}, recursing).x end)), depth)
local newindex = {}
function newindex:__newindex(k, v)
	depth += 1
	self[k] = v
end
depth = 0
print("method newindex", message(pcall(function() setmetatable({}, newindex).x = 1 end)), depth)
local arith = {}
function arith.__sub(a, b)
	depth += 1
	return a - b
end
depth = 0
local operand = setmetatable({}, arith)
print("object left", message(pcall(function() return operand - 1 end)), depth)
depth = 0
print("object right", message(pcall(function() return 1 - operand end)), depth)
local swapped = setmetatable({}, { __mul = function(a, b) depth += 1 return b * a end })
depth = 0
print("swapped operands", message(pcall(function() return 2 * swapped end)), depth)
local unary = setmetatable({}, { __add = function(a, b) depth += 1 return 1 + b end })
depth = 0
print("number first", message(pcall(function() return 1 + unary end)), depth)

-- A replacement table's __index that replaces again: one level each.
local replacement
replacement = setmetatable({}, { __index = function(_, k)
	depth += 1
	return (string.gsub(k, ".", replacement))
end })
depth = 0
print("gsub table", message(pcall(string.gsub, "a", ".", replacement)), depth)
-- A sort by __lt that sorts again from inside.
local ordered = {}
ordered.__lt = function(a, b)
	depth += 1
	table.sort({ setmetatable({}, ordered), setmetatable({}, ordered) })
	return false
end
depth = 0
print("sort by __lt", message(pcall(table.sort, { setmetatable({}, ordered), setmetatable({}, ordered) })), depth)

-- Plain calls below metamethod calls: the plain levels are free, the metamethod's count.
local inner = setmetatable({}, { __index = function(t, k)
	depth += 1
	return t[k]
end })
local outer = {}
outer.__index = function(t, k)
	if k > 0 then return outer.__index(t, k - 1) end
	return inner.x
end
for _, n in { 10, 300, 1000 } do
	depth = 0
	print("plain then metamethod", n, message(pcall(function() return setmetatable({}, outer)[n] end)), depth)
end
-- Metamethod calls that call plainly in turn, many times over.
local mixed = {}
mixed.__index = function(t, k)
	if k <= 0 then return "bottom" end
	if k % 3 == 0 then return t[k - 1] end
	return mixed.__index(t, k - 1)
end
for _, n in { 300, 590, 600, 1500 } do
	print("mixed", n, message(pcall(function() return setmetatable({}, mixed)[n] end)))
end
-- Every count is back afterwards: a recursion through metamethods alone stops where it did.
depth = 0
print("again", message(pcall(function() return setmetatable({}, recursing).x end)), depth)
local chain = setmetatable({}, { __index = function(t, k) if k > 0 then return t[k - 1] end return 0 end })
print(pcall(function() return chain[197] end))
print(pcall(function() return chain[198] end))
