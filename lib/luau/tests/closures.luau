-- Function literals that capture no local of an enclosing function are one function object each,
-- as Luau's compiler makes them; literals that capture one are made afresh at every evaluation.

local made = {}
for i = 1, 3 do
	made[i] = function(x) return x end
end
assert(made[1] == made[2] and made[2] == made[3])
assert(made[1](7) == 7)

local function comparer() return function(a, b) return a < b end end
assert(comparer() == comparer())
local function record() return { f = function() return 1 end } end
assert(record().f == record().f and record().f() == 1)
local sorted = { 3, 1, 2 }
for _ = 1, 2 do
	table.sort(sorted, function(a, b) return a > b end)
end
assert(sorted[1] == 3 and sorted[3] == 1)

-- A capture of a parameter, of a loop's variable or of the enclosing function's local.
local function capturing(a) return function() return a end end
assert(capturing(1) ~= capturing(1) and capturing(2)() == 2)
local per_round = {}
for i = 1, 2 do
	per_round[i] = function() return i end
end
assert(per_round[1] ~= per_round[2] and per_round[1]() == 1 and per_round[2]() == 2)
local function nested()
	local count = 0
	return function()
		count += 1
		return count
	end
end
local first, second = nested(), nested()
assert(first ~= second and first() == 1 and first() == 2 and second() == 1)

-- A function made in one environment keeps it: once another chunk moves the environment of the
-- function that makes a literal, the literal is made in the new one.
local function global_reader() return function() return answer end end
local before = global_reader()
assert(before == global_reader() and before() == nil)
local move = loadstring("local f, env = ... setfenv(f, env)")
move(global_reader, { answer = 42 })
local after = global_reader()
assert(after ~= before and after() == 42 and before() == nil)
print("closures ok")
