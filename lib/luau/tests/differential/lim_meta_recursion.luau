-- Recursion through metamethods ends as Luau's C stack does, at the script's line.
local r = setmetatable({}, {})
getmetatable(r).__index = function(t, k) return t[k] end
print(pcall(function() return r.x end))
local w = setmetatable({}, {})
getmetatable(w).__newindex = function(t, k, v) t[k] = v end
for _ = 1, 3 do print(pcall(function() w.x = 1 end)) end
local mt = {}
mt.__eq = function(x, y) return x == y end
local e1, e2 = setmetatable({}, mt), setmetatable({}, mt)
for _ = 1, 8 do print(pcall(function() return e1 == e2 end)) end
local self_mt = {}
self_mt.__eq = function(x, y) return x == y end
local s = setmetatable({}, self_mt)
for _ = 1, 3 do print(pcall(function() return s == s end)) end
-- Comparisons that end are unchanged.
local calls = 0
local counted = {__eq = function() calls += 1 return true end}
local c1, c2 = setmetatable({}, counted), setmetatable({}, counted)
print(c1 == c2, c1 == c1, c1 ~= c2, calls)
