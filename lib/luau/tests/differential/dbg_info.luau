local t = {}
function t.method() return debug.info(1, "n") end
print(t.method())
local function named() return debug.info(1, "sln") end
print(named())
print(debug.info(print, "sln"))
print(debug.info(1, "l"))
print(pcall(debug.info, 1, "z"))
local function lvl() return debug.info(2, "l") end
print(lvl())
print(debug.info(named, "a"))
