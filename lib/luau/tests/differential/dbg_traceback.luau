local function c() return debug.traceback("msg") end
local function b() return c() end
local function a() return (b()) end
print(a())
print(debug.traceback("x", 2))
local co = coroutine.create(function() local x = nil; x() end)
print(coroutine.resume(co))
print(debug.traceback(co))
print(debug.info(co, 1, "l"))
print(debug.traceback(12))
