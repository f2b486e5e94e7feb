-- buffer: fixed-size byte arrays with little-endian reads and writes.

local b = buffer.create(16)
assert(buffer.len(b) == 16 and buffer.readu8(b, 15) == 0)
buffer.writei32(b, 0, -5)
assert(buffer.readi32(b, 0) == -5 and buffer.readu32(b, 0) == 4294967291)
buffer.writeu16(b, 4, 0x1234)
assert(buffer.readu8(b, 4) == 0x34, "little-endian")
buffer.writef64(b, 8, 1 / 3)
assert(buffer.readf64(b, 8) == 1 / 3)
buffer.writef32(b, 0, 0.5)
assert(buffer.readf32(b, 0) == 0.5)
buffer.writei8(b, 0, 200)
assert(buffer.readi8(b, 0) == -56, "writes wrap to the width")

local ok, err = pcall(buffer.readu32, b, 13)
assert(not ok and string.find(err, "buffer access out of bounds"))
assert(not pcall(buffer.writeu8, b, -1, 0))
assert(not pcall(buffer.create, -1))

local text = buffer.fromstring("hello")
assert(buffer.tostring(text) == "hello" and buffer.readstring(text, 1, 3) == "ell")
buffer.writestring(text, 0, "J")
assert(buffer.tostring(text) == "Jello")
assert(not pcall(buffer.writestring, text, 3, "long"), "writes past the end are refused")

local target = buffer.create(6)
buffer.copy(target, 1, text, 1, 4)
assert(buffer.readstring(target, 0, 6) == "\0ello\0")
buffer.fill(target, 0, 65, 2)
assert(buffer.readstring(target, 0, 3) == "AAl")
assert(not pcall(buffer.len, "not a buffer"))

-- Bit access: bit i is bit i % 8 of byte i / 8, little-endian across bytes.
local bits = buffer.create(4)
buffer.writebits(bits, 3, 5, 0x1F)
assert(buffer.readu8(bits, 0) == 0xF8 and buffer.readbits(bits, 3, 5) == 31)
buffer.writebits(bits, 6, 12, 0xABC)
assert(buffer.readbits(bits, 6, 12) == 0xABC and buffer.readbits(bits, 3, 3) == 7)
buffer.writebits(bits, 0, 32, -1)
assert(buffer.readu32(bits, 0) == 0xFFFFFFFF and buffer.readbits(bits, 0, 32) == 0xFFFFFFFF)
buffer.writebits(bits, 4, 8, 0x100)
assert(buffer.readu8(bits, 0) == 0x0F and buffer.readu8(bits, 1) == 0xF0)
assert(buffer.readbits(bits, 32, 0) == 0)
local function bits_error(f, ...): string
	local ok, message = pcall(f, ...)
	assert(not ok, "bit access must fail")
	return message
end
assert(string.find(bits_error(buffer.readbits, bits, 30, 3), "buffer access out of bounds", 1, true))
assert(string.find(bits_error(buffer.readbits, bits, -1, 1), "buffer access out of bounds", 1, true))
assert(string.find(bits_error(buffer.readbits, bits, 0, 33), "bit count is out of range of [0; 32]", 1, true))
assert(string.find(bits_error(buffer.writebits, bits, 0, -1, 0), "bit count is out of range", 1, true))
assert(string.find(bits_error(buffer.writebits, bits, 25, 8, 0), "buffer access out of bounds", 1, true))

-- Buffers have no fields, no length operator and cannot be called; the errors name the buffer.
local function buffer_error(f: () -> ()): string
	local ok, message = pcall(f)
	assert(not ok, "the buffer operation must fail")
	return (string.gsub(message, "^[^:]*:%d+: ", ""))
end
local plain = buffer.create(1)
assert(buffer_error(function()
	local n = #plain
	assert(n)
end) == "attempt to get length of a buffer value")
assert(buffer_error(function()
	local _ = (plain :: any).field
end) == "attempt to index buffer with 'field'")
assert(buffer_error(function()
	(plain :: any).field = 1
end) == "attempt to index buffer with 'field'")
assert(buffer_error(function()
	(plain :: any)()
end) == "attempt to call a buffer value")

-- Sizes, offsets and counts are 32-bit integers as Luau reads them: truncated, out of range
-- (NaN included) as the smallest one; values written are cut to their width.
local function refusal(f: () -> ()): string
	local ok, err = pcall(f)
	assert(not ok, "expected an error")
	return err
