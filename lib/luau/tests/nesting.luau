-- Native nesting is bounded as Luau bounds it, and a failing error handler is never entered
-- again: neither can crash the process or hang it.

-- Coroutines resumed inside coroutines, endlessly.
local function wrap_deeper()
	coroutine.wrap(wrap_deeper)()
end
local ok, err = pcall(wrap_deeper)
assert(not ok and string.find(err, "C stack overflow", 1, true), err)

local depth = 0
local function resume_deeper()
	depth += 1
	local co = coroutine.create(resume_deeper)
	local resumed, message = coroutine.resume(co)
	if not resumed then
		error(message, 0)
	end
end
local ok2, err2 = pcall(resume_deeper)
assert(not ok2 and err2 == "C stack overflow", err2)
assert(depth > 150 and depth <= 202, `resumes nested {depth} deep`)
-- The bound is on nesting, not on the number of resumes.
for _ = 1, 1000 do
	assert(coroutine.resume(coroutine.create(function() end)))
end

-- xpcall: a handler that fails ends the call with Luau's text at once.
local handled, text = xpcall(error, function()
	error("again")
end)
assert(not handled and text == "error in error handling", text)
local calls = 0
local _, text2 = xpcall(function()
	error("first")
end, function(m)
	calls += 1
	return m .. "!"
end)
assert(calls == 1 and string.find(text2, "first!$"), text2)
-- The handler's result is the second value, errors in nested xpcalls stay their own.
local outer_ok, outer = xpcall(function()
	local inner_ok, inner = xpcall(error, function()
		error("inner handler")
	end)
	assert(not inner_ok and inner == "error in error handling")
	error("outer", 0)
end, function(m)
	return "handled " .. m
end)
assert(not outer_ok and outer == "handled outer", outer)

-- The handler must be a function.
for _, bad in { 1, "f", {}, nil :: any } do
	local refused, why = pcall(xpcall, print, bad)
	assert(not refused and string.find(why, "invalid argument #2 to 'xpcall' (function expected, got ", 1, true), why)
end

-- Runaway recursion through pcall ends with the stack overflow, not with a lost error.
local function recurse()
	local fine, e = pcall(recurse)
	if not fine then
		error(e, 0)
	end
end
local rec_ok, rec_err = pcall(recurse)
assert(not rec_ok and string.find(rec_err, "stack overflow", 1, true), rec_err)
