-- Integers: 64-bit values of their own type, written 123i, that only the integer library computes
-- with; equal by value, also as table keys.

local function check(got: any, want: any, what: string)
	assert(got == want, `{what}: got {tostring(got)}, want {tostring(want)}`)
end

local function refused(f: () -> ()): string
	local ok, err = pcall(f)
	assert(not ok, "expected an error")
	return (string.gsub(err, "^[^:]*:%d+: ", ""))
end

-- Literals in every base, with underscores; hexadecimal and binary ones cover the unsigned range.
check(type(123i), "integer", "type")
check(typeof(123i), "integer", "typeof")
check(0xf_fi, 255i, "hexadecimal")
check(1_000i, 1000i, "underscores")
check(0b1000_1000i, 136i, "binary")
check(-0x8000000000000000i, 0x8000000000000000i, "the smallest negated")
check(-0xFFFFFFFFFFFFFFFFi, 1i, "all ones negated")
check(tostring(0xFFFFFFFFFFFFFFFFi), "-1", "all ones")
check(tostring(integer.minsigned), "-9223372036854775808", "the smallest")
check(`{7i} {-3i}`, "7 -3", "interpolation")
check(string.format("%d %x %5d %*", 5i, -1i, 42i, 8i), "5 ffffffffffffffff    42 8", "format")

-- Equal by value, never to a number; table keys by value.
check(76i == 76i and 76i ~= 32i and 76i ~= 76, true, "equality")
check(rawequal(integer.add(70i, 6i), 76i), true, "rawequal")
local keyed = {}
keyed[integer.create(3)] = "three"
check(keyed[3i], "three", "a table key")
check(keyed[3], nil, "a number is another key")
check(getmetatable(1i), nil, "no metatable to see")
check(tonumber(5i), nil, "no number")

-- Operators refuse integers as they refuse other values without metamethods.
local x = 5i
local operators: { { any } } = {
	{ function() return x + 1i end, "attempt to perform arithmetic (add) on integer" },
	{ function() return x * 2 end, "attempt to perform arithmetic (mul) on integer and number" },
	{ function() return -x end, "attempt to perform arithmetic (unm) on integer" },
	{ function() return x < 2i end, "attempt to compare integer < integer" },
	{ function() return x .. "" end, "attempt to concatenate integer with string" },
	{ function() return #x end, "attempt to get length of a integer value" },
	{ function() return (x :: any).field end, "attempt to index integer with 'field'" },
	{ function() return math.abs(x :: any) end, "invalid argument #1 to 'abs' (number expected, got integer)" },
	{ function() return integer.add(1, 2i) end, "invalid argument #1 to 'add' (integer expected, got number)" },
	{ function() return integer.tonumber() end, "missing argument #1 to 'tonumber' (integer expected)" },
	{ function() return integer.div(5i, 0i) end, "division by zero" },
	{ function() return integer.idiv(integer.minsigned, -1i) end, "integer overflow" },
	{ function() return integer.extract(1i, 33i, 33i) end, "trying to access non-existent bits" },
	{ function() return integer.clamp(10i, 20i, 5i) end, "invalid argument #3 to 'clamp' (max must be greater than or equal to min)" },
	{ function() return string.format("%s", x) end, "invalid argument #2 to 'format' (string expected, got integer)" },
}
for i, case in operators do
	check(refused(case[1]), case[2], `operator {i}`)
end

-- The library.
local library: { { any } } = {
	{ integer.create(4711), 4711i },
	{ integer.create(2.5), nil },
	{ integer.create(1e30), nil },
	{ integer.fromstring("  -4711 "), -4711i },
	{ integer.fromstring("0x100000000"), 4294967296i },
	{ integer.fromstring("ZZZ", 36), 46655i },
	{ integer.fromstring("-1", 16), -1i },
	{ integer.fromstring("2.5"), nil },
	{ integer.neg(integer.minsigned), integer.minsigned },
	{ integer.add(integer.maxsigned, 1i), integer.minsigned },
	{ integer.sub(integer.minsigned, 1i), integer.maxsigned },
	{ integer.mul(integer.maxsigned, 2i), -2i },
	{ integer.div(-7i, 3i), -2i },
	{ integer.idiv(-7i, 3i), -3i },
	{ integer.rem(-7i, 3i), -1i },
	{ integer.mod(-7i, 3i), 2i },
	{ integer.mod(7i, -3i), -2i },
	{ integer.mod(integer.minsigned, -1i), 0i },
	{ integer.udiv(-1i, 2i), integer.maxsigned },
	{ integer.urem(34i, 7i), 6i },
	{ integer.min(17i, 12i, -2i), -2i },
	{ integer.max(17i, 94i, 13i), 94i },
	{ integer.clamp(3i, 6i, 18i), 6i },
	{ integer.band(), -1i },
	{ integer.bor(1i, 2i, 4i), 7i },
	{ integer.bxor(255i, 252i, 1i, 12i), 14i },
	{ integer.bnot(10000i), -10001i },
	{ integer.btest(12i, 4i), true },
	{ integer.btest(0i), false },
	{ integer.ult(5i, -3i), true },
	{ integer.le(4i, 4i), true },
	{ integer.gt(4i, 5i), false },
	{ integer.lshift(256i, -7i), 2i },
	{ integer.lshift(1i, 64i), 0i },
	{ integer.arshift(-256i, 64i), -1i },
	{ integer.arshift(-1i, -3i), -8i },
	{ integer.lrotate(0x6003000000000000i, 4i), 0x0030000000000006i },
	{ integer.rrotate(0x7FFFFFFFFFFFFFFFi, 63i), -2i },
	{ integer.extract(0xBADBEEFi, 16i, 12i), 0xBADi },
	{ integer.replace(0xBADBEEFi, 0x500Di, 16i, 16i), 0x500DBEEFi },
	{ integer.countrz(0x200000i), 21i },
	{ integer.countlz(0i), 64i },
	{ integer.bswap(0x1122334455667748i), 0x4877665544332211i },
}
for i, case in library do
	check(case[1], case[2], `library {i}`)
end
check(integer.tonumber(-3i), -3, "tonumber")

-- Buffers read and write the eight bytes.
local b = buffer.create(16)
buffer.writeinteger(b, 0, 0x123456789ABCDEF0i)
check(buffer.readi8(b, 0), -16, "the low byte first")
check(buffer.readinteger(b, 0), 0x123456789ABCDEF0i, "read back")
check(refused(function() buffer.writeinteger(b, 9, 1i) end), "buffer access out of bounds", "bounds")
check(refused(function() buffer.writeinteger(b, 0, 1) end), "invalid argument #3 to 'writeinteger' (integer expected, got number)", "a number")

-- Many constants in one chunk.
local total = 0i
for _, n in { 1i, 2i, 3i, 4i, 5i, 6i, 7i, 8i, 9i, 10i, 11i, 12i, 13i, 14i, 15i, 16i } do
	total = integer.add(total, n)
end
check(total, 136i, "a sum of constants")
local many = {}
for i = 1, 150 do
	many[i] = "local x" .. i .. " = " .. i .. "i"
end
local built = loadstring(table.concat(many, "\n") .. "\nreturn x1, x150")
local first, last = built()
check(first, 1i, "the first of 150 constants")
check(last, 150i, "the last of 150 constants")
