-- `#` of constructors' tables after they change, and of table.move's destinations: the
-- array part is as long as Luau makes it, so the border is Luau's.
local a = 10
local cases: { { any } } = {
	{ "constants, middle cleared", function() local t = { 1, 2, 3 } t[2] = nil return t end },
	{ "five, middle cleared", function() local t = { 1, 2, 3, 4, 5 } t[2] = nil return t end },
	{ "seven, third cleared", function() local t = { 1, 2, 3, 4, 5, 6, 7 } t[3] = nil return t end },
	{ "strings", function() local t = { "a", "b", "c" } t[2] = nil return t end },
	{ "booleans, first cleared", function() local t = { true, false, true } t[1] = nil return t end },
	{ "with a field", function() local t = { 1, 2, 3, x = 1 } t[2] = nil return t end },
	{ "field first", function() local t = { x = 1, 1, 2, 3 } t[2] = nil return t end },
	{ "computed first", function() local t = { a, 2, 3 } t[2] = nil return t end },
	{ "computed last", function() local t = { 1, 2, a } t[2] = nil return t end },
	{ "a call among them", function() local t = { 1, 2, 3, math.floor(1.5) } t[2] = nil return t end },
	{ "four", function() local t = { 1, 2, 3, 4 } t[2] = nil return t end },
	{ "grown by one", function() local t = { 1, 2, 3 } t[4] = 4 t[2] = nil return t end },
	{ "nil, nil, 3", function() return { nil, nil, 3 } end },
	{ "nil, nil, 3 and a field", function() local t = { nil, nil, 3 } t.x = 1 return t end },
	{ "1, nil, 3 and a field", function() local t = { 1, nil, 3 } t.x = 1 return t end },
	{ "nil, nil then 3", function() local t = { nil, nil } t[3] = 3 return t end },
	{ "nil last", function() return { 1, 2, 3, nil } end },
	{ "holes and a field", function() local t = { 1, nil, 3, nil, 5 } t.y = 2 return t end },
	{ "move into {}", function() return table.move({ 1, nil, 3 }, 1, 3, 1, {}) end },
	{ "move over one", function() return table.move({ 1, nil, 3, nil, 5 }, 1, 5, 1, { 9 }) end },
	{ "move after two", function() return table.move({ 5, nil, 7 }, 1, 3, 3, { 1, 2 }) end },
	{ "move of a tail", function() return table.move({ 1, 2, 3, nil, 5 }, 3, 5, 1, {}) end },
	{ "move into itself", function() local t = { 1, 2, 3 } t[2] = nil return table.move(t, 1, 3, 2) end },
	{ "move to 2", function() return table.move({ 1, 2, 3 }, 1, 3, 2, {}) end },
}
for _, case in cases do
	print(case[1], #case[2]())
end
-- The same where the compiler runs them.
local differing = 0
for _ = 1, 300 do
	for _, case in cases do
		local t = case[2]()
		if #t ~= #case[2]() then differing += 1 end
	end
end
local lengths = {}
for _ = 1, 300 do
	for i, case in cases do
		local n = #case[2]()
		if lengths[i] ~= nil and lengths[i] ~= n then differing += 1 end
		lengths[i] = n
	end
end
print("differing", differing)
