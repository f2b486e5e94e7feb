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

-- A yield written in a function passed straight to coroutine.wrap or coroutine.create runs as
-- LuaJIT's own; everything else keeps the yield that refuses to leave a metamethod.
local function yields_of(made)
	if made == "wrap" then
		local ok_index, err_index = pcall(coroutine.wrap(function()
			local t = setmetatable({}, { __index = function() coroutine.yield() return 1 end })
			return t.x
		end))
		local fed = coroutine.wrap(function(a)
			local b = coroutine.yield(a + 1)
			local c, d = coroutine.yield(b * 2)
			return c .. d
		end)
		return ok_index, err_index, { fed(1), fed(5), fed("x", "y") }
	end
	local ok_index, err_index = coroutine.resume(coroutine.create(function()
		local t = setmetatable({}, { __index = function() coroutine.yield() return 1 end })
		return t.x
	end))
	local fed = coroutine.create(function(a)
		local b = coroutine.yield(a + 1)
		local c, d = coroutine.yield(b * 2)
		return c .. d
	end)
	local got = {}
	for _, args in { { 1 }, { 5 }, { "x", "y" } } do
		local ok_fed, v = coroutine.resume(fed, table.unpack(args))
		assert(ok_fed, v)
		table.insert(got, v)
	end
	return ok_index, err_index, got
end
for _, made in { "wrap", "create" } do
	local ok_index, err_index, fed = yields_of(made)
	assert(not ok_index and string.find(err_index, boundary, 1, true), `{made}: {err_index}`)
	assert(fed[1] == 2 and fed[2] == 10 and fed[3] == "xy", made)
end
-- Nested too deep, bodies of both kinds stop at the same depth with the same text.
local literal_depth = 0
local function wrap_literal_deeper()
	literal_depth += 1
	coroutine.wrap(function()
		wrap_literal_deeper()
		coroutine.yield()
	end)()
end
local deep_ok, deep_err = pcall(wrap_literal_deeper)
-- (each wrap on the way out puts its caller's position in front)
assert(not deep_ok and string.find(deep_err, "^coroutine.luau:%d+: coroutine.luau:%d+: .*C stack overflow$"), deep_err)
local create_depth = 0
local function create_literal_deeper()
	create_depth += 1
	local resumed, message = coroutine.resume(coroutine.create(function()
		create_literal_deeper()
		coroutine.yield()
	end))
	if not resumed then
		error(message, 0)
	end
end
local create_ok, create_err = pcall(create_literal_deeper)
assert(not create_ok and create_err == "C stack overflow", create_err)
-- (the call at depth 200 runs 199 resumes deep, and its resume is refused, as in Luau)
assert(literal_depth == create_depth and literal_depth == 200, `{literal_depth} {create_depth}`)
-- Resumes and yields that fail half way, and errors through bodies, leave the count of nested
-- resumes as it was.
local function nesting_room()
	local depth = 0
	local function deeper()
		depth += 1
		coroutine.wrap(function()
			deeper()
		end)()
	end
	pcall(deeper)
	return depth
end
local room = nesting_room()
local function fail_half_way()
	local finished = coroutine.wrap(function() end)
	finished()
	local self_resuming
	self_resuming = coroutine.wrap(function()
		self_resuming()
	end)
	local forms = {
		finished,
		self_resuming,
		coroutine.wrap(function()
			error("inside")
		end),
		coroutine.wrap(function()
			return setmetatable({}, { __index = function() coroutine.yield() end }).x
		end),
		coroutine.wrap(function()
			string.gsub("a", "a", function() coroutine.yield() end)
		end),
		function()
			coroutine.resume(coroutine.create(function()
				return #setmetatable({}, { __len = function() coroutine.yield() return 1 end })
			end))
			error("after")
		end,
	}
	for _ = 1, 250 do
		for i, form in forms do
			assert(not pcall(form), `form {i}`)
		end
	end
end
fail_half_way()
assert(nesting_room() == room, `{nesting_room()} {room}`)
coroutine.wrap(function()
	fail_half_way()
	assert(nesting_room() == room - 1)
end)()
assert(nesting_room() == room)
-- Errors through wrap carry the caller's position; a finished body is dead.
local once = coroutine.wrap(function()
	coroutine.yield(1)
end)
once()
once()
local dead_ok, dead_err = pcall(function()
	return once()
end)
assert(not dead_ok and string.find(dead_err, "^coroutine.luau:%d+: cannot resume dead coroutine$"), dead_err)
local thrown = coroutine.wrap(function()
	coroutine.yield()
	error("thrown")
end)
thrown()
local thrown_ok, thrown_err = pcall(function()
	return thrown()
end)
assert(not thrown_ok and string.find(thrown_err, "^coroutine.luau:%d+: coroutine.luau:%d+: thrown$"), thrown_err)
-- A local `coroutine` is no library: its wrap may call the body as a metamethod.
local function as_index(f)
	return function()
		return setmetatable({}, { __index = f }).x
	end
end
do
	local real = coroutine
	local coroutine = { yield = real.yield, wrap = as_index }
	local ok_local, err_local = real.resume(real.create(coroutine.wrap(function()
		coroutine.yield()
	end)))
	assert(not ok_local and string.find(err_local, boundary, 1, true), err_local)
end
-- Chunks whose environment setfenv changed, or that name debug (whose info hands out a running
-- body), keep the yield that refuses.
local reached = loadstring("return function() return coroutine.wrap(function() coroutine.yield() end) end")()
loadstring("local f, env = ... setfenv(f, env)")(reached, {
	coroutine = { yield = coroutine.yield, wrap = as_index },
	setmetatable = setmetatable,
})
local fenv_ok, fenv_err = coroutine.resume(coroutine.create(reached()))
assert(not fenv_ok and string.find(fenv_err, boundary, 1, true), fenv_err)
local escaped = loadstring([[
	local body
	coroutine.wrap(function()
		body = debug.info(1, "f")
		coroutine.yield()
	end)()
	return body
]])()
local info_ok, info_err = coroutine.resume(coroutine.create(as_index(escaped)))
assert(not info_ok and string.find(info_err, boundary, 1, true), info_err)

-- A metamethod cannot yield, so it is not yieldable; a coroutine that resumed another one is
-- normal, and cannot be resumed.
do
	local probe = setmetatable({}, { __index = function() return coroutine.isyieldable() end })
	local in_metamethod, in_body = coroutine.wrap(function() return probe.x, coroutine.isyieldable() end)()
	assert(in_metamethod == false and in_body == true, "isyieldable in a metamethod")
	local outer
	outer = coroutine.create(function()
		local inner = coroutine.create(function() return coroutine.resume(outer) end)
		return coroutine.resume(inner)
	end)
	local ok, inner_ok, resumed, err = coroutine.resume(outer)
	assert(ok and inner_ok and resumed == false and err == "cannot resume normal coroutine", err)
	local running_ok, running_err = coroutine.resume(coroutine.create(function()
		return coroutine.resume(coroutine.running())
	end))
	assert(running_ok and running_err == false, "a running coroutine")
end
