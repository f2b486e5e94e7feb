-- A function's globals can be replaced, library reads included.
local function root() return math.sqrt(16) end
print(root())
setfenv(root, {math = {sqrt = function(v) return "fake " .. v end}})
print(root())
print(pcall(setfenv, print, {}))
local function reads() return tostring(1) end
setfenv(reads, {tostring = function() return "mine" end})
print(reads())
