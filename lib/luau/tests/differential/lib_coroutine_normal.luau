-- A coroutine that resumed another one is normal, not running.
local w1, w2
w1 = coroutine.wrap(function() print(pcall(w2)) return "done" end)
w2 = coroutine.wrap(function() return w1() end)
print(pcall(w1))
local a, b
a = coroutine.wrap(function() b() end)
b = coroutine.wrap(function() a() end)
print(pcall(a))
local me
me = coroutine.wrap(function() print(pcall(me)) end)
me()
local co1, co2
co1 = coroutine.create(function() return coroutine.resume(co2) end)
co2 = coroutine.create(function() return coroutine.resume(co1) end)
print(coroutine.resume(co1))
