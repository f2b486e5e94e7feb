-- A chunk that names getfenv keeps the library it read at its load until getfenv runs.
local reader = loadstring([[
local get = getfenv
return function(call)
  if call then get() end
  return math.floor(2.5), math.pi, type(math.floor)
end]])()
local replace = loadstring("math = {floor = function() return 'replaced' end, pi = 3}")
print(reader(false))
replace()
print(reader(false))
print(reader(true))
print(reader(false))
