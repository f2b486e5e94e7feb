-- bit32: results are unsigned 32-bit numbers.

assert(bit32.band(0xff, 0x0f) == 0x0f)
assert(bit32.band() == 0xffffffff)
assert(bit32.bor(1, 2, 4) == 7 and bit32.bxor(5, 1) == 4)
assert(bit32.bnot(0) == 0xffffffff and bit32.bnot(-1) == 0)
assert(bit32.btest(6, 2) and not bit32.btest(4, 2))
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
