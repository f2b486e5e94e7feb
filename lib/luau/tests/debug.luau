-- debug.info, debug.traceback in Luau's format and the names chunks and functions go by.

local function check(got: any, want: any, what: string)
	assert(got == want, `{what}: got {tostring(got)}, want {tostring(want)}`)
end

local function traced()
	return debug.traceback("note")
end
local holder = {}
function holder.outer()
	local text = traced()
	return text
end
function holder:method()
	return debug.info(1, "n")
end
local function one_line() return 1 end local shared = function() return 2 end

-- Frames as "source:line function name", the main chunk without a name, native frames left out.
check(holder.outer(), "note\ndebug.luau:8 function traced\ndebug.luau:12 function outer\ndebug.luau:21\n", "traceback")
check(debug.traceback(), "debug.luau:22\n", "traceback without a message")
check(debug.traceback("x", 5), "x\n", "traceback past the stack")
local ok_level = pcall(debug.traceback, "x", -1)
check(ok_level, false, "negative traceback level")

-- debug.info per option letter, for functions and for levels.
local infos: { { any } } = {
	{ { debug.info(traced, "sln") }, { "debug.luau", 7, "traced" } },
	{ { debug.info(holder.outer, "n") }, { "outer" } },
	-- Two functions on one line cannot be told apart: neither gets a name rather than a wrong one.
	{ { debug.info(one_line, "n") }, { "" } },
	{ { debug.info(shared, "n") }, { "" } },
	{ { debug.info(print, "sln") }, { "[C]", -1, "print" } },
	{ { debug.info(string.format, "n") }, { "format" } },
	{ { debug.info(function(a, b, ...) end, "a") }, { 2, true } },
	{ { debug.info(traced, "a") }, { 0, false } },
	{ { debug.info(math.abs, "a") }, { 0, true } },
	{ { debug.info(1, "l") }, { 39 } },
	{ { holder:method() }, { "method" } },
	{ { debug.info(50, "sl") }, {} },
}
for i, case in infos do
	local got, want = case[1], case[2]
	check(#got, #want, `info {i} count`)
	for j = 1, #want do
		check(got[j], want[j], `info {i} value {j}`)
	end
end
check(type(debug.info(1, "f")), "function", "f at a level gives the running function")
check(select("#", debug.info(traced, "f")), 1, "f gives the function")
check(debug.info(traced, "f"), traced, "f gives the function itself")

local refused: { { any } } = {
	{ function() debug.info(1, "x") end, "invalid argument #2 to 'info' (invalid option)" },
	{ function() debug.info(1, "ss") end, "invalid argument #2 to 'info' (duplicate option)" },
	{ function() debug.info(-1, "s") end, "invalid argument #1 to 'info' (level can't be negative)" },
	{ function() debug.info({}, "s") end, "invalid argument #1 to 'info' (function or level expected)" },
}
for i, case in refused do
	local ok, err = pcall(case[1])
	check(ok, false, `refused {i}`)
	assert(string.find(err, case[2], 1, true), `refused {i}: {err}`)
end

-- A dead coroutine keeps its frames for a traceback.
local co = coroutine.create(function()
	local function deep()
		error("boom")
	end
	deep()
end)
local ok_co, err_co = coroutine.resume(co)
check(ok_co, false, "coroutine failed")
check(err_co, "debug.luau:69: boom", "coroutine error")
check(debug.traceback(co), "debug.luau:69 function deep\ndebug.luau:71\n", "coroutine traceback")
-- Level 0 of the dead coroutine is the native error function.
check(debug.traceback(co, "m", 2), "m\ndebug.luau:71\n", "coroutine traceback from a level")

-- loadstring names its chunk as given, or after its source.
local names: { { any } } = {
	{ "x = ", nil, '[string "x = "]:1: Expected identifier when parsing expression, got <eof>' },
	{ "x = ", "chunk", '[string "chunk"]:1: Expected identifier when parsing expression, got <eof>' },
	{ "x = ", "=plain", "plain:1: Expected identifier when parsing expression, got <eof>" },
	{ "x = ", "@file.luau", "file.luau:1: Expected identifier when parsing expression, got <eof>" },
	{ "local a = 1\nx = ", nil, '[string "local a = 1..."]:2: Expected identifier when parsing expression, got <eof>' },
}
for i, case in names do
	local f, err = loadstring(case[1], case[2])
	check(f, nil, `loadstring {i}`)
	check(err, case[3], `loadstring {i} message`)
end
local failing = loadstring("local t = nil\nreturn t.x", "=named")
local _, runtime_error = pcall(failing)
check(runtime_error, "named:2: attempt to index nil with 'x'", "runtime error in a loaded chunk")
local by_source = loadstring("error('here')")
local _, source_error = pcall(by_source)
check(source_error, "[string \"error('here')\"]:1: here", "runtime error named after the source")

-- A coroutine that failed in its own code keeps the line of its top frame.
local function fails_here(key)
	local t = {}
	t[key] = 1
	return t
end
local failed = coroutine.create(fails_here)
coroutine.resume(failed, 0 / 0)
check(debug.info(failed, 0, "l"), 103, "line of a failed coroutine")
check(debug.traceback(failed), "debug.luau:103 function fails_here\n", "traceback of a failed coroutine")
local indexed = coroutine.create(function()
	local x = nil
	return x.y
end)
coroutine.resume(indexed)
check(debug.info(indexed, 0, "l"), 112, "a failure worded by a metamethod is the frame's own")

-- Functions given as named fields go by the field's name; the target is checked first.
local fields = {
	first = function() end,
}
check(debug.info(fields.first, "n"), "first", "a named field")
check(select(2, pcall(debug.info)), "invalid argument #1 to 'info' (function or level expected)", "no target")
check(select(2, pcall(debug.info, -1)), "invalid argument #1 to 'info' (level can't be negative)", "negative level")

-- Chunk names are cut as Luau cuts them, within 255 bytes.
local long_name = string.rep("abcdefghij", 30)
local _, syntax = loadstring("nope", "=" .. long_name)
check(syntax, string.sub(long_name, 1, 255) .. ":1: Incomplete statement: expected assignment or a function call", "a long name")
local _, runtime = pcall(loadstring("error('x')", "@" .. long_name))
check(runtime, "..." .. string.sub(long_name, -252) .. ":1: x", "a long file name at run time")
check(loadstring("return debug.info(1, 's')", "=" .. long_name)(), string.sub(long_name, 1, 255), "debug.info's source")
