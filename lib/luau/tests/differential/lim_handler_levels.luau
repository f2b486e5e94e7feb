-- An error handler runs on top of the C levels of the call that failed: after a C stack
-- overflow its own calls from the C stack (a protected call, a native's callback, a metamethod)
-- go on past Luau's bound until its hard one, where each fails with "error in error handling";
-- a resume from there is refused.
local calls = 0
local loop = setmetatable({}, {
	__tostring = function(self)
		calls += 1
		return tostring(self)
	end,
	__index = function(self, key)
		calls += 1
		return self[key]
	end,
	__newindex = function(self, key, value)
		calls += 1
		self[key] = value
	end,
})

-- A metamethod that calls itself by name makes Lua calls, which take no level, in a handler too.
local by_name = {}
by_name.__index = function(t, k)
	if k > 0 then return by_name.__index(t, k - 1) end
	return "bottom"
end
local plain = setmetatable({}, by_name)

local function failed(ok, message)
	if ok then return `no error {message}` end
	return (string.gsub(tostring(message), "^[^:]*:%d+: ", ""))
end

local function overflow_then_handle(start)
	calls = 0
	local seen = {}
	local ok, result = xpcall(start, function(message)
		table.insert(seen, `overflow {calls}: {failed(false, message)}`)
		calls = 0
		local text = failed(pcall(tostring, loop))
		table.insert(seen, `tostring in handler {calls}: {text}`)
		calls = 0
		text = failed(pcall(function() return loop[loop] end))
		table.insert(seen, `index in handler {calls}: {text}`)
		calls = 0
		text = failed(pcall(function() loop[loop] = 1 end))
		table.insert(seen, `newindex in handler {calls}: {text}`)
		text = failed(coroutine.resume(coroutine.create(function() end)))
		table.insert(seen, `resume in handler: {text}`)
		text = failed(pcall(function() return plain[10] end))
		table.insert(seen, `plain calls in handler 10: {text}`)
		text = failed(pcall(function() return plain[500] end))
		table.insert(seen, `plain calls in handler 500: {text}`)
		text = failed(pcall(error, "plain"))
		table.insert(seen, `error in handler: {text}`)
		return "handled"
	end, loop)
	print(ok, result)
	for _, line in seen do
		print(line)
	end
end

-- From the script's own level.
overflow_then_handle(tostring)
-- From inside a coroutine, resumed after a yield.
local resume = coroutine.wrap(function()
	overflow_then_handle(function(x)
		coroutine.yield()
		return tostring(x)
	end)
end)
resume()
resume()
-- Through the other metamethods, and with a handler nested in a handler.
overflow_then_handle(function(x) return x.field end)
overflow_then_handle(function(x) x.field = 1 end)
print(xpcall(function() return tostring(loop) end, function()
	return select(2, xpcall(function() return loop.x end, function(inner) return failed(false, inner) end))
end))
-- The count is back once the handlers are done.
calls = 0
print(pcall(tostring, loop))
print(calls)
