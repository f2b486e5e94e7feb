local t = {}
t.field = function() return debug.info(1, "n") end
print(t.field())
function t:method() return debug.info(1, "n") end
print(t:method())
local function localname() return debug.info(1, "n") end
print(localname())
print(debug.info(t.field, "n"))
print(debug.info(print, "n"), debug.info(math.floor, "n"))
local co = coroutine.create(function() local x = nil; return x.y end)
print(coroutine.resume(co))
print(debug.traceback(co))
print((debug.traceback(co, "msg")))
