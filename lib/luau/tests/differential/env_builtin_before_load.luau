-- A library replaced before a chunk loads: the chunk's calls of builtin functions (through the
-- global, a local holding the function or a local holding the library) run the library's own,
-- while its reads of the names as values give the replacement; the chunk that replaced it calls
-- its own replacement.
local own = math
original = math
math = {
    floor = function(x) return "floor of the replacement" end,
    max = function() return "max of the replacement" end,
    abs = function() return "abs of the replacement" end,
}
type = function() return "type of the replacement" end
local calls = loadstring([[
local x = 2.5
local m = math
local alias = math or {}
local fl = math.floor
local function two() return -7, 9 end
print("global call", math.floor(x), math.max(x, 4), math.abs(-3))
print("local of the library", m.floor(x), alias.max(1, 3))
print("local of the function", fl(x))
local math = math
print("local named math", math.floor(x))
print("spread arguments", math.max(two()), math.abs(two()))
print("type", type(x), type(m))
-- One argument is too few for max's own path: the call reads the name.
print("too few arguments", math.max(x))
-- The names read as values give what the environment held at the load.
print("values", math.floor == original.floor, math.abs == original.abs, fl == original.floor)
]])
calls()
print("replacing chunk", math.floor(2.5), type(1))

-- Replaced by nil: calls still run the library's own, reads as values find nothing.
math = nil
local gone = loadstring([[
local m = math
print("after nil", math.floor(3.5), m == nil)
]])
gone()

-- Replaced by a frozen table: the same.
math = table.freeze({floor = function() return "frozen floor" end, pi = 3})
local frozen = loadstring([[
print("frozen", math.floor(4.5), math.pi)
local f = math.floor
print("frozen value", f(), f == math.floor)
]])
frozen()

-- A field of a writable copy replaced before the load.
local copy = table.clone(own)
copy.sqrt = function() return "sqrt of the copy" end
math = copy
local sqrt = loadstring("local s = math.sqrt return math.sqrt(16), s(16), math.sqrt == s")
print("copy", sqrt())

-- string and bit32 and vector functions: the same, and string.byte with one argument is
-- past its own path.
string = {byte = function() return "byte of the replacement" end,
          len = function() return "len of the replacement" end}
bit32 = {band = function() return "band of the replacement" end}
vector = {create = function() return "create of the replacement" end}
local others = loadstring([[
print("string", string.byte("a", 1), string.byte("a"), string.len("abc"))
print("bit32", bit32.band(6, 3))
print("vector", vector.create(1, 2, 3))
]])
others()

-- Once getfenv has the environment, nothing is safe any more: calls read the names.
math = {floor = function() return "floor after getfenv" end}
local unsafe = loadstring("return math.floor(5.5)")
print("before getfenv", unsafe())
local _ = getfenv(unsafe)
print("after getfenv", unsafe())
