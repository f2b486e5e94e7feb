-- Read-only tables: table.freeze, table.isfrozen and what still works on a frozen table.

local function refused(f: () -> ()): string
	local ok, err = pcall(f)
	assert(not ok, "the write went through")
	return (string.gsub(err, "^[^:]*:%d+: ", ""))
end

local frozen = table.freeze({ 1, 2, 3, name = "box" })
assert(table.isfrozen(frozen))
assert(not table.isfrozen({}))

local readonly = "attempt to modify a readonly table"
assert(refused(function() frozen.name = "other" end) == readonly)
assert(refused(function() frozen[1] = 5 end) == readonly)
assert(refused(function() frozen.new = true end) == readonly)
assert(refused(function() rawset(frozen, "x", 1) end) == readonly)
assert(refused(function() table.insert(frozen, 4) end) == readonly)
assert(refused(function() table.remove(frozen) end) == readonly)
assert(refused(function() table.sort(frozen) end) == readonly)
assert(refused(function() table.clear(frozen) end) == readonly)
assert(refused(function() setmetatable(frozen, {}) end) == readonly)
assert(string.find(refused(function() table.freeze(frozen) end), "already frozen"))

-- Everything that reads sees the contents.
assert(frozen.name == "box" and frozen[3] == 3)
assert(rawget(frozen, 2) == 2)
assert(table.concat(frozen, ",") == "1,2,3")
assert(table.find(frozen, 3) == 3)
assert(select("#", table.unpack(frozen)) == 3)
local keys = 0
for _ in pairs(frozen) do
	keys += 1
end
assert(keys == 4)
local order = {}
for i, v in ipairs(frozen) do
	order[i] = v
end
assert(#order == 3)
local walked = 0
for _, _ in frozen do
	walked += 1
end
assert(walked == 4)
assert(getmetatable(frozen) == nil)

-- A clone is an ordinary table again.
local copy = table.clone(frozen)
assert(not table.isfrozen(copy))
copy.name = "changed"
assert(copy.name == "changed" and frozen.name == "box")

-- A frozen class still serves as its objects' metatable.
local Point = {}
Point.__index = Point
function Point.new(x: number)
	return setmetatable({ x = x }, Point)
end
function Point:double()
	return self.x * 2
end
table.freeze(Point)
local p = Point.new(4)
assert(p:double() == 8 and getmetatable(p) == Point)
assert(refused(function() Point.double = nil end) == readonly)

-- Length counts the contents, and a table's own __len still decides.
assert(#frozen == 3)
assert(#table.freeze(setmetatable({}, { __len = function() return 42 end })) == 42)
assert(#setmetatable({ 1 }, { __len = function() return 7 end }) == 7)

-- A write to a key a read-only table holds is refused at once; one to a key it lacks goes to
-- the __newindex it had, and is refused where it had none.
local written = {}
local guarded = table.freeze(setmetatable({ a = 1, 10 }, { __newindex = function(_, k, v) written[k] = v end }))
assert(refused(function() guarded.a = 2 end) == readonly)
assert(refused(function() guarded[1] = 2 end) == readonly)
guarded.b = 3
assert(written.b == 3 and rawget(guarded, "b") == nil)
local sink = {}
local forwarding = table.freeze(setmetatable({}, { __newindex = sink }))
forwarding.c = 4
assert(sink.c == 4)
assert(refused(function() table.freeze({}).d = 1 end) == readonly)

-- `next` walks a read-only table's contents in a loop too; a plain table with a metatable and
-- one without are walked as they are.
local function walked(t: { [string]: number }): number
	local sum = 0
	for _, v in next, t do
		sum += v
	end
	return sum
end
assert(walked(table.freeze({ a = 1, b = 2 })) == 3)
assert(walked(setmetatable({ a = 4 }, { __index = { b = 8 } })) == 4)
assert(walked({ a = 16 }) == 16)
