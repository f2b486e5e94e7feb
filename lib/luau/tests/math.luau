-- math: Luau's clamp, sign, round and noise next to the classic functions.

assert(math.clamp(5, 1, 3) == 3 and math.clamp(-1, 0, 1) == 0 and math.clamp(0.5, 0, 1) == 0.5)
assert(not pcall(math.clamp, 1, 3, 2), "min above max is refused")
assert(math.sign(-4) == -1 and math.sign(0) == 0 and math.sign(0.1) == 1)
assert(math.round(2.5) == 3 and math.round(-2.5) == -3 and math.round(2.4) == 2)
assert(math.round(-0.4) == 0)

-- Perlin noise: zero on whole coordinates, within [-1, 1], the same for the same point.
assert(math.noise(1, 2, 3) == 0)
for i = 1, 200 do
	local n = math.noise(i * 0.37, i * 0.11, i * 0.05)
	assert(n >= -1 and n <= 1, "noise out of range")
end
assert(math.noise(0.3, 0.7) == math.noise(0.3, 0.7, 0))
assert(math.noise(0.3, 0.7) ~= math.noise(0.7, 0.3))

assert(math.floor(-0.5) == -1 and math.ceil(0.5) == 1)
assert(math.max(1, 5, 3) == 5 and math.min(4, 2) == 2)
assert(math.abs(-3) == 3 and math.sqrt(16) == 4)
assert(math.fmod(7, 3) == 1 and math.log(8, 2) == 3)
assert(math.pi > 3.14 and math.huge > 1e308)
assert(7 // 2 == 3 and -7 // 2 == -4 and 7 % 3 == 1)
local r = math.random(1, 6)
assert(r >= 1 and r <= 6 and r == math.floor(r))

-- random: integer bounds, an empty interval refused.
for _ = 1, 50 do
	local r = math.random()
	assert(r >= 0 and r < 1)
	local d = math.random(3)
	assert(d >= 1 and d <= 3 and d == math.floor(d))
	local e = math.random(-2, 2)
	assert(e >= -2 and e <= 2 and e == math.floor(e))
end
assert(math.random(5, 5) == 5 and math.random(1) == 1)
local function random_error(...): string
	local ok, message = pcall(math.random, ...)
	assert(not ok, "random must fail")
	return message
end
assert(string.find(random_error(3, 1), "interval is empty", 1, true))
assert(string.find(random_error(0), "interval is empty", 1, true))
assert(string.find(random_error(-4), "interval is empty", 1, true))
assert(random_error(1, 2, 3) == "wrong number of arguments")
assert(string.find(random_error("x"), "number expected, got string", 1, true))

-- Noise is computed in single precision, as Luau computes it.
assert(math.noise(0.5) == 0 and math.noise(0.5, 0.5) == -0.25 and math.noise(0.5, 0.5, -0.5) == 0.125)
assert(math.noise(455.7204209769105, 340.80410508750134, 121.80087666537628) == 0.5010709762573242)

-- noise in a hot loop (compiled) is the same noise; it is NaN past the finite numbers.
for i = 1, 300 do
	assert(math.noise(455.7204209769105, 340.80410508750134, 121.80087666537628) == 0.5010709762573242)
	assert(math.noise(-2 ^ 31 - 0.5, 7.25) == -0.07763671875 and math.noise(1, nil, 3) == 0)
	local n = math.noise(0 / 0)
	assert(n ~= n and math.noise(0.3, math.huge) ~= math.noise(0.3, math.huge))
	assert(math.noise("1.5", 2) == 0.5 and not pcall(math.noise))
end

-- min and max keep the first argument unless a later one compares past it.
local nan = 0 / 0
assert(math.min(1, nan) == 1 and math.max(1, nan) == 1)
assert(math.min(nan, 2) ~= math.min(nan, 2) and math.max(nan, 2) ~= math.max(nan, 2))
assert(math.min(3, 1, 2) == 1 and math.max(-1, -3, -2) == -1 and math.min("1", 2) == 1)
assert(not pcall(math.min) and not pcall(math.max, 1, "x"))
-- The same in a hot loop (compiled), zeros of both signs kept as given.
for round = 1, 300 do
	assert(math.min(1, nan) == 1 and math.max(1, nan) == 1)
	assert(math.max(nan, 2) ~= math.max(nan, 2))
	assert(1 / math.max(0, -0) == math.huge and 1 / math.min(-0, 0) == -math.huge)
	assert(math.max("3", 2) == 3 and math.min(2, "3") == 2)
	local ok, message = pcall(math.max, nil, 1)
	assert(not ok and message == "invalid argument #1 to 'max' (number expected, got nil)", message)
	ok, message = pcall(math.min)
	assert(not ok and message == "missing argument #1 to 'min' (number expected)", message)
end

-- lerp is exact at its ends; map takes a value from one range onto another.
assert(math.lerp(1, 5, 0) == 1 and math.lerp(1, 5, 1) == 5 and math.lerp(1, 5, 0.5) == 3)
assert(math.lerp(1, 5, 1.5) == 7 and math.lerp(1, 5, -0.5) == -1)
assert(math.lerp(-math.sqrt(3), math.sqrt(2), 1) == math.sqrt(2))
assert(math.map(0, -1, 1, 0, 2) == 1 and math.map(2.5, 1, 4, 0, 2) == 1 and math.map(1, 4, 1, 2, 0) == 0)
assert(math.map(-8, 0, 4, 0, 2) == -4 and math.map(16, 0, 4, 0, 2) == 8)

-- Constants and predicates.
assert(math.tau == 2 * math.pi and math.sqrt2 == math.sqrt(2) and math.e == math.exp(1))
assert(math.abs(math.phi - (1 + math.sqrt(5)) / 2) < 1e-15)
assert(math.isnan(math.nan) and not math.isnan(1) and math.isnan(0 / 0))
assert(math.isinf(math.huge) and math.isinf(-math.huge) and not math.isinf(math.nan) and not math.isinf(1))
assert(math.isfinite(1) and not math.isfinite(math.huge) and not math.isfinite(math.nan))
assert(not pcall(math.isnan, "x"))

-- Logarithms to a base are the quotient of logarithms; 2 and 10 take their own functions.
assert(math.log(27, 3) == 3 and math.log(8, 2) == 3 and math.log(1000, 10) == 3)
assert(math.log(125, 5) == math.log(125) / math.log(5))

-- random is Luau's generator: the same seed gives Luau's sequence; bounds are 32-bit integers.
math.randomseed(42)
local sequence = { math.random(100), math.random(100), math.random(), math.random(1, 10) }
assert(sequence[1] == 56 and sequence[2] == 23 and sequence[3] == 0.9202737237894263 and sequence[4] == 6)
math.randomseed(-7)
assert(math.random(1e9) == 955689011 and math.random(-5, 5) == -1)
-- Bounds that are fractions, texts and the largest, in a loop the compiler takes.
math.randomseed(3)
local drawn = 0
for i = 1, 500 do
	drawn += math.random(i + 0.5)
end
assert(drawn == 61031, `{drawn}`)
assert(math.random(2 ^ 31 - 1) == 1332371882 and math.random("7") == 2 and math.random(1.99) == 1)
local random_refusals: { { any } } = {
	{ { 2 ^ 31 }, "invalid argument #1 to 'random' (interval is empty)" },
	{ { 0 }, "invalid argument #1 to 'random' (interval is empty)" },
	{ { 3, 2 }, "invalid argument #2 to 'random' (interval is empty)" },
	{ { -2 ^ 31, 2 ^ 31 - 1 }, "invalid argument #2 to 'random' (interval is too large)" },
	{ { 1, 2, 3 }, "wrong number of arguments" },
}
for i, case in random_refusals do
	local ok, err = pcall(math.random, table.unpack(case[1]))
	assert(not ok and err == case[2], `random {i}: {err}`)
end

-- floor and ceil without an argument fail, also once the compiler has their calls.
for _, round in { math.floor, math.ceil } do
	local passed = 0
	for i = 1, 300 do
		local _ = i * 1.5
		if pcall(round) then
			passed += 1
		end
	end
	assert(passed == 0)
end
local ok_floor, floor_error = pcall(math.floor)
assert(not ok_floor and floor_error == "missing argument #1 to 'floor' (number expected)", floor_error)
