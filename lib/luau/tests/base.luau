-- Base library: tostring, typeof, type, select, pcall, error and loadstring.

local function check(got: any, want: any, what: string)
	assert(got == want, `{what}: got {tostring(got)}, want {tostring(want)}`)
end

-- Numbers print in their shortest round-trip form.
local numbers: { { any } } = {
	{ 0.1, "0.1" },
	{ 1 / 3, "0.3333333333333333" },
	{ 100, "100" },
	{ 1e300, "1e+300" },
	{ 1e16, "10000000000000000" },
	{ 2 ^ 53, "9007199254740992" },
	{ -0.5, "-0.5" },
	{ 1e-7, "1e-07" },
	{ math.huge, "inf" },
	{ -math.huge, "-inf" },
}
for _, case in numbers do
	check(tostring(case[1]), case[2], "tostring")
end
check(`{1 / 3}`, "0.3333333333333333", "interpolation")
check("n=" .. 0.1 + 0.2, "n=0.30000000000000004", "concatenation")
check(string.format("%s", 1 / 3), "0.3333333333333333", "format %s")

check(typeof(nil), "nil", "typeof nil")
check(typeof(1), "number", "typeof number")
check(typeof({}), "table", "typeof table")
check(typeof(print), "function", "typeof function")
check(typeof(coroutine.create(print)), "thread", "typeof thread")
check(typeof(buffer.create(1)), "buffer", "typeof buffer")
check(type(buffer.create(1)), "buffer", "type buffer")
check(typeof(setmetatable({}, { __type = "Fake" })), "table", "__type only names userdata")

check(select("#", 1, nil, 3), 3, "select #")
check(select(-1, 1, 2, 3), 3, "select negative")

local ok, err = pcall(error, "plain", 0)
check(ok, false, "pcall status")
check(err, "plain", "error level 0")
local _, withpos = pcall(function()
	error("here")
end)
check(withpos, "base.luau:43: here", "error position")
local _, tbl = pcall(error, { code = 7 })
check(tbl.code, 7, "error with a table value")

local xok, handled = xpcall(function()
	local t = nil
	return t.x
end, function(m)
	return "handled: " .. m
end)
check(xok, false, "xpcall status")
check(handled, "handled: base.luau:51: attempt to index nil with 'x'", "xpcall handler sees Luau wording")

local chunk = loadstring("local a: number = 2 return a * 21")
check(chunk and chunk(), 42, "loadstring compiles Luau")
local bad, message = loadstring("return +", "snippet")
check(bad, nil, "loadstring of bad source")
assert(string.find(message, "[string \"snippet\"]:1:", 1, true) == 1, message)

-- Loaders of Lua text and bytecode are not there.
check(load, nil, "load")
check(dofile, nil, "dofile")
check(loadfile, nil, "loadfile")
check(string.dump, nil, "string.dump")

check(rawlen({ 1, 2, 3 }), 3, "rawlen")
check(rawequal("a", "a"), true, "rawequal")
check(tostring(setmetatable({}, { __tostring = function() return "obj" end })), "obj", "__tostring")
check(tonumber("0x10"), 16, "tonumber hex")
check(tonumber("  12  "), 12, "tonumber spaces")
check(tonumber("z", 36), 35, "tonumber base")

-- Every NaN prints as "nan", whatever its sign bit.
local nan = 0 / 0
check(tostring(nan), "nan", "tostring nan")
check(tostring(-nan), "nan", "tostring -nan")
check(nan .. "", "nan", "concatenation nan")
check(`{nan}`, "nan", "interpolation nan")
check(string.format("%s", nan), "nan", "format %s nan")

