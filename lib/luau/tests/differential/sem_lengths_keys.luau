-- `#` of constructors whose integer keys are written in brackets: Luau's compiler puts
-- `[1] = a, [2] = b, ...` into the array part when they are the only bracketed keys and come
-- in order from 1 (beside named fields), so the border is found as for `{a, b, ...}`.
local one = 1
local function three() return 7, 8, 9 end
local cases: { { any } } = {
	{ "three, middle cleared", function() local t = { [1] = 1, [2] = 2, [3] = 3 } t[2] = nil return t end },
	{ "five, two cleared", function() local t = { [1] = 1, [2] = 2, [3] = 3, [4] = 4, [5] = 5 } t[2] = nil t[4] = nil return t end },
	{ "three, last cleared", function() local t = { [1] = 1, [2] = 2, [3] = 3 } t[3] = nil return t end },
	{ "a nil among them", function() return { [1] = 1, [2] = nil, [3] = 3 } end },
	{ "nil, nil, 3", function() return { [1] = nil, [2] = nil, [3] = 3 } end },
	{ "nil, 2, nil, 4", function() return { [1] = nil, [2] = 2, [3] = nil, [4] = 4 } end },
	{ "with a field", function() local t = { [1] = 1, [2] = 2, [3] = 3, x = 1 } t[2] = nil return t end },
	{ "among fields", function() local t = { x = 1, [1] = 1, y = 2, [2] = 2, [3] = 3 } t[2] = nil return t end },
	{ "folded keys", function() local t = { [one] = 1, [one + 1] = 2, [3] = 3 } t[2] = nil return t end },
	{ "1.0 first", function() local t = { [1.0] = 1, [2] = 2, [3] = 3, [4] = 4 } t[3] = nil return t end },
	{ "grown by one", function() local t = { [1] = 1, [2] = 2, [3] = 3 } t[4] = 4 t[2] = nil return t end },
	{ "grown past", function() local t = { [1] = 1, [2] = 2, [3] = 3 } t[5] = 5 t[2] = nil return t end },
	{ "cleared and one set", function() local t = { [1] = 1, [2] = 2, [3] = 3 } for i = 1, 3 do t[i] = nil end t[1] = 1 return t end },
	{ "nil last", function() return { [1] = 1, [2] = 2, [3] = nil } end },
	{ "four, nil last", function() return { [1] = 1, [2] = nil, [3] = 3, [4] = nil } end },
	{ "calls", function() return { [1] = three(), [2] = three() } end },
	{ "one key twice", function() return { [1] = 1, [1] = 2, [2] = 3 } end },
}
for _, case in cases do
	local t = case[2]()
	print(case[1], #t, select("#", table.unpack(t)), t[1], t[2], t[3])
end
-- The same where the compiler runs them.
local differing = 0
local lengths = {}
for _ = 1, 300 do
	for i, case in cases do
		local n = #case[2]()
		if lengths[i] ~= nil and lengths[i] ~= n then differing += 1 end
		lengths[i] = n
	end
end
print("differing", differing)
local function varargs(...) return { [1] = ..., [2] = ... } end
local t = varargs(5, 6)
print(#t, t[1], t[2], t[3])
local sum = 0
for k, v in { [1] = 10, [2] = 20, [3] = 30 } do sum += k * v end
print(sum)
