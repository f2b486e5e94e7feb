-- Recursion through each metamethod that Luau calls from its C stack ends at the same depth,
-- with its text at the line that recursed, however the function was made a metamethod.
local depth = 0
local index_mt = {}
function index_mt.__index(t, k)
	depth += 1
	return t[k]
end
local function newindex(t, k, v)
	depth += 1
	t[k] = v
end
local cases = {
	{ "__index", setmetatable({}, index_mt), function(o) return o.x end },
	{ "__index key", setmetatable({}, index_mt), function(o) return o[1] end },
	{ "__newindex", setmetatable({}, { __newindex = newindex }), function(o) o.x = 1 end },
	{ "__concat", setmetatable({}, { __concat = function(a, b) depth += 1 return a .. b end }), function(o) return o .. "x" end },
	{ "__concat chain", setmetatable({}, { ["__concat"] = function(a, b) depth += 1 return "x" .. a .. b end }), function(o) return "a" .. o .. "b" end },
	{ "__len", setmetatable({}, { __len = function(a) depth += 1 return #a end }), function(o) return #o end },
	{ "__idiv", setmetatable({}, { __idiv = function(a, b) depth += 1 return a // b end }), function(o) return o // 2 end },
	{ "__add", setmetatable({}, { __add = function(a, b) depth += 1 return a + b end }), function(o) return o + 1 end },
	{ "__unm", setmetatable({}, { __unm = function(a) depth += 1 return -a end }), function(o) return -o end },
	{ "__lt", setmetatable({}, { __lt = function(a, b) depth += 1 return a < b end }), function(o) return o < o end },
	{ "__eq", setmetatable({}, { __eq = function(a, b) depth += 1 return a == b end }), function(o) return o == setmetatable({}, getmetatable(o)) end },
}
for _, case in cases do
	depth = 0
	print(case[1], pcall(case[3], case[2]))
	print(case[1], depth)
	-- One level less inside a native call that calls back.
	depth = 0
	print(case[1], pcall(table.sort, { 2, 1 }, function() case[3](case[2]) return false end))
	print(case[1], depth)
end
-- The count is set back by returns and by caught errors: deep recursions that end still run.
local chain = setmetatable({}, { __index = function(t, k) if k > 0 then return t[k - 1] end return 0 end })
local failing = setmetatable({}, { __index = function(t, k) if k > 0 then return t[k - 1] end error("bottom") end })
for _ = 1, 300 do
	assert(chain[190] == 0)
	assert(not pcall(function() return failing[190] end))
end
print(pcall(function() return chain[197] end))
print(pcall(function() return chain[198] end))
