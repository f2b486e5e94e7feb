-- Luau's wording of the common runtime errors, as pcall sees them.

local function message(f: () -> ()): string
	local ok, err = pcall(f)
	assert(not ok, "expected an error")
	return (string.gsub(err, "^[^:]*:%d+: ", ""))
end

local cases: { { any } } = {
	{ function() local x = nil; x() end, "attempt to call a nil value" },
	{ function() local t = {}; t.missing() end, "attempt to call a nil value" },
	{ function() local t = {}; t() end, "attempt to call a table value" },
	{ function() local x = nil; local _ = x.foo end, "attempt to index nil with 'foo'" },
	{ function() local x = nil; x.foo = 1 end, "attempt to index nil with 'foo'" },
	{ function() local x = nil; local _ = x[1] end, "attempt to index nil with number" },
	{ function() local n = 5; local _ = n.field end, "attempt to index number with 'field'" },
	{ function() local b = true; local _ = b.x end, "attempt to index boolean with 'x'" },
	{ function() local x = nil; local _ = x + 1 end, "attempt to perform arithmetic (add) on nil and number" },
	{ function() local x = nil; local _ = 2 * x end, "attempt to perform arithmetic (mul) on number and nil" },
	{ function() local x = nil; local _ = -x end, "attempt to perform arithmetic (unm) on nil" },
	{ function() local _ = {} - 1 end, "attempt to perform arithmetic (sub) on table and number" },
	{ function() local _ = "abc" + 1 end, "attempt to perform arithmetic (add) on string and number" },
	{ function() local _ = 1 < "x" end, "attempt to compare number < string" },
	{ function() local _ = {} < {} end, "attempt to compare table < table" },
	{ function() local x = nil; local _ = "a" .. x end, "attempt to concatenate string with nil" },
	{ function() local _ = {} .. "x" end, "attempt to concatenate table with string" },
	{ function() local x = nil; local _ = #x end, "attempt to get length of a nil value" },
	{ function() pairs(nil) end, "invalid argument #1 to 'pairs' (table expected, got nil)" },
	-- Comparisons name their operator: `a > b` is `b < a`, `a >= b` is `b <= a`.
	{ function() local x = nil; local _ = x <= 1 end, "attempt to compare nil <= number" },
	{ function() local x = nil; local _ = x >= 1 end, "attempt to compare number <= nil" },
	{ function() local x = nil; local _ = x > 1 end, "attempt to compare number < nil" },
	{ function() local _ = {} <= {} end, "attempt to compare table <= table" },
	{ function() local a, b = true, false; local _ = a <= b end, "attempt to compare boolean <= boolean" },
	{ function() local function within(a, b, c) return a < b and b <= c end within(1, 2, nil) end, "attempt to compare number <= nil" },
	-- Bad numeric for values, with the type given.
	{ function() for _ = "a", 2 do end end, "invalid 'for' initial value (number expected, got string)" },
	{ function() local t = {}; for _ = 1, t do end end, "invalid 'for' limit (number expected, got table)" },
	{ function() for _ = 1, 2, nil do end end, "invalid 'for' step (number expected, got nil)" },
	-- Methods an object lacks.
	{ function() local t = {}; t:missing() end, "attempt to call missing method 'missing' of table" },
	{ function() local s = "x"; s:missing() end, "attempt to call missing method 'missing' of string" },
	{ function() local t = { field = 1 }; t:field() end, "attempt to call a number value" },
}
for i, case in cases do
	local got = message(case[1])
	assert(got == case[2], `case {i}: got "{got}", want "{case[2]}"`)
end

-- Metamethods of the other operand still win over the error.
local V = {}
V.__add = function(a, b) return "added" end
V.__concat = function(a, b) return "joined" end
local v = setmetatable({}, V)
assert(1 + v == "added" and v + 1 == "added")
assert("x" .. v == "joined" and 5 .. v == "joined")

-- Strings that read as numbers still take part in arithmetic.
assert("10" + 1 == 11)

-- Errors carry the position of the failing line.
local ok, err = pcall(function()
	local t = nil
	return t.x
end)
assert(not ok and err == "errors.luau:64: attempt to index nil with 'x'", err)

-- The metatables behind these messages stay out of reach.
assert(getmetatable(nil) == nil and getmetatable(1) == nil and getmetatable(print) == nil)

-- A __tostring that gives no string fails at the interpolation's own line.
local bad_text = setmetatable({}, { __tostring = function() return true end })
local ok_interp, interp_error = pcall(function()
	local _ = `value {bad_text}`
end)
assert(interp_error == "errors.luau:74: '__tostring' must return a string", interp_error)
assert(not ok_interp)

-- A metatable chain that loops is cut short.
local index_loop = {}
index_loop.__index = index_loop
setmetatable(index_loop, index_loop)
assert(message(function()
	local _ = index_loop.missing
end) == "'__index' chain too long; possible loop")
local newindex_loop = {}
newindex_loop.__newindex = newindex_loop
setmetatable(newindex_loop, newindex_loop)
assert(message(function()
	newindex_loop.missing = 1
end) == "'__newindex' chain too long; possible loop")

-- An absent argument is missing, a wrong one invalid.
local ok_abs, missing = pcall(function()
	return math.abs()
end)
assert(not ok_abs and string.find(missing, "missing argument #1 to 'abs' (number expected)", 1, true), missing)
local ok_bad, invalid = pcall(function()
	return math.abs("x")
end)
assert(not ok_bad and string.find(invalid, "invalid argument #1 to 'abs' (number expected, got string)", 1, true), invalid)

-- Argument errors name the function itself, however it was reached, and count a method's self.
local abs = math.abs
local renamed = abs
local named: { { any } } = {
	{ { pcall(math.abs) }, "missing argument #1 to 'abs' (number expected)" },
	{ { pcall(function() return renamed() end) }, "missing argument #1 to 'abs' (number expected)" },
	{ { pcall(string.rep, "x") }, "missing argument #2 to 'rep' (number expected)" },
	{ { pcall(function() return ("x"):rep() end) }, "missing argument #2 to 'rep' (number expected)" },
	{ { pcall(function() return ("x"):rep({}) end) }, "invalid argument #2 to 'rep' (number expected, got table)" },
	{ { pcall(string.format, "%d", "x") }, "invalid argument #2 to 'format' (number expected, got string)" },
	{ { pcall(table.concat, {}, {}) }, "invalid argument #2 to 'concat' (string expected, got table)" },
}
for i, case in named do
	local result = case[1]
	assert(not result[1], `named {i} must fail`)
	assert(string.find(result[2], case[2], 1, true), `named {i}: got "{result[2]}"`)
end

-- The same texts reach xpcall handlers and coroutine resumers.
local _, handled = xpcall(function()
	local x = nil
	return x <= 1
end, function(m)
	return "handled: " .. m
end)
assert(handled == "handled: errors.luau:124: attempt to compare nil <= number", handled)
local _, resumed = coroutine.resume(coroutine.create(function()
	local t = {}
	for _ = 1, t do
	end
end))
assert(resumed == "errors.luau:131: invalid 'for' limit (number expected, got table)", resumed)
local _, wrapped = pcall(coroutine.wrap(function()
	local t = {}
	return t <= 1
end))
assert(wrapped == "errors.luau:137: attempt to compare table <= number", wrapped)

-- An argument that any value would do for is only numbered when it is not there.
for _, case in { { assert, 1 }, { tostring, 1 }, { type, 1 }, { rawequal, 1 }, { tonumber, 1 } } do
	local ok, err = pcall(case[1])
	assert(not ok and err == `missing argument #{case[2]}`, err)
end
local ok_equal, equal_error = pcall(rawequal, 1)
assert(not ok_equal and equal_error == "missing argument #2", equal_error)

-- Endless recursion under pcall ends in a stack overflow at the recursing line, every time.
for _ = 1, 3 do
	local ok, overflow = pcall(loadstring("local function down() down() end down()", "=deep"))
	assert(not ok and overflow == "deep:1: stack overflow", overflow)
end
local _, handled_overflow = xpcall(function()
	local function down(): number
		return 1 + down()
	end
	return down()
end, function(m)
	return "handled: " .. m
end)
assert(string.find(handled_overflow, "^handled: errors.luau:%d+: stack overflow$"), handled_overflow)

-- Unpacking more than the stack has room for refuses, rather than overflowing the stack.
local function spread(n, ...)
	if n <= 1 then
		return 1 + #{ ... }
	end
	return spread(n - 1, table.unpack(table.create(4000, 1))) + 1
end
local ok_spread, spread_error = pcall(spread, 19000)
assert(not ok_spread and string.find(spread_error, "too many results to unpack", 1, true), spread_error)

-- Arithmetic on values without metamethods names the operation, as for the other types.
local arithmetic_cases: { { any } } = {
	{ function() return -{} end, "attempt to perform arithmetic (unm) on table" },
	{ function() return {} + {} end, "attempt to perform arithmetic (add) on table" },
	{ function() local t = {} return t % t end, "attempt to perform arithmetic (mod) on table" },
	{ function() local t = {} local u = setmetatable({}, {}) return t ^ u end, "attempt to perform arithmetic (pow) on table" },
	{ function() local t = {} return 2 / t end, "attempt to perform arithmetic (div) on number and table" },
}
for i, case in arithmetic_cases do
	local got = message(case[1])
	assert(got == case[2], `arithmetic {i}: got "{got}"`)
end

-- Native functions that call back into scripts nest on the C stack, which Luau bounds at 200
-- levels: deep recursion through them ends in "C stack overflow" (it used to exhaust the
-- process's own stack through table.sort and string.gsub). Recursion through metamethods ends
-- the same way, where it would run out of stack.
do
	local function recursing_sort() table.sort({ 3, 2, 1 }, function(a, b) recursing_sort() return a < b end) end
	local function recursing_gsub() return (string.gsub("a", "a", recursing_gsub)) end
	local text_loop = setmetatable({}, {})
	getmetatable(text_loop).__tostring = function(t) return tostring(t) end
	local index_loop = setmetatable({}, {})
	getmetatable(index_loop).__index = function(t, k) return t[k] end
	local newindex_loop = setmetatable({}, {})
	getmetatable(newindex_loop).__newindex = function(t, k, v) t[k] = v end
	local function plain_loop() return 1 + plain_loop() end
	local overflows: { { any } } = {
		{ recursing_sort, "^C stack overflow$", "table.sort" },
		{ recursing_gsub, "^C stack overflow$", "string.gsub" },
		{ function() return tostring(text_loop) end, "^C stack overflow$", "__tostring" },
		{ function() return index_loop.x end, "^errors.luau:%d+: C stack overflow$", "__index" },
		{ function() newindex_loop.x = 1 end, "^errors.luau:%d+: C stack overflow$", "__newindex" },
		{ plain_loop, "^errors.luau:%d+: stack overflow$", "plain recursion" },
	}
	for _, case in overflows do
		local ok, err = pcall(case[1])
		assert(not ok and string.find(err, case[2]), `{case[3]}: {err}`)
	end
	-- The count starts afresh after each: a sort still sorts.
	local sorted = { 3, 1, 2 }
	table.sort(sorted, function(a, b) return a < b end)
	assert(sorted[1] == 1 and sorted[3] == 3)
	-- A handler runs on top of the overflowed stack: its own deep calls fail as Luau's do,
	-- and a resume says so; its protected calls report their own errors.
	local in_handler = {}
	local handled = select(2, xpcall(function() return tostring(text_loop) end, function(e)
		in_handler.message = e
		in_handler.text = select(2, pcall(tostring, text_loop))
		in_handler.resume = select(2, coroutine.resume(coroutine.create(function() end)))
		in_handler.plain = select(2, pcall(error, "plain"))
		return "handled"
	end))
	assert(handled == "handled", handled)
	assert(in_handler.message == "C stack overflow", in_handler.message)
	assert(in_handler.text == "error in error handling", in_handler.text)
	assert(in_handler.resume == "C stack overflow", in_handler.resume)
	assert(string.find(in_handler.plain, "plain$"), in_handler.plain)
end
