-- utf8: characters, code points, lengths and offsets of UTF-8 strings.

assert(utf8.char(72, 228, 8364, 128512) == "H\u{E4}\u{20AC}\u{1F600}")
assert(not pcall(utf8.char, 0x110000), "values past U+10FFFF are refused")
assert(utf8.len("h\u{E4}ll\u{20AC}") == 5)
local bad, position = utf8.len("ab\xffc")
assert(bad == nil and position == 3)
assert(utf8.codepoint("\u{20AC}") == 8364)
local a, b = utf8.codepoint("a\u{E9}", 1, -1)
assert(a == 97 and b == 233)
assert(not pcall(utf8.codepoint, "\xc0\x80"), "overlong forms are refused")

local positions, codes = {}, {}
for p, c in utf8.codes("a\u{E9}\u{20AC}") do
	table.insert(positions, p)
	table.insert(codes, c)
end
assert(table.concat(positions, ",") == "1,2,4" and table.concat(codes, ",") == "97,233,8364")

assert(utf8.offset("a\u{E9}\u{20AC}", 3) == 4)
assert(utf8.offset("a\u{E9}\u{20AC}", -1) == 4)
assert(utf8.offset("abc", 5) == nil)
local count = 0
for _ in string.gmatch("h\u{E9}\u{20AC}", utf8.charpattern) do
	count += 1
end
assert(count == 3)

-- Surrogate halves and stray continuation bytes are no UTF-8.
local cases = { "\xED\xA0\x80", "a\xED\xBF\xBFb", "\x80", "ab\xBF" }
for _, bad in cases do
	local n, at = utf8.len(bad)
	assert(n == nil and type(at) == "number", bad)
	assert(not pcall(utf8.codepoint, bad, 1, #bad))
end
assert(utf8.len("\xED\x9F\xBF\xEE\x80\x80") == 2) -- U+D7FF and U+E000 stay

-- charpattern is Luau's (the class starts at the zero byte), and codes refuses a character
-- followed by a stray continuation byte.
assert(utf8.charpattern == "[\0-\x7F\xC2-\xF4][\x80-\xBF]*")
assert(("\0é"):match(utf8.charpattern) == "\0")
for _, bad in { "in\x80valid", "\xbfx", "αλφ\xBFα", "ab\xff" } do
	local ok, err = pcall(function()
		for _ in utf8.codes(bad) do
		end
	end)
	assert(not ok and string.find(err, "invalid UTF-8 code", 1, true), bad)
end
local step = utf8.codes("")
assert(step("", 2) == nil and step("ab", nil) == 1)
