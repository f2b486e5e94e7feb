-- Errors through wrap, nested: each wrap puts its caller's position in front of the text that
-- the coroutine failed with, made exact from the failing frame.
local w = coroutine.wrap(function() local a = {} return 1 < a end)
print(pcall(w))
local w2 = coroutine.wrap(function() coroutine.yield() local a = {} return a < 1 end)
w2()
print(pcall(function() return w2() end))
local w3 = coroutine.wrap(function() return coroutine.wrap(function() return {} <= 1 end)() end)
print(pcall(function() local x = w3() return x end))
print(pcall(coroutine.wrap(function() return string.rep() end)))
print(pcall(function() local v = coroutine.wrap(function() return ("x"):bad() end)() return v end))
-- A failed wrapped coroutine keeps its frames; error levels below its function name nothing.
local co
local failing = coroutine.wrap(function()
	co = coroutine.running()
	local t = nil
	return t.x
end)
print(pcall(failing))
print(coroutine.status(co))
print(debug.traceback(co))
print(debug.info(co, 0, "l"), debug.info(co, 1, "l"))
local function raise_two_up() error("lvl", 3) end
print(pcall(coroutine.wrap(function() raise_two_up() end)))
print(pcall(coroutine.wrap(function() error("two", 2) end)))
print(pcall(coroutine.wrap(function() error("three", 3) end)))
print(pcall(coroutine.wrap(function() print(debug.info(1, "sl")) print(debug.info(2, "sl")) end)))
-- Dead, running and closed coroutines through wrap.
local once = coroutine.wrap(function() end)
once()
print(pcall(function() return once() end))
local again
again = coroutine.wrap(function() return again() end)
print(pcall(function() return again() end))
local closing = coroutine.wrap(function() co = coroutine.running() coroutine.yield() end)
closing()
print(coroutine.close(co), coroutine.status(co))
print(pcall(function() return closing() end))
-- Closed inside protected calls, no handler and no code after the yield runs.
local guarded = coroutine.wrap(function()
	co = coroutine.running()
	local ok = xpcall(function()
		pcall(coroutine.yield, 1)
		print("resumed")
	end, function(m)
		print("handler ran")
		return m
	end)
	print("after", ok)
end)
print(guarded())
print(coroutine.close(co), coroutine.status(co))
print(pcall(function() return guarded() end))
local created = coroutine.create(function() pcall(coroutine.yield) print("resumed") end)
coroutine.resume(created)
print(coroutine.close(created), coroutine.status(created), coroutine.resume(created))
