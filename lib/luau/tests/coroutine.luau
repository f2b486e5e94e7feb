-- Coroutines: yields (also across pcall), wrap, close, status and isyieldable.

local co = coroutine.create(function(a: number, b: number)
	local c = coroutine.yield(a + b)
	local ok, d = pcall(function()
		return coroutine.yield(c * 2)
	end)
	assert(ok)
	return d, "done"
end)
local ok1, sum = coroutine.resume(co, 1, 2)
assert(ok1 and sum == 3 and coroutine.status(co) == "suspended")
local ok2, doubled = coroutine.resume(co, 10)
assert(ok2 and doubled == 20, "yield across pcall")
local ok3, last, word = coroutine.resume(co, "x")
assert(ok3 and last == "x" and word == "done" and coroutine.status(co) == "dead")
local again, why = coroutine.resume(co)
assert(not again and why == "cannot resume dead coroutine")

local gen = coroutine.wrap(function()
	for i = 1, 3 do
		coroutine.yield(i)
	end
end)
assert(gen() == 1 and gen() == 2 and gen() == 3)

local failing = coroutine.wrap(function()
	local t = nil
	return t.x
end)
local ok, err = pcall(failing)
assert(not ok and string.find(err, "attempt to index nil with 'x'"), err)

assert(not coroutine.isyieldable())
coroutine.wrap(function()
	assert(coroutine.isyieldable())
	assert(coroutine.running() ~= nil)
end)()

-- close: a suspended coroutine ends; one that failed reports its error once.
local sleeper = coroutine.create(function()
	coroutine.yield()
end)
coroutine.resume(sleeper)
assert(coroutine.close(sleeper) == true and coroutine.status(sleeper) == "dead")
assert(not coroutine.resume(sleeper))
local broken = coroutine.create(function()
	error("broken", 0)
end)
coroutine.resume(broken)
local closed, message = coroutine.close(broken)
assert(closed == false and message == "broken")
coroutine.wrap(function()
	local me = coroutine.running()
	assert(not pcall(coroutine.close, me), "a running coroutine cannot be closed")
end)()

-- Argument errors name the library function that was called.
local argument_cases: { { any } } = {
	{ coroutine.resume, 5, "invalid argument #1 to 'resume' (thread expected, got number)" },
	{ coroutine.status, nil, "invalid argument #1 to 'status' (thread expected, got nil)" },
	{ coroutine.close, {}, "invalid argument #1 to 'close' (thread expected, got table)" },
	{ coroutine.wrap, 1, "invalid argument #1 to 'wrap' (function expected, got number)" },
}
for _, case in argument_cases do
	local ok, message = pcall(case[1], case[2])
	assert(not ok and message == case[3], `argument error: got {message}`)
end
local ok_call, positioned = pcall(function()
	local result = coroutine.resume("s")
	return result
end)
assert(not ok_call and string.find(positioned, "^coroutine.luau:%d+: invalid argument #1 to 'resume'"), positioned)

-- Absent coroutine arguments are missing; a yield out of a metamethod is refused.
for _, name in { "resume", "status", "close" } do
	local ok, err = pcall(coroutine[name])
	assert(not ok and err == `missing argument #1 to '{name}' (thread expected)`, err)
end
assert(select(2, pcall(coroutine.wrap)) == "missing argument #1 to 'wrap' (function expected)")
local boundary = "attempt to yield across metamethod/C-call boundary"
local yielding_forms = {
	function()
		local t = setmetatable({}, { __index = function() coroutine.yield() return 1 end })
		return t.x
	end,
	function()
		local t = setmetatable({}, { __add = function() coroutine.yield() return 1 end })
		return t + 1
	end,
	function()
		local t = setmetatable({}, { __concat = function() coroutine.yield() return "" end })
		return t .. "x"
	end,
	function()
		for _ in setmetatable({}, { __iter = function() coroutine.yield() return next, {} end }) do
		end
	end,
	function()
		table.sort({ 3, 2, 1 }, function(a, b) coroutine.yield() return a < b end)
	end,
	-- A vararg metamethod, and a yield in a function that a metamethod called.
	function()
		local t = setmetatable({}, { __index = function(...) coroutine.yield() return 1 end })
		return t.x
	end,
	function()
		local function deeper() coroutine.yield() end
		local mt = { __lt = function() deeper() return true end }
		return setmetatable({}, mt) < setmetatable({}, mt)
	end,
	function()
		local t = setmetatable({}, { __newindex = function() (function() coroutine.yield() end)() end })
		t.x = 1
	end,
	-- Metamethods that the runtime's helpers call: length and equality of a table with itself.
	function()
		local t = setmetatable({}, { __len = function() coroutine.yield() return 1 end })
		return #t
	end,
	function()
		local t = setmetatable({}, { __eq = function() coroutine.yield() return true end })
		return t == t
	end,
}
for i, form in yielding_forms do
	local ok, err = coroutine.resume(coroutine.create(form))
	assert(not ok and err == boundary, `yield {i}: {err}`)
end
-- Yields from a coroutine's own function take a shorter road than yields deeper down: each of
-- these shapes gives its values and gets its resume's, and a metamethod two frames up is
-- still refused.
local function first_yield(f, ...)
	local co = coroutine.create(f)
	return { coroutine.resume(co, ...) }, co
end
local yield_index = setmetatable({}, { __index = coroutine.yield })
local two_frame_shapes = {
	{ function() coroutine.yield(1, nil, 3) end, {}, { true, 1, nil, 3 } },
	{ function(...) coroutine.yield(...) end, { 4, 5 }, { true, 4, 5 } },
	{ coroutine.yield, { 6, 7 }, { true, 6, 7 } },
	{ pcall, { coroutine.yield, 8 }, { true, 8 } },
	{ function() return coroutine.yield(9) end, {}, { true, 9 } },
	{ function() return (coroutine.yield(10)) end, {}, { true, 10 } },
	{ function() return yield_index.x end, {}, { false, boundary } },
	{ function() local v = yield_index.x return v end, {}, { false, boundary } },
}
for i, shape in two_frame_shapes do
	local got = first_yield(shape[1], table.unpack(shape[2]))
	for j = 1, 4 do
		assert(got[j] == shape[3][j], `shape {i} value {j}: {got[j]}`)
	end
end
local echo = coroutine.create(function(a)
	for _ = 1, 3 do
		a = coroutine.yield(a * 2)
	end
	return "end", a
end)
local echoed = {}
for round = 1, 4 do
	local ok, v, w = coroutine.resume(echo, round)
	assert(ok, v)
	table.insert(echoed, `{v}{w or ""}`)
end
assert(table.concat(echoed, ",") == "2,4,6,end4", table.concat(echoed, ","))
local through_pcall = coroutine.create(function()
	pcall(function() coroutine.yield("inside") end)
	return "after"
end)
assert(select(2, coroutine.resume(through_pcall)) == "inside" and select(2, coroutine.resume(through_pcall)) == "after")
