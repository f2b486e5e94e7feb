-- A library replaced after a chunk loaded: the chunk keeps what its names held at the load, for
-- calls and values alike.
local own = math
local chunk = loadstring([[
local x = 2.5
local m = math
local fl = math.floor
return function()
    print("global call", math.floor(x), math.max(x, 4))
    print("local of the library", m.floor(x))
    print("local of the function", fl(x))
    print("too few arguments", math.max(x))
    print("values", math.floor == m.floor, type(math.pi))
    print("type", type(x))
end
]])
local run = chunk()
run()
math = {floor = function() return "floor of the replacement" end, max = function() return "max" end}
type = function() return "type of the replacement" end
run()
print("replacing chunk", math.floor(2.5), type(1), own.floor(2.5))
-- A chunk loaded now sees the replacement as values, and calls the library's own.
local later = loadstring("return math.floor(2.5), math.max(1), type(1)")
print("loaded later", later())