end
assert(string.find(refusal(function() buffer.create(-1) end), "^buffer.luau:%d+: invalid argument #1 to 'create' %(size%)$"))
assert(string.find(refusal(function() buffer.create(2 ^ 31) end), "invalid argument #1 to 'create' (size)", 1, true))
assert(refusal(function() buffer.create(2 ^ 30 + 1) end) == "memory allocation error: block too big")
local bytes = buffer.create(8)
assert(string.find(refusal(function() buffer.readstring(bytes, 0, -1) end), "invalid argument #3 to 'readstring' (size)", 1, true))
buffer.writeu8(bytes, 0, 300)
buffer.writei32(bytes, 4, 2 ^ 32 + 5)
assert(buffer.readu8(bytes, -0.5) == 44 and buffer.readi32(bytes, 4.9) == 5)
buffer.writeu32(bytes, 4, 1e100)
assert(buffer.readu32(bytes, 4) == 0)
assert(string.find(refusal(function() buffer.readu8(bytes, 2 ^ 32) end), "buffer access out of bounds", 1, true))
buffer.fill(bytes, 0, 321, 2)
assert(buffer.readu16(bytes, 0) == 0x4141 and buffer.readbits(bytes, 0, 4) == 1)

-- Reads and writes in a hot loop (compiled) convert as Luau does: offsets made whole, integers
-- made whole towards zero and cut to the width, nothing past the 64-bit range, floats rounded.
local hot = buffer.create(16)
local values = { -1, 65535.9, -32768.5, 2 ^ 40 + 3, 1e300, -1e300, 0 / 0, 70000, -70000.7, 2 ^ 63, -2 ^ 63, 4294967296 + 5,
	2147483647.5, 2147483648, -2147483648.5, -2147483649, 4294967295 }
local expected = {
	"-1 65535 4294967295 -1 -1 -1",
	"-1 65535 65535 65535 -1 65535.8984375",
	"-32768 32768 4294934528 -32768 0 -32768.5",
	"3 3 3 3 3 1099511627776",
	"0 0 0 0 0 inf",
	"0 0 0 0 0 -inf",
	"0 0 0 0 0 nan",
	"4464 4464 70000 70000 112 70000",
	"-4464 61072 4294897296 -70000 -112 -70000.703125",
	"0 0 0 0 0 9223372036854776000",
	"0 0 0 0 0 -9223372036854776000",
	"5 5 5 5 5 4294967296",
	"-1 65535 2147483647 2147483647 -1 2147483648",
	"0 0 2147483648 -2147483648 0 2147483648",
	"0 0 2147483648 -2147483648 0 -2147483648",
	"-1 65535 2147483647 2147483647 -1 -2147483648",
	"-1 65535 4294967295 -1 -1 4294967296",
}
for round = 1, 300 do
	for i, v in values do
		buffer.writei16(hot, 1.75, v)
		buffer.writeu32(hot, 4, v)
		buffer.writei8(hot, 12, v)
		buffer.writef32(hot, 8, v)
		local got = `{buffer.readi16(hot, 1)} {buffer.readu16(hot, 1.5)} {buffer.readu32(hot, 4)} {buffer.readi32(hot, 4)} {buffer.readi8(hot, 12)} {buffer.readf32(hot, 8)}`
		assert(got == expected[i], `value {i}: {got}`)
	end
	assert(buffer.len(hot) == 16)
	assert(not pcall(buffer.readi16, hot, 15) and pcall(buffer.readi16, hot, 14.5))
	buffer.writei16(hot, "2", "7")
	assert(buffer.readi16(hot, 2) == 7, "number strings")
	local ok, message = pcall(buffer.writei8, hot, 0)
	assert(not ok and string.find(message, "missing argument #3 to 'writei8'", 1, true), message)
	ok, message = pcall(buffer.readi16, hot)
	assert(not ok and string.find(message, "missing argument #2 to 'readi16' (number expected)", 1, true), message)
	ok, message = pcall(buffer.readf64, hot, nil)
	assert(not ok and string.find(message, "invalid argument #2 to 'readf64' (number expected, got nil)", 1, true), message)
	assert(not pcall(buffer.readi16, {}, 1) and not pcall(buffer.len, 5))
end
