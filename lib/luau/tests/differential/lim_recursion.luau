local function f(n) if n == 0 then return 0 end return f(n - 1) end
print(f(10000))
local function g(n) if n == 0 then return 0 end return 1 + g(n - 1) end
print(g(10000))
local function endless() return endless() + 1 end
local ok, e = pcall(endless)
print(ok, string.find(e, "stack overflow") ~= nil)
