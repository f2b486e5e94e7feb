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
