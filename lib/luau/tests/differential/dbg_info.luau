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
-- The protected calls' levels give the library functions themselves, as their names say.
print(pcall(function() return debug.info(2, "f") == pcall, debug.info(2, "n") end))
print(xpcall(function() return debug.info(2, "f") == xpcall, debug.info(2, "n") end, print))
print(select(2, pcall(pcall, function() return debug.info(2, "f") == pcall, debug.info(3, "f") == pcall end)))
print(pcall(function() return debug.info(3, "f") == debug.info(1, "f") end))
table.sort({2, 1}, function(a, b) print(debug.info(2, "f") == table.sort) return a < b end)
