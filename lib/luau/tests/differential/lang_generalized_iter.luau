local t = {10, 20, 30}
for i, v in t do print(i, v) end
local keyed = {a = 1}
for k, v in keyed do print(k, v) end
local mt = setmetatable({}, {__iter = function(s) return next, {7, 8} end})
for i, v in mt do print("iter", i, v) end
for i, v in ipairs({1, 2, nil, 4}) do print("ip", i, v) end
print(pcall(function() for _ in 5 do end end))
