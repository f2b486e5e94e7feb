-- Hostile arguments: every library function refuses them with an error or gives a sane
-- result; none may crash the process.

local huge, nan = 2 ^ 70, 0 / 0
local function fails(f: (...any) -> ...any, ...: any)
	local ok = pcall(f, ...)
	if ok then
		error("expected an error", 2)
	end
end

fails(table.create, -1)
fails(table.create, huge)
fails(table.create, nan)
fails(table.find, { 1 }, 1, huge)
-- Positions are 32-bit integers as Luau reads them: out of range they are the smallest one.
assert(next(table.move({}, 1, huge, 1)) == nil)
assert(table.move({ [-2 ^ 31] = 5 }, -huge, huge, 1)[1] == 5)
fails(table.move, { 1, 2 }, 1, 2, 2 ^ 31 - 1)
assert(select("#", unpack({}, huge, huge)) == 1)
assert(select("#", unpack({}, -huge, huge)) == 1)
local far = {}
table.insert(far, huge, 1)
assert(far[-2 ^ 31] == 1, "a position past the array is a plain store")
table.insert(far, nan, 2)
assert(far[-2 ^ 31] == 2)

assert(bit32.lshift(1, huge) == 0 and bit32.rshift(1, -huge) == 0 and bit32.arshift(1, -huge) == 0)
assert(bit32.band(huge) == 0 and bit32.bnot(nan) == 0xffffffff)
fails(bit32.extract, 1, huge, 1)
fails(bit32.replace, 1, 1, 0, huge)
assert(bit32.lrotate(1, nan) == 1)

fails(utf8.char, huge)
assert(utf8.offset("abc", huge) == nil and utf8.offset("abc", -huge) == nil)
fails(utf8.codepoint, "abc", -huge, huge)
fails(utf8.len, "abc", -huge)

assert(string.pack("i8", huge) == string.pack("i8", -2 ^ 63) and string.pack("i8", nan) == string.pack("i8", -2 ^ 63))
fails(string.pack, "I4", -huge)
fails(string.pack, "i17", 1)
fails(string.pack, "!3 i4", 1)
fails(string.pack, "q", 1)
fails(string.unpack, "s4", "\255\255\255\255")
assert(string.unpack("i4", "abcd", huge) == 0x64636261)
assert(string.unpack("i4", "abcd", -4) == 0x64636261)

local b = buffer.create(8)
buffer.writei32(b, 0, huge)
buffer.writeu8(b, 0, nan)
buffer.writei64 = nil
buffer.fill(b, 0, huge)
fails(buffer.fill, b, 0, 1, huge)
fails(buffer.readu8, b, huge)
fails(buffer.readu8, b, nan)
fails(buffer.readstring, b, 0, -1)
fails(buffer.copy, b, 0, b, 0, huge)
fails(buffer.create, huge)

local noise = math.noise(huge, nan, -huge)
assert(noise ~= noise, "noise past the finite numbers is NaN, as Luau's")
assert(math.noise(1e30, 0.5) == math.noise(1e30, 0.5))
assert(tostring(math.round(nan)) == tostring(nan))
fails(math.clamp, 1, nan, nan)

-- Runaway recursion and metamethod loops end with an error.
local function deep(n: number): number
	return 1 + deep(n + 1)
end
fails(deep, 1)
local loop = setmetatable({}, {})
getmetatable(loop).__index = function(t, k)
	return t[k]
end
fails(function()
	return loop.x
end)
local repeated_ok, repeated = pcall(string.rep, "x", huge)
assert(not repeated_ok or #repeated < 2 ^ 31)
