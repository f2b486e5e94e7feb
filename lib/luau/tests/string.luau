-- The string library: split, pack, unpack, packsize and the classic functions.

local function join(t: { string }): string
	return table.concat(t, "|")
end

assert(join(("a,b,,c"):split(",")) == "a|b||c")
assert(join(("a b"):split(" ")) == "a|b")
assert(join(("one--two"):split("--")) == "one|two")
assert(join(("abc"):split("")) == "a|b|c")
assert(join(("x"):split()) == "x")
assert(#(""):split(",") == 1)

local packed = string.pack("<i4 >I2 B z s1 d", -2, 0x1234, 255, "zs", "abc", 0.5)
assert(#packed == 4 + 2 + 1 + 3 + 4 + 8)
assert(string.sub(packed, 5, 6) == "\x12\x34", "big-endian u16")
local i, u, byte, z, s, d, next_position = string.unpack("<i4 >I2 B z s1 d", packed)
assert(i == -2 and u == 0x1234 and byte == 255 and z == "zs" and s == "abc" and d == 0.5)
assert(next_position == #packed + 1)
assert(string.packsize("i4 i8") == 12, "no alignment by default")
assert(string.packsize("!8 i4 i8") == 16)
assert(string.packsize("!i4 i8") == 16 and string.packsize("!4 i2 i8") == 12)
assert(not pcall(string.pack, "i1", 200), "integer overflow is refused")
assert(not pcall(string.unpack, "i4", "abc"), "short data is refused")
assert(not pcall(string.packsize, "z"), "variable-length formats have no size")
assert(string.unpack("<f", string.pack("<f", 1.5)) == 1.5)

assert(string.format("%d items at %.2f", 3, 1.005) == "3 items at 1.00")
assert(string.format("%5s|%-3s|", "ab", "c") == "   ab|c  |")
assert(string.format("%q", "a\n") == '"a\\\n"')
assert(string.format("%x", 255) == "ff")
-- Luau's own items: %* is any value's text, %q spells out a carriage return and a zero byte, and
-- a missing argument is named.
assert(string.format("%*|%*|%*|%*", 1.5, nil, true, "s") == "1.5|nil|true|s")
assert(string.format("%* %s", 2 ^ 53, 0.1) == "9007199254740992 0.1")
assert(string.format("%q", "a\r\0b\"\\") == '"a\\r\\000b\\"\\\\"')
assert(string.format("%q|%%|%5.1f", 0.1, 3.14159) == '"0.1"|%|  3.1')
local function format_error(...): string
	local ok, message = pcall(string.format, ...)
	assert(not ok, "format must fail")
	return message
end
assert(format_error("%d") == "missing argument #2")
assert(format_error("%s %*", 1) == "missing argument #3")
assert(format_error("%5*", 1) == "'%*' does not take a form")
assert(string.find(format_error("%q", {}), "string expected, got table", 1, true))
assert(("hello"):upper() == "HELLO" and ("Hi"):rep(2, "-") == "HiHi")
assert(("hello world"):find("o w") == 5)
assert(select(2, ("aaa"):gsub("a", "b")) == 3)
assert(("%d"):format(7) == "7")
assert(string.byte("A") == 65 and string.char(72, 105) == "Hi")
assert(("abc"):reverse() == "cba" and #("abc") == 3)

-- sub and byte with no argument at all say it is missing; an explicit nil is a wrong type.
for _, case in { { string.sub, "sub" }, { string.byte, "byte" } } do
	local _, missing = pcall(case[1])
	assert(missing == `missing argument #1 to '{case[2]}' (string expected)`, missing)
	local _, wrong = pcall(case[1], nil)
	assert(wrong == `invalid argument #1 to '{case[2]}' (string expected, got nil)`, wrong)
end

-- string.rep refuses results past 2^30 bytes before making any of them.
local ok, err = pcall(string.rep, "ab", 2 ^ 29 + 1)
assert(not ok and string.find(err, "resulting string too large", 1, true), err)
assert(string.rep("", 2 ^ 29 + 1) == "")
assert(string.rep("ab", 3, ",") == "ababab" and string.rep("x", 0) == "" and string.rep("x", -1) == "")
assert(#string.rep("x", 1000, "yy") == 1000)

-- Format items: at most five flags, two digits of width and of precision, known conversions.
local format_refusals: { { string } } = {
	{ "%------d", "invalid format (repeated flags)" },
	{ "%123d", "invalid format (width or precision too long)" },
	{ "%1.123f", "invalid format (width or precision too long)" },
	{ "%y", "invalid option '%y' to 'format'" },
	-- An item at the very end reads the text's terminating zero byte, where the message ends.
	{ "%", "invalid option '%" },
	{ "abc %", "invalid option '%" },
}
for _, case in format_refusals do
	local ok, err = pcall(string.format, case[1], 1)
	assert(not ok and string.find(err, case[2], 1, true), `{case[1]}: {err}`)
end
assert(string.format("%+ #05d|%-+3d|%12.10f|%-5s|", 3, 3, 1, "ab") == "+0003|+3 |1.0000000000|ab   |")

-- Fixed-size strings: padded with zeros when packed, read back whole.
assert(string.pack("c5", "ab") == "ab\0\0\0")
local c2, c3, after = string.unpack("c2c3", "hello")
assert(c2 == "he" and c3 == "llo" and after == 6)
assert(string.packsize("c7 i2") == 9)
local pack_refusals: { { any } } = {
	{ string.pack, { "c3", "abcd" }, "string longer than given size" },
	{ string.pack, { "c", "a" }, "missing size for format option 'c'" },
	{ string.unpack, { "c4", "abc" }, "data string too short" },
	{ string.unpack, { "b", "x", 3 }, "initial position out of string" },
	{ string.packsize, { "c2000000000" }, "size specifier is too large" },
	{ string.packsize, { "c1073741825" }, "size specifier is too large" },
	{ string.pack, { "<I1", -1 }, "invalid argument #2 to 'pack' (unsigned overflow)" },
	{ string.pack, { "<i1", 128 }, "invalid argument #2 to 'pack' (integer overflow)" },
	{ string.pack, { "!8 b Xc3", 1 }, "invalid argument #1 to 'pack' (invalid next option for option 'X')" },
	{ string.pack, { "!4 b i3", 1, 2 }, "invalid argument #1 to 'pack' (format asks for alignment not power of 2)" },
	{ string.packsize, { string.rep("c100000000", 11) }, "format result too large" },
	{ string.pack, { string.rep("c100000000", 11), table.unpack(table.create(11, "")) }, "format result too large" },
}
for i, case in pack_refusals do
	local ok, err = pcall(case[1], table.unpack(case[2]))
	assert(not ok and string.find(err, case[3], 1, true), `pack {i}: {err}`)
end
-- j, J and T are four bytes, s takes a four-byte length (aligned as its length), positions
-- before the start read from the start, and a 1 GiB fixed string is the longest.
assert(string.packsize("j") == 4 and string.packsize("J") == 4 and string.packsize("T") == 4)
assert(string.packsize("c1073741824") == 2 ^ 30)
assert(string.pack("<s", "ab") == "\2\0\0\0ab" and string.pack("!4 b s2", 1, "ab") == "\1\0\2\0ab")
assert(select("#", string.unpack("b", "xy", 0)) == 2 and string.unpack("b", "x", -5) == 120)

-- Patterns: zero bytes in subjects, patterns and sets; Luau's errors; bounded recursion.
local matches: { { any } } = {
	{ { string.match("a\0b", "(a\0b)") }, { "a\0b" } },
	{ { string.find("x\0y\0z", "[\0]", 3) }, { 4, 4 } },
	{ { string.find("x\0y", "%z") }, { 2, 2 } },
	{ { string.gsub("a\0b\0c", "\0", "-") }, { "a-b-c", 2 } },
	{ { string.match("  trim  ", "^%s*(.-)%s*$") }, { "trim" } },
	{ { string.match("key = value", "(%w+)%s*=%s*(%w+)") }, { "key", "value" } },
	{ { string.find("THE (quick) fox", "%((%a+)%)") }, { 5, 11, "quick" } },
	{ { string.match("[[x]] y", "%b[]") }, { "[[x]]" } },
	{ { string.match("THE END", "%f[%a]%a+", 2) }, { "END" } },
	{ { string.match("hello", "()ll()") }, { 3, 5 } },
	{ { string.match("abab", "(ab)%1") }, { "ab" } },
	{ { string.find("abc", "", 4) }, { 4, 3 } },
	{ { string.find("abc", "", 10) }, { nil } },
	{ { string.find("abc", "b", -2) }, { 2, 2 } },
	{ { string.find("a.b", ".", 1, true) }, { 2, 2 } },
	{ { string.gsub("hello world", "(%w+)", "<%1>") }, { "<hello> <world>", 2 } },
	{ { string.gsub("abc", "", "-") }, { "-a-b-c-", 4 } },
	{ { string.gsub("hello", "l", { l = "L" }) }, { "heLLo", 2 } },
	{ { string.gsub("abc", "%w", function(c) return if c == "b" then false else c:upper() end) }, { "AbC", 3 } },
	{ { string.gsub("a b", "%s", "%%") }, { "a%b", 1 } },
	{ { string.gsub("xxx", "x", "y", 2) }, { "yyx", 2 } },
	{ { string.gsub("abc", "b", 0.5) }, { "a0.5c", 1 } },
	{ { string.gsub("abc", "^a", "") }, { "bc", 1 } },
}
for i, case in matches do
	local got, want = case[1], case[2]
	assert(#got == #want, `match {i}: {#got} results`)
	for j = 1, #want do
		assert(got[j] == want[j], `match {i} result {j}: {tostring(got[j])}`)
	end
end
local pairs_seen = {}
for k, v in string.gmatch("a=1, b=2", "(%w+)=(%w+)") do
	table.insert(pairs_seen, k .. v)
end
assert(table.concat(pairs_seen, ",") == "a1,b2")
local empties = 0
for _ in string.gmatch("abc", "x*") do
	empties += 1
end
assert(empties == 4, "an empty match moves on by one")

local pattern_refusals: { { any } } = {
	{ string.match, { "a", "%" }, "malformed pattern (ends with '%')" },
	{ string.match, { "a", "[a" }, "malformed pattern (missing ']')" },
	{ string.match, { "a", "(a" }, "unfinished capture" },
	{ string.match, { "a", "a)" }, "invalid pattern capture" },
	{ string.match, { "a", "%1" }, "invalid capture index %1" },
	{ string.match, { "a", "%f" }, "missing '[' after '%f' in pattern" },
	{ string.match, { "a", "%b" }, "malformed pattern (missing arguments to '%b')" },
	{ string.match, { "aaaa", string.rep("(", 40) }, "too many captures" },
	{ string.match, { string.rep("a", 300), string.rep("a?", 300) }, "pattern too complex" },
	{ string.gsub, { "a", "a", "%2" }, "invalid capture index" },
	{ string.gsub, { "a", "a", "%x" }, "invalid use of '%' in replacement string" },
	{ string.gsub, { "a", "a", true }, "string/function/table expected" },
	{ string.gsub, { "a", "a", { a = {} } }, "invalid replacement value (a table)" },
}
for i, case in pattern_refusals do
	local ok, err = pcall(case[1], table.unpack(case[2]))
	assert(not ok and string.find(err, case[3], 1, true), `pattern {i}: {err}`)
end

-- format: numbers through the C library (ties round to even), %s of strings and numbers only,
-- every item takes its argument before its form is read.
assert(string.format("%.2f %.0f %.0f %.1f %.2e", 0.125, 2.5, 3.5, 0.25, 1.125) == "0.12 2 4 0.2 1.12e+00")
assert(string.format("%5.2s|%-4d|%+d|%05d|%#x|%o|%c", "abc", 42, 5, 42, 255, 8, 65) == "   ab|42  |+5|00042|0xff|10|A")
assert(string.format("%d %x %s %*", 2 ^ 53, -1, 1.5, { 1 } and "t") == "9007199254740992 ffffffffffffffff 1.5 t")
local format_refusals: { { any } } = {
	{ { "%s", {} }, "invalid argument #2 to 'format' (string expected, got table)" },
	{ { "%s", true }, "invalid argument #2 to 'format' (string expected, got boolean)" },
	{ { "%s", setmetatable({}, { __tostring = function() return "t" end }) }, "invalid argument #2 to 'format' (string expected, got table)" },
	{ { "%a", 1 }, "invalid option '%a' to 'format'" },
	{ { "%5%" }, "missing argument #2" },
	{ { "%" }, "missing argument #2" },
	{ { "%y", 1 }, "invalid option '%y' to 'format'" },
}
for i, case in format_refusals do
	local ok, err = pcall(string.format, table.unpack(case[1]))
	assert(not ok and err == case[2], `format {i}: {err}`)
end
local ok_positioned, positioned = pcall(function()
	return string.format("%d", {})
end)
assert(not ok_positioned and string.find(positioned, "^string.luau:%d+: invalid argument #2 to 'format'"), positioned)

-- rep takes no separator and gives nothing for counts below one.
assert(string.rep("x", 3, "y") == "xxx" and string.rep("ab", 0) == "" and string.rep("ab", -1) == "")
assert(string.rep("ab", 2.9) == "abab" and #string.rep("abc", 5000) == 15000)
assert(select(2, pcall(string.rep, "x", 2 ^ 30 + 1)) == "resulting string too large")

-- Counts and positions of the pattern functions are 32-bit integers as Luau reads them.
assert(select(2, string.gsub("aaaa", "a", "b", 2.5)) == 2 and string.gsub("aaaa", "a", "b", 2.5) == "bbaa")
assert(select(2, string.gsub("aaaa", "a", "b", 2 ^ 40)) == 0)
assert(string.find("abcabc", "b", 2.9) == 2 and string.find("abcabc", "b", 3.9) == 5 and string.find("abcabc", "b", 2 ^ 40) == 2 and string.match("abc", "b", 2 ^ 31) == "b")

-- gsub's replacement argument is named as Luau names it.
do
	local replacements: { { any } } = {
		{ function() return string.gsub("abc", "b", true) end, "invalid argument #3 to 'gsub' (string/function/table expected, got boolean)" },
		{ function() return string.gsub("abc", "b") end, "missing argument #3 to 'gsub' (string/function/table expected)" },
		{ function() return string.gsub("abc", "b", nil) end, "invalid argument #3 to 'gsub' (string/function/table expected, got nil)" },
	}
	for i, case in replacements do
		local ok, err = pcall(case[1])
		assert(not ok and string.find(err, case[2], 1, true), `gsub {i}: {err}`)
	end
end
