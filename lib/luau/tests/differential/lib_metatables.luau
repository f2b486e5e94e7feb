local V = {}
V.__index = V
V.__add = function(a, b) return setmetatable({v = a.v + b.v}, V) end
V.__call = function(self, x) return self.v * x end
V.__concat = function(a, b) return "cat" end
V.__tostring = function(self) return "V(" .. self.v .. ")" end
V.__unm = function(a) return setmetatable({v = -a.v}, V) end
V.__mod = function() return "mod" end
V.__idiv = function() return "idiv" end
function V.get(self) return self.v end
local a = setmetatable({v = 2}, V)
local b = setmetatable({v = 3}, V)
print(tostring(a + b), a(10), a .. b, a .. "s", 1 .. a, tostring(-a), a % b, a // b, a:get())
local chain = setmetatable({}, {__index = setmetatable({}, {__index = {deep = "yes"}})})
print(chain.deep)
print(getmetatable(setmetatable({}, {__metatable = "locked"})))
print(pcall(setmetatable, setmetatable({}, {__metatable = 1}), {}))
print(rawget(chain, "deep"), rawlen({1, 2}))
