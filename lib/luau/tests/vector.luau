-- The vector type and library: three float components, arithmetic, equality by value, Luau's
-- texts and errors.

local function check(got: any, want: any, what: string)
	assert(got == want, `{what}: got {tostring(got)}, want {tostring(want)}`)
end

local v = vector.create(1, 2, 3)
check(type(v), "vector", "type")
check(typeof(v), "vector", "typeof")
check(tostring(v), "1, 2, 3", "tostring")
check(`{vector.create(0.5, -1, 1e300)}`, "0.5, -1, inf", "interpolation: components are floats")
check(v.x + v.y + v.z, 6, "components")
check(v.X + v.Y + v.Z, 6, "capital components")
check(vector.create(1.1, 0, 0).x, 1.100000023841858, "a float component")
-- The metatable that scripts see: one read-only table whose __index reads components.
local shown = getmetatable(v)
check(type(shown), "table", "a metatable to see")
check(shown, getmetatable(vector.zero), "one metatable for all vectors")
check(table.isfrozen(shown), true, "the metatable is read-only")
check(shown.__index(v, "y"), 2, "its __index reads a component")
check(shown.__add, nil, "it shows no operators")
check(select(2, pcall(shown.__index, v, "w")), "attempt to index vector with 'w'", "unknown component")
check(select(2, pcall(shown.__index, 1, "x")), "invalid argument #1 (vector expected, got number)", "not a vector")
check(pcall(function() shown.__index = nil end), false, "the metatable refuses changes")
check(shown.__index(v, "x"), 1, "the metatable keeps its __index")

