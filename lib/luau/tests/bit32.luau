-- bit32: results are unsigned 32-bit numbers.

assert(bit32.band(0xff, 0x0f) == 0x0f)
assert(bit32.band() == 0xffffffff)
assert(bit32.bor(1, 2, 4) == 7 and bit32.bxor(5, 1) == 4)
assert(bit32.bnot(0) == 0xffffffff and bit32.bnot(-1) == 0)
assert(bit32.btest(6, 2) and not bit32.btest(4, 2))
assert(bit32.btest() == true and bit32.btest(3) == true and bit32.btest(1, 2, 4) == false)
assert(bit32.lshift(1, 31) == 0x80000000 and bit32.lshift(1, 32) == 0)
assert(bit32.rshift(0x80000000, 31) == 1 and bit32.rshift(1, -3) == 8)
assert(bit32.arshift(0x80000000, 4) == 0xf8000000 and bit32.arshift(16, 2) == 4)
assert(bit32.arshift(0x80000000, 40) == 0xffffffff)
assert(bit32.lrotate(0x80000001, 1) == 3 and bit32.rrotate(3, 1) == 0x80000001)
assert(bit32.extract(0xf0, 4, 4) == 0xf and bit32.extract(5, 0) == 1)
assert(bit32.replace(0, 0xf, 4, 4) == 0xf0)
assert(not pcall(bit32.extract, 1, 30, 4), "bits past 31 are refused")
assert(bit32.countlz(1) == 31 and bit32.countlz(0) == 32)
assert(bit32.countrz(8) == 3 and bit32.countrz(0) == 32)
-- countrz reads the low 32 bits of whole numbers, negative and past 2^32 ones included.
for k = 0, 31 do
	assert(bit32.countrz(2 ^ k) == k and bit32.countrz(3 * 2 ^ k) == k, `countrz of 2^{k}`)
	assert(bit32.countrz(-(2 ^ k)) == k and bit32.countrz(2 ^ 40 + 2 ^ k) == k, `countrz near 2^{k}`)
end
assert(bit32.countrz(2 ^ 32) == 32 and bit32.countrz(2 ^ 32 + 4) == 2 and bit32.countrz(-2 ^ 31) == 31)
assert(bit32.countrz(12.5) == 2 and bit32.countrz("8") == 3 and bit32.countrz(2 ^ 52 + 8) == 3)
assert(select(2, pcall(bit32.countrz)) == "missing argument #1 to 'countrz' (number expected)")
assert(bit32.byteswap(0x12345678) == 0x78563412)
assert(bit32.band(2 ^ 32 + 5, 0xff) == 5, "numbers wrap modulo 2^32")

-- Whole numbers, fractions and values past 2^51 give the same results on every path.
local cases: { { any } } = {
	{ bit32.band(1.9, 3), 1 },
	{ bit32.band(-1.5, 0xff), 0xff },
	{ bit32.band(2 ^ 52 + 3, 0xff), 3 },
	{ bit32.bor(-1, 0), 0xffffffff },
	{ bit32.bxor(0xf0, 0xff, 0x0f), 0 },
	{ bit32.band(0xff, 0x3c, 0x0f, 0x0c), 0x0c },
	{ bit32.bnot(2.5), 0xfffffffd },
	{ bit32.rshift(-1, 28), 0xf },
	{ bit32.arshift(0x80000000, 4), 0xf8000000 },
	{ bit32.lshift(0xffffffff, 4.5), 0xfffffff0 },
	{ bit32.rrotate(1, -1), 2 },
	{ bit32.lrotate(0x80000000, 33), 1 },
	{ bit32.btest(2 ^ 40 + 1, 1), true },
}
for i, case in cases do
	assert(case[1] == case[2], `bit32 case {i}: {case[1]}`)
end
assert(not pcall(bit32.band, 1, nil) and not pcall(bit32.bxor, "x", 1))

