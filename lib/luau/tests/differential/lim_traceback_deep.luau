local function deep(n) if n == 0 then error("bottom") end deep(n - 1) end
local ok, tb = xpcall(deep, debug.traceback, 3000)
print(ok, #tb > 0)
local lines = 0
for _ in string.gmatch(tb, "\n") do lines += 1 end
print(lines > 10)