-- Vectors are values: equal vectors are one table key and raw-equal wherever keys and identity
-- are compared.
do
	local keyed = {}
	keyed[vector.create(1, 2, 3)] = "k"
	check(keyed[vector.create(1, 2, 3)], "k", "an equal vector reads the key")
	keyed[vector.create(1, 2, 3)] = "again"
	local keys = 0
	for _ in keyed do keys += 1 end
	check(keys, 1, "an equal vector stores under the same key")
	check(rawget(keyed, vector.create(1, 2, 3)), "again", "rawget")
	rawset(keyed, vector.create(1, 2, 3), "raw")
	check(keyed[vector.create(1, 2, 3)], "raw", "rawset")
	check(next({ [vector.create(4, 5, 6)] = 1 }, vector.create(4, 5, 6)), nil, "next goes on from an equal key")
	local made = { [vector.create(7, 8, 9)] = "made" }
	check(made[vector.create(7, 8, 9)], "made", "a constructor's key")
	local counts = {}
	for _ = 1, 3 do
		local position = vector.create(1, 1, 1)
		counts[position] = (counts[position] or 0) + 1
	end
	counts[vector.one] += 1
	check(counts[vector.create(1, 1, 1)], 4, "a compound assignment")
	-- -0 and 0 components are one key; the vector stored first stays the key.
	local signed = {}
	signed[vector.create(-0, 0, 0)] = "first"
	signed[vector.zero] = "second"
	check(signed[vector.create(0, -0, 0)], "second", "-0 and 0 are one key")
	check(tostring((next(signed))), "-0, 0, 0", "the first vector stays the key")
	-- A nan component equals nothing: no key.
	local nan = 0 / 0
	local ok, err = pcall(function() signed[vector.create(nan, 0, 0)] = 1 end)
	check(ok, false, "a nan key is refused")
	assert(string.find(err, "^vector.luau:%d+: table index contains NaN$"), err)
	check(signed[vector.create(nan, 0, 0)], nil, "a nan key reads nothing")
	-- A grid keyed by positions, in hot code too, still there after a collection.
	local grid = {}
	for x = 1, 40 do
		for y = 1, 40 do
			grid[vector.create(x, y, 0)] = x * 100 + y
		end
	end
	collectgarbage("collect")
	local sum = 0
	for x = 1, 40 do
		for y = 1, 40 do
			sum += grid[vector.create(x, y, 0)]
		end
	end
	check(sum, 3312800, "a grid keyed by positions")
	-- Keys whose components mix to one number (infinite components, and a finite vector that
	-- meets them) stay apart, equal ones still meet, also once the first of them has gone.
	local inf = math.huge
	local met = { vector.create(inf, 0, 0), vector.create(inf, 1, 0), vector.create(0, -inf, 2), vector.create(0, 0, 0.5) }
	local mixed = {}
	for i, m in met do
		mixed[m] = i
	end
	for round = 1, 2 do
		for i = round, #met do
			local m = met[i]
			check(mixed[vector.create(m.x, m.y, m.z)], i, `a key that meets others {i}`)
			check(rawget(mixed, vector.create(m.x, m.y, m.z)), i, `rawget of a key that meets others {i}`)
		end
		local count = 0
		for _ in mixed do
			count += 1
		end
		check(count, #met - round + 1, "keys that meet stay apart")
		mixed[met[1]] = nil
		table.remove(met, 1)
		table.insert(met, 1, false)
		collectgarbage("collect")
	end
	mixed[vector.create(inf, 0, 0)] = "again"
	check(mixed[vector.create(inf, 0, 0)], "again", "a key that meets others, stored again")
	-- A loop variable that keys several reads of a round: an equal vector stored as a key in
	-- the round, before or after the variable's reads, is the same key.
	local positions = { vector.create(1, 2, 3), vector.create(4, 5, 6) }
	local seen = { [vector.create(4, 5, 6)] = "before" }
	local found = {}
	for i, p in positions do
		local before = seen[p]
		seen[vector.create(p.x, p.y, p.z)] = i
		table.insert(found, tostring(before) .. ">" .. tostring(seen[p]) .. ">" .. tostring(seen[p] == seen[vector.create(p.x, p.y, p.z)]))
	end
	check(table.concat(found, " "), "nil>1>true before>2>true", "a loop variable's keys")
	for _, p in { vector.create(nan, 0, 0) } do
		check(tostring(seen[p]) .. tostring(seen[p]), "nilnil", "a loop variable with a nan component")
	end
end

local identity: { { any } } = {
	{ rawequal(vector.create(1, 2, 3), vector.create(1, 2, 3)), true, "rawequal of equal vectors" },
	{ rawequal(vector.create(1, 2, 3), vector.create(1, 2, 4)), false, "rawequal of different vectors" },
	{ rawequal(vector.create(-0, 0, 0), vector.zero), true, "rawequal of -0 and 0" },
	{ rawequal(vector.create(0 / 0, 0, 0), vector.create(0 / 0, 0, 0)), false, "rawequal of nan vectors" },
	{ rawequal(vector.one, 1), false, "rawequal of a vector and a number" },
	{ table.find({ 1, vector.zero, vector.create(1, 2, 3) }, vector.create(1, 2, 3)), 3, "table.find" },
	{ table.find({ vector.create(1, 2, 4) }, vector.create(1, 2, 3)), nil, "table.find misses" },
}
for _, case in identity do
	check(case[1], case[2], case[3])
end

-- Equal by value, and by value only.
check(v == vector.create(1, 2, 3), true, "equal vectors")
check(v ~= vector.create(1, 2, 4), true, "different vectors")
check(v == 1, false, "a vector is no number")
check(v == nil, false, "a vector is not nil")

local arithmetic: { { any } } = {
	{ v + vector.one, vector.create(2, 3, 4) },
	{ v - vector.one, vector.create(0, 1, 2) },
	{ v * 2, vector.create(2, 4, 6) },
	{ 2 * v, vector.create(2, 4, 6) },
	{ v * v, vector.create(1, 4, 9) },
	{ v / 2, vector.create(0.5, 1, 1.5) },
	{ 6 / v, vector.create(6, 3, 2) },
	{ v // 2, vector.create(0, 1, 1) },
	{ -v, vector.create(-1, -2, -3) },
	-- Strings that read as numbers scale too, on either side.
	{ "2" * v, vector.create(2, 4, 6) },
	{ v * "2", vector.create(2, 4, 6) },
	{ v / "2", vector.create(0.5, 1, 1.5) },
	{ "0x10" * v, vector.create(16, 32, 48) },
}
for i, case in arithmetic do
	check(case[1], case[2], `arithmetic {i}`)
end

local library: { { any } } = {
	{ vector.magnitude(vector.create(3, 4, 0)), 5 },
	{ vector.normalize(vector.create(0, 0, 5)), vector.create(0, 0, 1) },
	{ vector.cross(vector.create(1, 0, 0), vector.create(0, 1, 0)), vector.create(0, 0, 1) },
	{ vector.dot(v, v), 14 },
	{ vector.floor(vector.create(1.5, -1.5, 2)), vector.create(1, -2, 2) },
	{ vector.ceil(vector.create(1.5, -1.5, 2)), vector.create(2, -1, 2) },
	{ vector.abs(vector.create(-1, 2, -3)), v },
	{ vector.sign(vector.create(-4, 0, 9)), vector.create(-1, 0, 1) },
	{ vector.clamp(vector.create(-5, 5, 0.5), vector.zero, vector.one), vector.create(0, 1, 0.5) },
	{ vector.min(v, vector.create(0, 5, 3), vector.create(4, 1, 9)), vector.create(0, 1, 3) },
	{ vector.max(v, vector.create(0, 5, 3)), vector.create(1, 5, 3) },
	{ vector.lerp(vector.zero, v, 0.5), vector.create(0.5, 1, 1.5) },
	{ vector.lerp(vector.zero, v, 1), v },
	{ vector.zero, vector.create(0, 0, 0) },
	{ vector.one, vector.create(1, 1, 1) },
}
for i, case in library do
	check(case[1], case[2], `library {i}`)
end
-- The library computes in single precision, angles come out in double precision.
check(vector.angle(vector.create(1, 0, 0), vector.create(0, 1, 0)), math.pi / 2, "angle")
check(vector.angle(vector.create(1, 0, 0), vector.create(0, 1, 0), vector.create(0, 0, -1)), -math.pi / 2, "signed angle")
local w = vector.create(1.1, 2.2, 3.3)
check(vector.dot(w, vector.create(4, 5, 6)), 35.19999694824219, "a float dot product")
check(vector.magnitude(w), 4.115822792053223, "a float magnitude")
check(vector.normalize(w), vector.create(0.267261266708374, 0.534522533416748, 0.8017838001251221), "a float normal")
check(vector.angle(w, vector.create(0.7, 0.1, 0.9)), 0.572358296261098, "an angle from float parts")
check(w * 0.1, vector.create(0.11000000685453415, 0.2200000137090683, 0.33000001311302185), "a scale by a float")
check(vector.create(1, 2), vector.create(1, 2, 0), "z is 0 when not given")
check(vector.create("1", "2", "3"), v, "number strings")

local refused: { { any } } = {
	{ function() return v + 1 end, "attempt to perform arithmetic (add) on vector and number" },
	{ function() return 1 - v end, "attempt to perform arithmetic (sub) on number and vector" },
	{ function() return v % 2 end, "attempt to perform arithmetic (mod) on vector and number" },
	{ function() return v * "x" end, "attempt to perform arithmetic (mul) on vector and string" },
	{ function() return v < v end, "attempt to compare vector < vector" },
	{ function() return #v end, "attempt to get length of a vector value" },
	{ function() return v .. "" end, "attempt to concatenate vector with string" },
	{ function() return v() end, "attempt to call a vector value" },
	{ function() return v.w end, "attempt to index vector with 'w'" },
	{ function() return v[1] end, "attempt to index vector with '1'" },
	{ function() local w = v; w.q = 1 end, "attempt to index vector with 'q'" },
	{ function() local w = v; w.x = 1 end, "attempt to index vector with 'x'" },
	{ function() return vector.create(1) end, "missing argument #2 to 'create' (number expected)" },
	{ function() return vector.create(1, "y", 3) end, "invalid argument #2 to 'create' (number expected, got string)" },
	{ function() return vector.magnitude(5) end, "invalid argument #1 to 'magnitude' (vector expected, got number)" },
	{ function() return vector.dot(v, {}) end, "invalid argument #2 to 'dot' (vector expected, got table)" },
	{ function() return vector.dot(v) end, "missing argument #2 to 'dot' (vector expected)" },
	{ function() return vector.dot(v, nil) end, "invalid argument #2 to 'dot' (vector expected, got nil)" },
	{ function() return vector.lerp(v, v) end, "missing argument #3 to 'lerp' (number expected)" },
	{ function() return vector.normalize() end, "missing argument #1 to 'normalize' (vector expected)" },
	{ function() return vector.clamp(v, vector.one, vector.zero) end, "max.x must be greater than or equal to min.x" },
	{ function() return string.format("%s", v) end, "invalid argument #2 to 'format' (string expected, got vector)" },
	{ function() for _ in v do end end, "attempt to iterate over a vector value" },
	{ function() return "x" * v end, "attempt to perform arithmetic (mul) on string and vector" },
	{ function() return {} * v end, "attempt to perform arithmetic (mul) on table and vector" },
	{ function() return 2 * {} end, "attempt to perform arithmetic (mul) on number and table" },
	{ function() return 2 ^ v end, "attempt to perform arithmetic (pow) on number and vector" },
}
for i, case in refused do
	local ok, err = pcall(case[1])
	check(ok, false, `refused {i}`)
	assert(string.find(err, case[2], 1, true), `refused {i}: {err}`)
	-- Every one names the script's line.
	assert(string.find(err, "^[^:]+:%d+: "), `refused {i} has its position: {err}`)
end

-- The library stays out of reach of changes, and LuaJIT's ffi out of reach altogether.
check(ffi, nil, "ffi")

-- Vectors in hot code (compiled by the JIT) give the same results.
local sum = vector.zero
for i = 1, 1000 do
	sum += vector.create(i, 1, 0.5)
end
check(sum, vector.create(500500, 1000, 500), "a vector sum")