-- Nested calls on one line of bit32 functions (never reassigned locals holding them, or the
-- library's own) run as LuaJIT's bit operations when every value they take is a whole number
-- within 2^51, and as calls otherwise: they give what the calls give, errors included.
local band, bor, bxor, bnot = bit32.band, bit32.bor, bit32.bxor, bit32.bnot
local lshift, rshift, arshift, lrotate, rrotate =
	bit32.lshift, bit32.rshift, bit32.arshift, bit32.lrotate, bit32.rrotate
local extract = bit32.extract
local function inline(x: any, y: any): number
	return bxor(rrotate(x, 7), band(x, y, 0xff00ff), bor(bnot(y), lshift(x, 3), arshift(lrotate(x, 9), 5)))
		+ bit32.band(rshift(y, 31), bit32.bxor(x, 1))
		+ bxor(extract(x, 3, 7), bit32.extract(y, 31), extract(band(x, y), 0, 32))
end
local cband, cbor, cbxor, cbnot = bit32.band, bit32.bor, bit32.bxor, bit32.bnot
local clshift, crshift, carshift, clrotate, crrotate =
	bit32.lshift, bit32.rshift, bit32.arshift, bit32.lrotate, bit32.rrotate
cband, cbor, cbxor, cbnot, clshift, crshift, carshift, clrotate, crrotate =
	cband, cbor, cbxor, cbnot, clshift, crshift, carshift, clrotate, crrotate
local cextract = bit32.extract
cextract = cextract
local function called(x: any, y: any): number
	return cbxor(crrotate(x, 7), cband(x, y, 0xff00ff), cbor(cbnot(y), clshift(x, 3), carshift(clrotate(x, 9), 5)))
		+ cband(crshift(y, 31), cbxor(x, 1))
		+ cbxor(cextract(x, 3, 7), cextract(y, 31), cextract(cband(x, y), 0, 32))
end
local values: { any } = {
	0, 1, 0x80000000, 0xffffffff, 2 ^ 32 + 5, -1, -2 ^ 31, 2 ^ 51 - 1, 2 ^ 51, -2 ^ 51, 2 ^ 52 + 3,
	1.5, -2.5, 1e300, math.huge, -math.huge, 0 / 0, "12",
}
for _ = 1, 60 do
	for _, x in values do
		for _, y in values do
			assert(inline(x, y) == called(x, y), `bit tree of {x} and {y}`)
		end
	end
end
local bad_calls: { { any } } = {
	{ 1, nil, "invalid argument #2 to 'band' (number expected, got nil)" },
	{ {}, 1, "invalid argument #1 to 'rrotate' (number expected, got table)" },
	{ 1, "x", "invalid argument #2 to 'band' (number expected, got string)" },
}
for _, bad in bad_calls do
	local ok, e = pcall(inline, bad[1], bad[2])
	assert(not ok and e:sub(-#bad[3]) == bad[3], e)
end

-- Arguments that the fast paths hand on reach the functions as they came: absent ones are
-- missing, and the errors name the function.
for _, case in { { bit32.bnot, "bnot" }, { bit32.countlz, "countlz" }, { bit32.arshift, "arshift" } } do
	local ok, err = pcall(case[1])
	assert(not ok and err == `missing argument #1 to '{case[2]}' (number expected)`, err)
end
local ok_shift, shift_error = pcall(bit32.lshift, 1)
assert(not ok_shift and shift_error == "missing argument #2 to 'lshift' (number expected)", shift_error)
local ok_btest, btest_error = pcall(bit32.btest, 1, "x")
assert(not ok_btest and btest_error == "invalid argument #2 to 'btest' (number expected, got string)", btest_error)

-- extract and replace in a hot loop (compiled), and their refusals.
local fields: { { any } } = {
	-- value, field, width, extract, replace of 0xABCDEF
	{ 0xFFFFFFFF, 0, nil, 1, 0xFFFFFFFF },
	{ 0xFFFFFFFF, 0, 32, 0xFFFFFFFF, 0xABCDEF },
	{ 0xFFFFFFFF, 4, 8, 255, 4294967039 },
	{ 0xFFFFFFFF, 16, 16, 65535, 3455057919 },
	{ 0x80000000, 31, 1, 1, 0x80000000 },
	{ 0x80000000, 4, 8, 0, 2147487472 },
	{ -5, 16, 16, 65535, 3455057915 },
	{ -5, 4, 8, 255, 4294967035 },
}
for round = 1, 200 do
	for i, case in fields do
		assert(bit32.extract(case[1], case[2], case[3]) == case[4], `extract {i}`)
		assert(bit32.replace(case[1], 0xABCDEF, case[2], case[3]) == case[5], `replace {i}`)
	end
	for _, refusal in {
		{ function() return bit32.extract(1, 30, 3) end, "trying to access non-existent bits" },
		{ function() return bit32.extract(1, -1, 2) end, "invalid argument #2 to 'extract' (field cannot be negative)" },
		{ function() return bit32.replace(1, 2, 0, 0) end, "invalid argument #4 to 'replace' (width must be positive)" },
		{ function() return bit32.replace(1, 2) end, "missing argument #3 to 'replace' (number expected)" },
	} do
		local ok, message = pcall(refusal[1])
		assert(not ok and string.find(message, refusal[2], 1, true), message)
	end
end

-- Results are the unsigned 32-bit values, inline and through the library, in a hot loop
-- (compiled) and with every kind of whole operand: checked against arithmetic on the values.
local wholes = { 0, 1, 5, 0x7fffffff, 0x80000000, 0xffffffff, 2 ^ 32, 2 ^ 32 + 7, -1, -2 ^ 31, -2 ^ 31 - 1, 2 ^ 51 - 1, -2 ^ 51 + 1 }
local library = { bit32.bor, bit32.bnot, bit32.lshift }
for _ = 1, 100 do
	for _, x in wholes do
		local u = x % 2 ^ 32
		assert(bor(x, 0) == u and band(x, 0xffffffff) == u, `wrap of {x}`)
		assert(bnot(x) == 4294967295 - u and bxor(x, 0xffffffff) == 4294967295 - u, `bnot of {x}`)
		assert(lshift(x, 1) == u * 2 % 2 ^ 32 and rshift(x, 1) == math.floor(u / 2), `shifts of {x}`)
		assert(rrotate(x, 0) == u and lrotate(x, 4) == (u * 16) % 2 ^ 32 + math.floor(u / 2 ^ 28), `rotations of {x}`)
		assert(library[1](x, 0) == u and library[2](x) == 4294967295 - u and library[3](x, 31) == (u % 2) * 2 ^ 31, `library calls of {x}`)
		assert(bit32.replace(x, 1, 31) == u % 2 ^ 31 + 2 ^ 31 and bit32.extract(x, 0, 32) == u, `fields of {x}`)
	end
end
