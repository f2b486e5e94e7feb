-- Luau's syntax running on the runtime: types, compound assignment, continue, if-expressions,
-- interpolation, generalized iteration, floor division and number literals.

type Point = { x: number, y: number }
export type Pair<T> = { first: T, second: T }

local function length(p: Point): number
	return math.sqrt(p.x * p.x + p.y * p.y)
end
assert(length({ x = 3, y = 4 }) == 5)

local total = 0
total += 5
total -= 1
total *= 3
total /= 2
total //= 1
total %= 4
total ^= 2
assert(total == 4)
local text = "a"
text ..= "b"
assert(text == "ab")

local odd = {}
for i = 1, 6 do
	if i % 2 == 0 then
		continue
	end
	table.insert(odd, i)
end
assert(table.concat(odd, ",") == "1,3,5")

local function classify(n: number): string
	return if n < 0 then "negative" elseif n == 0 then "zero" else "positive"
end
assert(classify(-1) == "negative" and classify(0) == "zero" and classify(2) == "positive")

local name, count = "apples", 3
assert(`{count} {name} cost {count * 0.5}` == "3 apples cost 1.5")
assert(`braces \{ and {"nested"}` == "braces { and nested")

local sum = 0
for _, v in { 1, 2, 3 } do
	sum += v
end
assert(sum == 6)
local Range = {}
Range.__iter = function(r)
	local i = 0
	return function()
		i += 1
		if i <= r.n then
			return i
		end
		return nil
	end
end
local seen = 0
for i in setmetatable({ n = 4 }, Range) do
	seen += i
end
assert(seen == 10)

