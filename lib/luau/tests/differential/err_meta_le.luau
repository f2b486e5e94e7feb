local mt = {__lt = function(a, b) return true end}
local a, b = setmetatable({}, mt), setmetatable({}, mt)
print(a < b, a > b)
print(pcall(function() return a <= b end))
print(pcall(function() return {} < 1 end))
print(pcall(function() return "a" < 1 end))
