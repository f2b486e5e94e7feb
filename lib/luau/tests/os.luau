-- os: only clock, date, difftime and time.

local start = os.clock()
local x = 0
for i = 1, 10000 do
	x += i
end
assert(os.clock() >= start)
assert(os.time() > 1600000000)
assert(os.time({ year = 2020, month = 1, day = 1, hour = 12 }) > 0)
assert(os.date("!%Y-%m-%d", 0) == "1970-01-01")
local parts = os.date("!*t", 86400)
assert(parts.year == 1970 and parts.day == 2 and parts.hour == 0)
assert(os.difftime(10, 4) == 6)
for _, name in { "execute", "exit", "getenv", "remove", "rename", "tmpname", "setlocale" } do
	assert(os[name] == nil, name)
end
assert(io == nil and package == nil and require == nil and jit == nil and bit == nil)
assert(debug.traceback ~= nil and debug.sethook == nil and debug.getregistry == nil)

-- Date tables are read as UTC; unknown conversions are refused.
assert(os.time({ year = 1970, month = 1, day = 2, hour = 0 }) == 86400)
assert(os.time({ year = 2000, month = 1, day = 1 }) == 946728000)
assert(not pcall(os.time, { year = 2000, month = 1 }))
for _, bad in { "%Q", "%E", "%Ez" } do
	local ok, err = pcall(os.date, bad, 0)
	assert(not ok and string.find(err, "invalid conversion specifier", 1, true), bad)
end
assert(os.date("!%H:%M:%S %%", 3661) == "01:01:01 %")
-- A '%' at the very end stands for itself; times before 1970 have no local date; date tables
-- read a field that is no number as absent.
assert(os.date("!abc%", 0) == "abc%" and os.date("", -1) == nil and os.date("%Y", -1) == nil)
assert(os.time({ year = 1969, month = 12, day = 31 }) == nil)
assert(os.time({ year = 2000, month = 14, day = 1, hour = 0 }) == 980985600)
assert(select(2, pcall(os.time, { year = "x", month = 1, day = 1 })) == "field 'year' missing in date table")