-- Userdata measure through their own __len, and fail at the script's line without one.
local measured = newproxy(true)
getmetatable(measured).__len = function() return 3 end
check(#measured, 3, "userdata __len")
local unmeasured = newproxy()
local ok_len, len_error = pcall(function()
	local n = #unmeasured
	return n
end)
check(ok_len, false, "userdata without __len")
check(string.match(len_error, "^base%.luau:%d+: attempt to get length of a userdata value$") ~= nil, true, len_error)

-- A proxy's metatable gives it no type name.
local proxy = newproxy(true)
getmetatable(proxy).__type = "Impostor"
assert(typeof(proxy) == "userdata" and type(proxy) == "userdata" and typeof(newproxy()) == "userdata")

-- A proxy's metatable takes every metamethod but __gc, which Luau never runs.
local finalized = false
local doomed = newproxy(true)
local doomed_meta = getmetatable(doomed)
doomed_meta.__gc = function()
	finalized = true
end
rawset(doomed_meta, "__gc", function()
	finalized = true
end)
doomed_meta.__index = function(_, key)
	return key .. "!"
end
check(doomed.hey, "hey!", "proxy __index")
check(type(doomed_meta.__gc), "function", "a stored __gc reads back")
check(getmetatable(doomed_meta), nil, "a proxy metatable has no metatable of its own")
doomed, doomed_meta = nil, nil
collectgarbage("collect")
collectgarbage("collect")
check(finalized, false, "__gc of a proxy")

-- Argument checks and their texts, with the caller's position where a script called.
local base_refusals: { { any } } = {
	{ { pcall }, "missing argument #1" },
	{ { xpcall, print }, "missing argument #2 to 'xpcall' (function expected)" },
	{ { xpcall, print, 1 }, "invalid argument #2 to 'xpcall' (function expected, got number)" },
	{ { newproxy, 1 }, "invalid argument #1 to 'newproxy' (nil or boolean expected, got number)" },
	{ { setmetatable, {}, 1 }, "invalid argument #2 to 'setmetatable' (nil or table expected, got number)" },
	{ { setmetatable, {} }, "missing argument #2 to 'setmetatable' (nil or table expected)" },
	{ { setmetatable, table.freeze({}), {} }, "attempt to modify a readonly table" },
	{ { setmetatable, setmetatable({}, { __metatable = false }), {} }, "cannot change a protected metatable" },
	{ { setmetatable, 1, {} }, "invalid argument #1 to 'setmetatable' (table expected, got number)" },
	{ { assert, false, {} }, "invalid argument #2 to 'assert' (string expected, got table)" },
}
for i, case in base_refusals do
	local ok, err = pcall(table.unpack(case[1]))
	assert(not ok and err == case[2], `base {i}: {err}`)
end
assert(pcall(pcall, nil) == true and select(2, pcall(pcall, nil)) == false)
-- pairs and ipairs give the same walk for plain tables and tables with a metatable (whose
-- __index they pass by), and refuse what is no table.
for _, shape in { "plain", "metatable" } do
	local t = { 10, 20, 30, x = "a" }
	if shape == "metatable" then
		setmetatable(t, { __index = function() return 99 end })
	end
	local seen, count = 0, 0
	for k, v in pairs(t) do
		count += 1
		seen += if type(v) == "number" then v else 0
	end
	assert(count == 4 and seen == 60, shape)
	local walked = {}
	for i, v in ipairs(t) do
		walked[i] = v
	end
	assert(#walked == 3 and walked[3] == 30, shape)
	local _, s, c = pairs(t)
	assert(s == t and c == nil, shape)
end
for _, name in { "pairs", "ipairs" } do
	local f = if name == "pairs" then pairs else ipairs
	local ok, err = pcall(f, nil)
	assert(not ok and err == `invalid argument #1 to '{name}' (table expected, got nil)`, err)
	ok, err = pcall(f)
	assert(not ok and err == `missing argument #1 to '{name}' (table expected)`, err)
end
local ok_pairs, pairs_error = pcall(function()
	for _ in pairs(5) do
	end
end)
assert(not ok_pairs and string.find(pairs_error, "^base.luau:%d+: invalid argument #1 to 'pairs'"), pairs_error)

-- setmetatable gives back its table, and replaces or removes a metatable that is not protected.
local class = { __index = { kind = "class" } }
local object = {}
assert(setmetatable(object, class) == object and object.kind == "class")
assert(setmetatable(object, { __index = { kind = "other" } }) == object and object.kind == "other")
assert(setmetatable(object, nil) == object and getmetatable(object) == nil and object.kind == nil)
local ok_meta, meta_error = pcall(function()
	setmetatable({}, 1)
end)
assert(not ok_meta and string.find(meta_error, "^base.luau:%d+: invalid argument #2 to 'setmetatable'"), meta_error)
-- A hot loop that sets metatables keeps every refusal once compiled: a table that has one, a
-- frozen one, a protected one, a missing argument; each call gives exactly its table.
local targets = {}
for i = 1, 400 do
	targets[i] = {}
end
targets[397] = setmetatable({}, { __metatable = "locked" })
targets[398] = table.freeze({})
targets[399] = setmetatable({}, class)
local refusals = {}
for i = 1, 400 do
	local ok, result = pcall(setmetatable, targets[i], if i == 400 then nil else class)
	if not ok then
		table.insert(refusals, i .. " " .. result)
	else
		assert(result == targets[i] and getmetatable(result) == (if i == 400 then nil else class))
		assert(select("#", setmetatable(targets[i], class)) == 1)
	end
end
assert(#refusals == 2, table.concat(refusals, "; "))
assert(refusals[1] == "397 cannot change a protected metatable", refusals[1])
assert(refusals[2] == "398 attempt to modify a readonly table", refusals[2])
local ok_one, one_error = pcall(function()
	for i = 1, 300 do
		setmetatable(targets[i], class)
	end
	setmetatable(targets[1])
end)
assert(not ok_one and string.find(one_error, "missing argument #2 to 'setmetatable'", 1, true), one_error)
local ok_assert, assert_error = pcall(function()
	assert(false, 5)
end)
assert(not ok_assert and string.find(assert_error, "^base.luau:%d+: 5$"), assert_error)
assert(select("#", assert(1, 2, 3)) == 3)

-- __len must give a number.
for _, result in { "x", "5", false } do
	local ok, err = pcall(function()
		return #setmetatable({}, { __len = function() return result end })
	end)
	assert(not ok and string.find(err, "'__len' must return a number", 1, true), err)
end

-- A table or userdata compared with itself asks its __eq.
local asked = 0
local self_unequal = setmetatable({}, { __eq = function() asked += 1 return false end })
assert(self_unequal ~= self_unequal and not (self_unequal == self_unequal) and asked == 2)
assert(rawequal(self_unequal, self_unequal))
local proxy = newproxy(true)
getmetatable(proxy).__eq = function() return nil end
assert(proxy ~= proxy)
local plain = {}
assert(plain == plain and not (plain ~= plain))

-- tonumber reads as Luau reads: no binary prefix, up to a zero byte, other bases unsigned.
assert(tonumber("0b101") == nil and tonumber("0x10") == 16 and tonumber("5\0x") == 5 and tonumber(" 1e2 ") == 100)
assert(tonumber("-ff", 16) == 2 ^ 64 - 255 and tonumber("zz", 36) == 1295 and tonumber("1.5", 16) == nil)
assert(select(2, pcall(tonumber, "1", 1)) == "invalid argument #2 to 'tonumber' (base out of range)")
assert(tonumber({}) == nil)

-- collectgarbage as the command line offers it: a full collection, or whole kilobytes held.
check(collectgarbage(), nil, "collectgarbage() collects")
local kilobytes = collectgarbage("count")
assert(kilobytes > 0 and kilobytes == math.floor(kilobytes), tostring(kilobytes))
for _, option in { "stop", "step", "bogus" } do
	local ok, err = pcall(collectgarbage, option)
	check(err, "collectgarbage must be called with 'count' or 'collect'", `collectgarbage("{option}")`)
	check(ok, false, option)
end

-- Luau's library and texts, not LuaJIT's.
do
	local number_text = setmetatable({}, { __tostring = function() return 1.5 end })
	local no_text = setmetatable({}, { __tostring = function() return {} end })
	local library: { { any } } = {
		{ _VERSION, "Luau", "_VERSION" },
		{ table.new, nil, "table.new is LuaJIT's" },
		{ tostring(number_text), "1.5", "a __tostring number is its text" },
		{ `{number_text}`, "1.5", "in interpolation" },
		{ select(2, pcall(tostring, no_text)), "'__tostring' must return a string", "a __tostring table" },
	}
	for _, case in library do
		check(case[1], case[2], case[3])
	end
	local ok = pcall(print, number_text)
	check(ok, true, "print takes a __tostring number")
end
