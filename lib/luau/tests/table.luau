-- The table library: Luau's additions next to the classic functions.

local created = table.create(3, "x")
assert(#created == 3 and created[1] == "x" and created[3] == "x")
assert(#table.create(0) == 0)
assert(next(table.create(5)) == nil, "table.create without a value leaves the slots empty")

-- Sizes read as Luau reads them, in a hot loop (compiled) as in a cold call: made whole towards
-- zero, number strings read as numbers, and anything out of range refused with the script's
-- position and the function's name.
local function create_error(...): string
	local ok, message = pcall(table.create, ...)
	assert(not ok, "table.create must fail")
	return message
end
for round = 1, 300 do
	local filled = table.create(2.9, round)
	assert(#filled == 2 and filled[2] == round and filled[3] == nil)
	assert(#table.create("3", true) == 3 and #table.create(-0.5, 1) == 0 and #table.create(0, 1) == 0)
	local empty = table.create(round)
	assert(next(empty) == nil)
	empty[round] = round
	assert(#empty == round)
	for _, size in { -1, 2 ^ 26 + 1, 0 / 0, math.huge, -math.huge, 2 ^ 31 } do
		assert(string.find(create_error(size), "invalid argument #1 to 'create' (size out of range)", 1, true), size)
	end
	assert(string.find(create_error("x"), "invalid argument #1 to 'create' (number expected, got string)", 1, true))
	assert(string.find(create_error({}), "invalid argument #1 to 'create' (number expected, got table)", 1, true))
	local ok, message = pcall(function()
		return table.create(-2, 0)
	end)
	assert(not ok and string.find(message, "^table.luau:%d+: invalid argument #1 to 'create' %(size out of range%)$"), message)
end

local list = { 10, 20, 30, 20 }
assert(table.find(list, 20) == 2)
assert(table.find(list, 20, 3) == 4)
assert(table.find(list, 99) == nil)

local bag = { 1, 2, x = 3 }
table.clear(bag)
assert(next(bag) == nil)

local base = setmetatable({ 1, 2, key = "v" }, { __index = { extra = true } })
local copy = table.clone(base)
assert(copy ~= base and copy[2] == 2 and copy.key == "v" and copy.extra == true)
assert(getmetatable(copy) == getmetatable(base))
local ok = pcall(table.clone, setmetatable({}, { __metatable = "locked" }))
assert(not ok, "clone refuses protected metatables")

local moved = table.move({ 1, 2, 3 }, 1, 3, 2)
assert(moved[1] == 1 and moved[2] == 1 and moved[3] == 2 and moved[4] == 3)
local target = table.move({ "a", "b" }, 1, 2, 3, { "x", "y" })
assert(table.concat(target, ",") == "x,y,a,b")

local packed = table.pack(1, nil, 3)
assert(packed.n == 3 and packed[1] == 1 and packed[3] == 3)
local a, b, c = table.unpack({ 1, 2, 3 })
assert(a == 1 and b == 2 and c == 3)
assert(select("#", table.unpack({ 1, 2, 3 }, 2)) == 2)
assert(select("#", unpack({}, 1, 3)) == 3)

local sorted = { 3, 1, 2 }
table.sort(sorted, function(x, y) return x > y end)
assert(table.concat(sorted, " ") == "3 2 1")
table.insert(sorted, 1, 9)
assert(table.remove(sorted) == 1 and sorted[1] == 9)

-- Generalized iteration walks arrays in order.
local seen = {}
for i, v in { "a", "b", "c" } do
	seen[i] = v
end
assert(table.concat(seen) == "abc")

-- concat writes numbers in Luau's text, also for the separator and for read-only tables.
assert(table.concat({ 1 / 3, 2 ^ 53, 0.1, 10 }, ",") == "0.3333333333333333,9007199254740992,0.1,10")
assert(table.concat({ 1, 2, 3 }, 0.5) == "10.520.53")
assert(table.concat(table.freeze({ 1, "x", 1e16 })) == "1x10000000000000000")
assert(table.concat({ "a", "b", "c" }, "-", 2) == "b-c" and table.concat({ "a", "b" }, ",", 2, 1) == "")
-- Lists of texts join alike however long they are; a number or a wrong value among them takes
-- the same text or refusal wherever it stands.
for _, n in { 0, 1, 2, 1023, 1024, 3000 } do
	local words = table.create(n, "ab")
	assert(table.concat(words) == string.rep("ab", n) and table.concat(words, "\0") == string.rep("ab\0", n - 1) .. (n > 0 and "ab" or ""), `concat of {n}`)
	if n > 0 then
		words[n] = 0.1
		assert(table.concat(words, ",") == string.rep("ab,", n - 1) .. "0.1", `concat of {n} with a number`)
		words[n] = true
		local ok, err = pcall(table.concat, words)
		assert(not ok and string.find(err, `invalid value (boolean) at index {n} in table for 'concat'`, 1, true), err)
	end
end
assert(table.concat(setmetatable({ "a" }, { __index = function() return "z" end }), ",") == "a")
assert(table.concat({ "a", "b" }, nil) == "ab" and table.concat({ "a", "b" }, 7) == "a7b")
local concat_ok, concat_error = pcall(table.concat, { 1, {}, 3 })
assert(not concat_ok and string.find(concat_error, "invalid value (table) at index 2 in table for 'concat'", 1, true))

-- table.find compares as == does, __eq included.
local Point = {}
Point.__eq = function(a, b)
	return a.x == b.x
end
local p1, p2 = setmetatable({ x = 1 }, Point), setmetatable({ x = 1 }, Point)
assert(table.find({ 5, p1 }, p2) == 2 and table.find({ 5 }, p2) == nil)

-- table.insert: a position inside the array shifts the rest up; any other is a plain store.
local inserts: { { any } } = {
	{ { 1, 2, 3 }, 1, "x", "x,1,2,3" },
	{ { 1, 2, 3 }, 3, "x", "1,2,x,3" },
	{ { 1, 2, 3 }, 4, "x", "1,2,3,x" },
}
for i, case in inserts do
	local t = case[1]
	table.insert(t, case[2], case[3])
	assert(table.concat(t, ",") == case[4], `insert {i}: {table.concat(t, ",")}`)
end
-- Front inserts move the array part's slots; a list held in the hash part (built from its end)
-- and a full array part that must grow take the same values, and the collector keeps them all.
local function front_inserts(t, n: number): string
	for i = 1, 50 do
		table.insert(t, 1, { i })
		table.insert(t, 2, "s" .. i)
		if i % 10 == 0 then collectgarbage() end
	end
	local parts = {}
	for i = 1, 6 do parts[i] = if type(t[i]) == "table" then `t{t[i][1]}` else tostring(t[i]) end
	return `{#t} {table.concat(parts, ",")} {tostring(t[#t])}`
end
local from_end = {}
for i = 200, 1, -1 do from_end[i] = i end
local want = "300 t50,s50,t49,s49,t48,s48 200"
assert(front_inserts(table.create(200, 0), 200) == "300 t50,s50,t49,s49,t48,s48 0")
assert(front_inserts(from_end, 200) == want, front_inserts(from_end, 200))
local full = {}
for i = 1, 256 do full[i] = i end
assert(front_inserts(full, 256) == "356 t50,s50,t49,s49,t48,s48 256")
-- Large tables made at once hold their value in every position, whatever its type, and keep it
-- through collections.
for _, value in { 0, -0.5, "text", true, false, { 1 }, vector.create(1, 2, 3) } do
	local t = table.create(5000, value)
	collectgarbage()
	assert(#t == 5000 and t[1] == value and t[2500] == value and t[5000] == value and t[5001] == nil)
	t[5001] = value
	assert(#t == 5001)
end
assert(next(table.create(70000)) == nil and #table.create(70000) == 0)

local sparse = { 1, 2 }
table.insert(sparse, 10, "far")
table.insert(sparse, 0, "zero")
table.insert(sparse, -1, "negative")
assert(sparse[10] == "far" and sparse[0] == "zero" and sparse[-1] == "negative")
assert(table.concat(sparse, ",") == "1,2", "elements inside the array stay where they were")
local ok_args, err_args = pcall(table.insert, {}, 1, 2, 3)
assert(not ok_args and string.find(err_args, "wrong number of arguments to 'insert'", 1, true))
local ok_position, err_position = pcall(table.insert, {}, "x", 1)
assert(not ok_position and string.find(err_position, "number expected, got string", 1, true))

-- table.sort: sizes around the insertion cut-off, both orders, repeated values; a contradicting
-- order and a table changed by its order function are refused.
for _, n in { 0, 1, 2, 3, 12, 13, 14, 100, 3000 } do
	local t = {}
	for i = 1, n do
		t[i] = (i * 7919) % 101
	end
	table.sort(t)
	for i = 2, n do
		assert(t[i - 1] <= t[i], `ascending {n}`)
	end
	table.sort(t, function(a, b)
		return a > b
	end)
	for i = 2, n do
		assert(t[i - 1] >= t[i], `descending {n}`)
	end
end
local words = { "pear", "apple", "fig" }
table.sort(words)
assert(table.concat(words, ",") == "apple,fig,pear")
-- Tables of numbers or of strings sort in a copy of their values: the same order, value for
-- value (-0 stays where it went), as the general path that an order function takes.
local function same_as_general(t: { any }, what: string)
	local general = table.clone(t)
	table.sort(t)
	table.sort(general, function(a, b) return a < b end)
	for i = 1, #t do
		local a, b = t[i], general[i]
		assert((a == b and (a ~= 0 or 1 / a == 1 / b)) or (a ~= a and b ~= b), `{what} at {i}`)
	end
end
local long_texts = {}
for i = 1, 4500 do
	long_texts[i] = tostring((i * 7919) % 4507)
end
same_as_general({ 3, -1, 0, -0, 2.5, 0, math.huge, -math.huge, -0, 1e-300, 3 }, "numbers")
same_as_general({ "b", "a\0z", "a", "\200", "A", "", "a\0", "ab" }, "strings")
same_as_general(long_texts, "4500 strings")
same_as_general({ 0 / 0, 1 }, "nan and a number")
assert(select(2, pcall(table.sort, { "a", "b", 1 })) == "attempt to compare number < string")
local sort_refusals: { { any } } = {
	{ { table.create(20, 1), function() return true end }, "invalid order function for sorting" },
	{ { { 1, "x", 3 } }, "attempt to compare" },
	{ { { 1, 2 }, 5 }, "invalid argument #2 to 'sort' (function expected, got number)" },
}
for i, case in sort_refusals do
	local ok, err = pcall(table.sort, table.unpack(case[1]))
	assert(not ok and string.find(err, case[2], 1, true), `sort {i}: {err}`)
end
local growing = {}
for i = 1, 50 do
	growing[i] = 51 - i
end
local ok_grow, err_grow = pcall(table.sort, growing, function(a, b)
	table.insert(growing, 0)
	return a < b
end)
assert(not ok_grow and string.find(err_grow, "table modified during sorting", 1, true), err_grow)
-- New keys resize the table although its length stays; writes to keys it has do not.
local keyed = { "d", "b", "e", "a", "c", "f" }
local ok_keyed, err_keyed = pcall(table.sort, keyed, function(a, b)
	keyed[a .. "!"] = true
	return a < b
end)
assert(not ok_keyed and string.find(err_keyed, "table modified during sorting", 1, true), err_keyed)
local rewritten = { 3, 1, 2, x = 0 }
table.sort(rewritten, function(a, b)
	rewritten.x += 1
	return a < b
end)
assert(table.concat(rewritten, ",") == "1,2,3" and rewritten.x > 0)

-- move takes positions at the ends of the 32-bit range, and moves over ranges far wider than
-- the tables walk their entries.
local min_i, max_i = -2147483648, 2147483647
local fringe = table.move({ [min_i] = 1, [min_i + 1] = 2, [min_i + 2] = 3 }, min_i, min_i + 2, -10, {})
assert(fringe[-10] == 1 and fringe[-9] == 2 and fringe[-8] == 3)
local top = table.move({ [max_i] = 100 }, max_i, max_i, min_i)
assert(top[min_i] == 100 and top[max_i] == 100)
local wide = table.move({ 1, 2 }, -100000000, 100000000, 0, { 7, [100000001] = 9, [5] = "x" })
assert(wide[100000001] == 1 and wide[100000002] == 2 and wide[1] == nil and wide[5] == nil)
local ok_move, move_error = pcall(table.move, {}, 0, max_i, 1)
assert(not ok_move and string.find(move_error, "too many elements to move", 1, true), move_error)
assert(select("#", table.remove({}, 5)) == 0 and select("#", table.remove({ 1 }, 0)) == 0)

-- Errors of natives that the runtime's own Lua calls carry the script's position.
local ok_create, create_error = pcall(function()
	return table.create(-1, 0)
end)
assert(not ok_create and string.find(create_error, "^table.luau:%d+: invalid argument #1 to 'create' %(size out of range%)"), create_error)

-- sort compares as Luau's sort does, so an order that contradicts itself fails where Luau's
-- fails, short tables included.
for _, n in { 4, 5, 13 } do
	local t = {}
	for i = 1, n do
		t[i] = (i * 7) % 11
	end
	local ok, err = pcall(table.sort, t, function() return true end)
	assert(not ok and string.find(err, "invalid order function for sorting", 1, true), n)
end
local compared = 0
local ordered = { 5, 3, 9, 1, 7, 2, 8 }
table.sort(ordered, function(a, b)
	compared += 1
	return a < b
end)
assert(compared == 14 and table.concat(ordered, ",") == "1,2,3,5,7,8,9", compared)

-- A constructor's table has Luau's length until it changes: the count of its positional values
-- (a last call or `...` giving all of theirs) when the last holds one, else the border Luau's
-- search finds. table.unpack and ipairs follow it.
do
	local function pass(...) return ... end
	local function count(...) return #{ ... } end
	local function values(...) return select("#", ...) end
	local function tail(a, b) return #{ 1, a, 3, b } end
	local lengths: { { any } } = {
		{ #{ "a", nil, "c", nil, "e" }, 5, "nil constants between values" },
		{ #{ 1, nil }, 1, "a nil constant last" },
		{ #{ 1, nil, 3, nil }, 3, "holes and a nil last" },
		{ #{ nil, nil, 3 }, 3, "nils first" },
		{ #{ n = 1, 1, nil, 3 }, 3, "with a named field" },
		{ #{ nil }, 0, "only nil" },
		{ count(nil, nil, 3), 3, "... with nils first" },
		{ count(1, nil, 3, nil), 3, "... with a nil last" },
		{ count(), 0, "no values" },
		{ #{ pass(nil, nil, 3) }, 3, "a call's values" },
		{ #{ 1, pass(nil, 3) }, 3, "values then a call's" },
		{ #{ x = 1, pass(1, nil, 1) }, 3, "a named field then a call's values" },
		{ #{ 1, pass() }, 1, "a call with no values" },
		{ tail(nil, nil), 3, "computed nils last" },
		{ tail(2, nil), 3, "a computed nil last" },
		{ values(table.unpack({ 1, nil, 3 })), 3, "table.unpack" },
		{ values(unpack({ nil, nil, 3 })), 3, "unpack" },
	}
	for _, case in lengths do
		assert(case[1] == case[2], `{case[3]}: got {case[1]}, want {case[2]}`)
	end
	local seen = 0
	for _ in ipairs({ 1, nil, 3 }) do seen += 1 end
	assert(seen == 1, "ipairs stops at the first nil")
	-- Hot constructors (compiled) measure the same.
	for round = 1, 300 do
		assert(count(round, nil, round) == 3 and #{ pass(nil, round) } == 2, round)
	end
end

-- unpack of short lists, also once the compiler has the calls, and of every other form.
do
	local lists = {}
	for n = 0, 9 do
		local t = {}
		for i = 1, n do
			t[i] = i * 10
		end
		lists[#lists + 1] = t
	end
	for round = 1, 300 do
		for n, t in lists do
			local count = select("#", table.unpack(t))
			assert(count == n - 1, `{count} values of {n - 1}`)
			assert(count == 0 or select(count, table.unpack(t)) == count * 10)
		end
	end
	local frozen = table.freeze({ 1, 2, 3 })
	local meta = setmetatable({ 1, 2 }, { __index = function() return "x" end, __len = function() return 5 end })
	assert(select("#", table.unpack(frozen)) == 3 and select("#", table.unpack(meta)) == 2)
	assert(select(2, table.unpack(meta)) == 2 and select("#", table.unpack({ 1, nil, 3 })) == 3)
	assert(select("#", table.unpack({ 1, 2, 3 }, 2)) == 2 and table.unpack({ 1, 2, 3 }, 3, 3) == 3)
	local ok, err = pcall(table.unpack, "x")
	assert(not ok and err == "invalid argument #1 to 'unpack' (table expected, got string)", err)
	ok, err = pcall(table.unpack)
	assert(not ok and err == "missing argument #1 to 'unpack' (table expected)", err)
	assert(table.unpack ~= unpack)
end
