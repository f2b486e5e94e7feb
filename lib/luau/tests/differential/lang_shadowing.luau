local x = 1
do local x = 2 print(x) end
print(x)
local function f(x, y) local x = x * 10 return x + y end
print(f(1, 2))
local a, b, c = (function() return 1, 2 end)()
print(a, b, c)
local t = {(function() return 1, 2 end)(), (function() return 3, 4 end)()}
print(#t, t[1], t[2], t[3])
local m, n = 1
print(m, n)
