-- Library functions that the runtime writes in Lua around LuaJIT's own behave as the natives
-- they stand for.

-- A native's error has the position of the script code that called it, and none where a
-- native (pcall) called it, also for the library functions that the runtime wraps in Lua.
local placed: { { any } } = {
	{ { pcall(string.sub, "x", {}) }, "invalid argument #2 to 'sub' (number expected, got table)" },
	{ { pcall(table.insert, {}, 1, 2, 3) }, "wrong number of arguments to 'insert'" },
	{ { pcall(string.byte, "x", {}) }, "invalid argument #2 to 'byte' (number expected, got table)" },
	{ { pcall(function() return ("x"):sub({}) end) }, "wrapped.luau:10: invalid argument #2 to 'sub' (number expected, got table)" },
	{ { pcall(function() table.insert({}, 1, 2, 3) end) }, "wrapped.luau:11: wrong number of arguments to 'insert'" },
	{ { pcall(function() return string.byte("x", "y") end) }, "wrapped.luau:12: invalid argument #2 to 'byte' (number expected, got string)" },
}
for i, case in placed do
	local result = case[1]
	assert(not result[1], `placed {i} must fail`)
	assert(result[2] == case[2], `placed {i}: got "{result[2]}"`)
end

-- Long slices charge the budget and are still the plain results.
local long = string.rep("ab", 400)
assert(long:sub(3, 6) == "abab" and #long:sub(2) == 799 and long:sub(-2) == "ab")
assert(select("#", long:byte(1, -1)) == 800 and select("#", long:byte(-3, -1)) == 3)
assert(select("#", long:byte("1", "40")) == 40 and long:byte(0 / 0) == nil)

-- debug.info answers for them as for natives.
local infos: { { any } } = {
	{ { debug.info(string.sub, "sln") }, { "[C]", -1, "sub" } },
	{ { debug.info(table.insert, "sa") }, { "[C]", 0, true } },
	{ { debug.info(pcall, "sl") }, { "[C]", -1 } },
}
for i, case in infos do
	local got, want = case[1], case[2]
	assert(#got == #want, `info {i} count`)
	for k = 1, #want do
		assert(got[k] == want[k], `info {i} value {k}: got {got[k]}`)
	end
end