assert(7 // 2 == 3 and 0b101 == 5 and 1_000_000 == 1e6 and 0xFF_FF == 65535)
local casted = (1 :: any) :: number
assert(casted == 1)

local function variadic<T...>(...: T...): number
	return select("#", ...)
end
assert(variadic(1, nil, 3) == 3)

local goto = 1 -- `goto` is an ordinary name in Luau
assert(goto == 1)

-- An escape Luau does not know keeps its character, in strings and interpolation.
assert("\q\w" == "qw" and `a\qb` == "aqb")

-- A local later defined by a function statement is that function.
local later
function later()
	return "defined"
end
assert(later() == "defined")

-- Table constructors store their fields in program order.
local calls = 0
local function g()
	calls += 1
	return 2
end
local t = { a = 1, a = g(), a = 3 }
assert(t.a == 3 and calls == 1)
local u = { b = g(), b = 4, c = 5, b = g() }
assert(u.b == 2 and u.c == 5)

-- A zero step counts down, as Luau's loop does: it runs while the limit is at most the start.
-- The loops run often enough that the compiled form is checked as well.
local function rounds(from: number, to: number, step: number): number
	local n = 0
	for _ = from, to, step do
		n += 1
		if n == 5 then
			break
		end
	end
	return n
end
for _ = 1, 300 do
	assert(rounds(1, 3, 0) == 0)
	assert(rounds(3, 1, 0) == 5)
	assert(rounds(1, 1, 0) == 5)
	assert(rounds(1, 3, 1) == 3 and rounds(3, 1, -1) == 3)
end

-- Steps known only when the loop starts take the values LuaJIT's loop gives: by repeated
-- addition, fractions and huge steps included; past 2^53 a step of 1 no longer moves the value.
local function values(from: number, to: number, step: number): { number }
	local list, n = {}, 0
	for v = from, to, step do
		n += 1
		list[n] = v
		if n == 6 then
			break
		end
	end
	return list
end
local function same(a: { number }, b: { number }): boolean
	if #a ~= #b then
		return false
	end
	for i = 1, #a do
		if a[i] ~= b[i] then
			return false
		end
	end
	return true
end
local nan = 0 / 0
local big = 2 ^ 53
for _ = 1, 300 do
	assert(same(values(1, 3, 0.5), { 1, 1.5, 2, 2.5, 3 }))
	assert(same(values(10, 1, -3), { 10, 7, 4, 1 }))
	assert(same(values(0, 3 * 2 ^ 21, 2 ^ 21), { 0, 2 ^ 21, 2 ^ 22, 3 * 2 ^ 21 }))
	assert(same(values(1, 10, nan), {}) and same(values(10, 1, nan), { 10 }))
	assert(same(values(big, big + 4, 1), { big, big, big, big, big, big }))
	assert(same(values(0.5, 2, 1), { 0.5, 1.5 }) and same(values(1, 0, 1), {}))
end
local constant_zero = 0
for _ = 1, 300 do
	local n = 0
	for _ = 1, 3, 0 do
		n += 1
	end
	assert(n == 0)
	for _ = 3, 1, constant_zero do
		n += 1
		if n == 5 then
			break
		end
	end
	assert(n == 5)
end

-- Loops over tables keep the script's own `next`, global or local, and see read-only contents.
local calls = 0
local function counted(t: { any }, k: any): any
	calls += 1
	return next(t, k)
end
for _ in { 1, 2, 3 } do
	assert(next({ 5 }) == 1, "the global next inside a loop")
end
do
	local next = counted
	local seen = 0
	for _ in { 1, 2, 3 } do
		seen += if next({ 1 }) then 1 else 0
	end
	assert(seen == 3 and calls == 3, "a local named next inside a loop")
end
local frozen_sum = 0
for _, v in table.freeze({ 1, 2, 3 }) do
	frozen_sum += v
end
for _, v in pairs(table.freeze({ 10 })) do
	frozen_sum += v
end
assert(frozen_sum == 16)

-- Length inline for plain locals, through the helper for everything else.
local function length_of(v: any): number
	return #v
end
local lengths: { { any } } = {
	{ { 1, 2, 3 }, 3 },
	{ "abcd", 4 },
	{ setmetatable({}, { __len = function() return 7 end }), 7 },
	{ table.freeze({ 1, 2 }), 2 },
}
for i, case in lengths do
	assert(length_of(case[1]) == case[2], `length {i}`)
end
local ok_length, err_length = pcall(length_of, 5)
assert(not ok_length and string.find(err_length, "attempt to get length of a number value", 1, true))

-- return f(x) is no tail call, yet 10,000 levels of it fit on the stack, methods included.
local function countdown(n: number): number
	if n > 0 then
		return countdown(n - 1)
	end
	return 101
end
assert(countdown(10000) == 101)
local walker = {}
function walker:down(n: number): number
	if n > 0 then
		return self:down(n - 1)
	end
	return 101
end
assert(walker:down(10000) == 101)

-- A returned call gives back every value it gives, and its caller's frame stays while it runs.
local function returned(f: (...any) -> ...any, ...: any): ...any
	return f(...)
end
local result_counts: { { any } } = {
	{ function() end, 0 },
	{ function() return nil end, 1 },
	{ function() return 1, nil end, 2 },
	{ function() return nil, nil, nil end, 3 },
	{ function() return 1, 2, 3, 4, 5 end, 5 },
	{ function() return table.unpack(table.create(5000, 7)) end, 5000 },
}
for i, case in result_counts do
	assert(select("#", returned(case[1])) == case[2], `returned values {i}`)
end
assert(table.concat({ returned(function() return 1, 2, 3, 4, 5 end) }, ",") == "1,2,3,4,5")
assert(select(2, returned(string.find, "abc", "b")) == 2)
local function returned_line()
	return debug.info(2, "l")
end
local function returns_line()
	return returned_line()
end
assert(returns_line() == 247)

-- Returned calls of library functions that give one value.
local class = { __index = { x = 1 } }
local function made(): any
	return setmetatable({}, class)
end
local function typed(v: any): string
	return type(v)
end
assert(made().x == 1 and select("#", made()) == 1)
assert(typed(nil) == "nil" and select("#", typed()) == 1)
local function noise_at(x: number): number
	return math.noise(x, 0.5, 0.25)
end
assert(noise_at(0.1) == math.noise(0.1, 0.5, 0.25) and select("#", noise_at(2)) == 1)
local locked = setmetatable({}, { __metatable = "locked" })
local function relock()
	return setmetatable(locked, {})
end
local ok_relock, err_relock = pcall(relock)
assert(not ok_relock and err_relock == "language.luau:267: cannot change a protected metatable", err_relock)
local ok_missing, err_missing = pcall(function()
	return setmetatable({})
end)
assert(not ok_missing and string.find(err_missing, "missing argument #2 to 'setmetatable'", 1, true), err_missing)

-- Chains of three to six operands that are no plain locals (calls here), in a hot loop: strings
-- join as they are, numbers take Luau's text, objects their __concat, and others fail on the
-- chain's line.
do
	local function s(x: any): any return x end
	local joined = setmetatable({}, { __concat = function(a, b) return "<" .. tostring(type(a)) .. "," .. tostring(type(b)) .. ">" end })
	for _ = 1, 100 do
		assert(s("a") .. s("b") .. s("c") == "abc")
		assert(s("a") .. s("b") .. s("c") .. s("d") == "abcd")
		assert(s("a") .. s("b") .. s("c") .. s("d") .. s("e") == "abcde")
		assert(s("a") .. s("b") .. s("c") .. s("d") .. s("e") .. s("f") == "abcdef")
		assert(s("a") .. s("b") .. s("c") .. s("d") .. s("e") .. s("f") .. s("g") == "abcdefg")
		assert(s("") .. s("") .. s("") == "")
		assert(s("x") .. s(1) .. s(0.5) .. s("y") .. s(1e100) == "x10.5y1e+100")
		-- Numbers take Luau's shortest text, which LuaJIT's own differs from for these.
		assert(s(0.1 + 0.2) .. s("|") .. s(2 ^ 63) == "0.30000000000000004|9223372036854776000")
		assert(s(1) .. s(2) .. s(3) .. s(4) .. s(5) .. s(-0.5) == "12345-0.5")
		assert(s("x") .. s(joined) .. s("y") == "x<table,string>")
		assert(s("x") .. s("y") .. s("z") .. s(joined) == "xy<string,table>")
		local line, ok, message = debug.info(1, "l"), pcall(function() return s("x") .. s("y") .. s(nil) .. s("z") end)
		assert(not ok and string.find(message, `:{line}: attempt to concatenate nil with string`, 1, true) ~= nil, message)
		local line2, ok2, message2 = debug.info(1, "l"), pcall(function() return s("x") .. s(true) .. s("y") .. s("z") .. s("w") .. s("v") end)
		assert(not ok2 and string.find(message2, `:{line2}: attempt to concatenate boolean with string`, 1, true) ~= nil, message2)
	end
end

-- Loop bodies that end in a jump, or whose rounds leave by one, in every kind of loop (the
-- round's budget check follows the body).
do
	local function first_even(t: { number }): number?
		for _, v in t do
			if v % 2 == 0 then return v end
		end
		return nil
	end
	local function ends_in_return(n: number): number
		for i = 1, n do
			return i * 10
		end
		return -1
	end
	local function while_ends_in_break(): number
		local n = 0
		while true do
			n += 1
			break
		end
		return n
	end
	local function skip_odd(n: number): number
		local sum, i = 0, 0
		while i < n do
			i += 1
			if i % 2 == 1 then continue end
			sum += i
		end
		return sum
	end
	for _ = 1, 100 do
		assert(first_even({ 1, 3, 4, 6 }) == 4 and first_even({ 1 }) == nil)
		assert(ends_in_return(5) == 10 and ends_in_return(0) == -1)
		assert(while_ends_in_break() == 1)
		assert(skip_odd(10) == 30)
		local rounds = 0
		for i = 1, math.huge do
			rounds += 1
			if i >= 3 then break end
		end
		assert(rounds == 3)
	end
end
