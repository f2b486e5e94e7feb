-- Deep nesting: each kind compiles and gives its value 199 and 200 levels deep (and deeper where
-- Luau goes deeper), and past Luau's own bound the compile error is Luau's text.
local R = string.rep
local too_deep = "Exceeded allowed recursion depth; simplify your expression to make the code compile"
local too_deep_block = "Exceeded allowed recursion depth; simplify your block to make the code compile"

local function run(source)
	local chunk, message = loadstring(source)
	if not chunk then
		return false, message
	end
	return pcall(chunk)
end

-- make(n) is a chunk nested n deep that returns `value`; `fails` are depths whose compile error
-- ends in the given text.
local kinds = {
	{
		name = "parentheses",
		make = function(n)
			return "return " .. R("(", n) .. "7" .. R(")", n)
		end,
		value = 7,
		deepest = 998,
		fails = { [999] = too_deep },
	},
	{
		name = "calls of a local function",
		make = function(n)
			return "local function f(x) return x + 1 end return " .. R("f(", n) .. "0" .. R(")", n)
		end,
		value = function(n)
			return n
		end,
		fails = { [1000] = too_deep },
	},
	{
		name = "calls of a global function",
		make = function(n)
			return "function inc(x) return x + 1 end return " .. R("inc(", n) .. "0" .. R(")", n)
		end,
		value = function(n)
			return n
		end,
	},
	{
		name = "library calls",
		make = function(n)
			return "return " .. R("math.abs(", n) .. "-3" .. R(")", n)
		end,
		value = 3,
	},
	{
		name = "method calls",
		make = function(n)
			return "local o = {} function o:m(x) return x + 1 end return " .. R("o:m(", n) .. "0" .. R(")", n)
		end,
		value = function(n)
			return n
		end,
	},
	{
		name = "tables",
		make = function(n)
			return "local t = " .. R("{", n) .. "'leaf'" .. R("}", n) .. " for _ = 1, " .. n .. " do t = t[1] end return t"
		end,
		value = "leaf",
		fails = { [1000] = too_deep },
	},
	{
		name = "tables with fields",
		make = function(n)
			return "local t = " .. R("{x = 1, ", n) .. "'leaf'" .. R("}", n)
				.. " local d = 0 while type(t) == 'table' do d += t.x t = t[1] end return d"
		end,
		value = function(n)
			return n
		end,
	},
	{
		name = "do blocks",
		make = function(n)
			return "local v = 0 " .. R("do v += 1 ", n) .. R("end ", n) .. "return v"
		end,
		value = function(n)
			return n
		end,
		deepest = 998,
		fails = { [999] = too_deep },
	},
	{
		name = "empty do blocks",
		make = function(n)
			return R("do ", n) .. R("end ", n) .. "return 5"
		end,
		value = 5,
		deepest = 1000,
		fails = { [1001] = too_deep_block },
	},
	{
		-- Written with gotos past LuaJIT's bound where their bodies declare no locals; LuaJIT
		-- takes about 200 pending gotos besides its 200 levels.
		name = "if blocks",
		depths = { 199, 200, 380 },
		make = function(n)
			local s = "local x = 5 local v = 0 "
			for i = 1, n do
				s ..= "if x >= " .. i % 7 .. " then v += 1 "
			end
			s ..= "v += 1000 "
			for i = n, 1, -1 do
				s ..= "elseif x == -" .. i .. " then v -= " .. i .. " else v -= 1 end "
			end
			return s .. "return v"
		end,
		value = function(n)
			-- Conditions that fail (i % 7 > 5) take their else and skip everything inside.
			local v = 0
			for i = 1, n do
				if 5 >= i % 7 then
					v += 1
				else
					return v - 1
				end
			end
			return v + 1000
		end,
	},
	{
		name = "while loops",
		depths = { 199, 200, 500 },
		make = function(n)
			local s = "local k, c = {}, 0 "
			for i = 1, n do
				s ..= "k[" .. i .. "] = 0 while k[" .. i .. "] < " .. (if i > n - 2 then 2 else 1) .. " do k[" .. i .. "] += 1 "
			end
			s ..= "c += 1 " .. R("end ", n)
			return s .. "return c"
		end,
		value = 4,
	},
	{
		name = "repeat loops",
		depths = { 199, 200, 500 },
		make = function(n)
			return "local c = 0 " .. R("repeat ", n) .. "c += 1 " .. R("until true ", n) .. "return c"
		end,
		value = 1,
	},
	{
		name = "grouped arithmetic",
		make = function(n)
			return "local a = 0 return " .. R("(", n) .. "a" .. R(" + 1)", n)
		end,
		value = function(n)
			return n
		end,
		deepest = 997,
		fails = { [998] = too_deep },
	},
	{
		name = "exponents",
		make = function(n)
			return "local a = 1 return " .. R("a ^ ", n) .. "2"
		end,
		value = 1,
		deepest = 998,
		fails = { [999] = too_deep },
	},
	{
		name = "unary minus",
		make = function(n)
			return "local a = 1 return " .. R("- ", n) .. "a"
		end,
		value = function(n)
			return if n % 2 == 0 then 1 else -1
		end,
		deepest = 998,
		fails = { [999] = too_deep },
	},
	{
		name = "indexing",
		make = function(n)
			return "local t = {1} return " .. R("t[", n) .. "1" .. R("]", n)
		end,
		value = 1,
	},
	{
		-- Every function body is one of LuaJIT's 200 syntax levels, and the loaded chunk
		-- starts three down: 195 is the deepest LuaJIT takes.
		name = "local functions",
		depths = { 195 },
		make = function(n)
			local s = ""
			for i = 1, n do
				s ..= "local function f" .. i .. "() "
			end
			s ..= "return 'in' "
			for i = n, 2, -1 do
				s ..= "end return f" .. i .. "() "
			end
			return s .. "end return f1()"
		end,
		value = "in",
		fails = { [196] = "chunk has too many syntax levels" },
	},
	{
		name = "function expressions",
		depths = { 195 },
		make = function(n)
			return "local f = " .. R("function() return ", n) .. "'in'" .. R(" end", n)
				.. " for _ = 1, " .. n .. " do f = f() end return f"
		end,
		value = "in",
		fails = { [196] = "chunk has too many syntax levels" },
	},
}

for _, kind in kinds do
	local depths = kind.depths or { 199, 200 }
	if kind.deepest then
		table.insert(depths, kind.deepest)
	end
	for _, n in depths do
		local ok, result = run(kind.make(n))
		local expected = if type(kind.value) == "function" then kind.value(n) else kind.value
		assert(ok and result == expected, `{kind.name}, {n} deep: {result}`)
	end
	for n, text in kind.fails or {} do
		local ok, message = run(kind.make(n))
		assert(not ok and string.sub(message, -#text) == text, `{kind.name}, {n} deep: {message}`)
	end
end

-- Parts computed ahead of their statement keep Luau's order of evaluation, every value of a
-- call in last place, and what runs only sometimes.
local N = 230
local log = {}
local function note(x)
	table.insert(log, x)
	return x
end
local function add(a, b)
	return a + b
end
local function chain(n)
	local s = "local add, note = ... return "
	for i = 1, n do
		s ..= "add(note(" .. i .. "), "
	end
	return s .. "note(0)" .. R(")", n)
end
local ok, sum = pcall(loadstring(chain(N)) :: any, add, note)
assert(ok and sum == N * (N + 1) / 2, sum)
assert(#log == N + 1 and log[1] == 1 and log[N] == N and log[N + 1] == 0, `order {log[1]} {log[N]} {log[N + 1]}`)

local through = loadstring(
	"local function pass(...) return ... end local function three() return 1, nil, 3 end "
		.. "return select('#', " .. R("pass(", N) .. "three()" .. R(")", N) .. "), "
		.. R("pass(", N) .. "three()" .. R(")", N)
) :: any
local count, a, b, c = through()
assert(count == 3 and a == 1 and b == nil and c == 3, `values {count} {a} {b} {c}`)

local varargs = loadstring("local function pass(...) return ... end return " .. R("pass(", N) .. "..." .. R(")", N)) :: any
assert(select("#", varargs(1, nil, 3, nil)) == 4 and select(3, varargs(1, nil, 3, nil)) == 3)

-- A callee read before the arguments that replace it: the old one is called.
local swapped = loadstring(
	"function step(x) return x + 1 end "
		.. "function swap(x) step = function(y) return y * 10 end return x end "
		.. "return " .. R("step(", N) .. "swap(0)" .. R(")", N) .. ", step(1)"
) :: any
local first, later = swapped()
assert(first == N and later == 10, `{first} {later}`)
-- Method calls deep on the path: objects that are no locals, their methods and the arguments
-- before the deep one keep their order.
local methods = loadstring(
	"local log = {} local o = {n = 0} function o:step(x, y) self.n += 1 return x + y end "
		.. "local box = {o} local function note(x) table.insert(log, x) return x end "
		.. "return " .. R("box[note(1)]:step(note(2), ", N) .. "0" .. R(")", N) .. ", o.n, #log, log[1], log[2], log[" .. 2 * N .. "]"
) :: any
local stepped, steps, noted, l1, l2, last = methods()
assert(stepped == 2 * N and steps == N and noted == 2 * N and l1 == 1 and l2 == 2 and last == 2,
	`{stepped} {steps} {noted} {l1} {l2} {last}`)

-- The deep operand of `and`/`or` and of an if-expression runs only when chosen.
local calls = 0
local branches = loadstring(
	"local counted = ... local function f(x) counted() return x end "
		.. "local t = false and " .. R("f(", N) .. "1" .. R(")", N) .. " "
		.. "local u = nil or " .. R("f(", N) .. "2" .. R(")", N) .. " "
		.. "local v = if u == 2 then 'no' else " .. R("f(", N) .. "3" .. R(")", N) .. " "
		.. "return t, u, v"
) :: any
local t, u, v = branches(function()
	calls += 1
end)
assert(t == false and u == 2 and v == "no" and calls == N, `{t} {u} {v} {calls}`)

-- Deep targets, values, loop ranges and conditions.
local statements = loadstring(
	"local function f(x) return x end local t = {} "
		.. "t[" .. R("f(", N) .. "'k'" .. R(")", N) .. "] = " .. R("f(", N) .. "4" .. R(")", N) .. " "
		.. "local s = 0 for i = " .. R("f(", N) .. "1" .. R(")", N) .. ", " .. R("f(", N) .. "3" .. R(")", N) .. " do s += i end "
		.. "local n = 0 for _, x in " .. R("f(", N) .. "{5, 6}" .. R(")", N) .. " do n += x end "
		.. "if " .. R("f(", N) .. "true" .. R(")", N) .. " then n += 100 end "
		.. "s += " .. R("f(", N) .. "10" .. R(")", N) .. " "
		.. "return t.k, s, n"
) :: any
local k, s, n = statements()
assert(k == 4 and s == 16 and n == 111, `{k} {s} {n}`)

-- continue, break, return and deep expressions inside ifs and loops nested past LuaJIT's bound.
local jumps = loadstring(
	"local out = {} for i = 1, 5 do " .. R("if true then ", 250)
		.. "if i == 2 then continue end if i == 4 then break end table.insert(out, i)" .. R(" end", 250)
		.. " end local function f(x) " .. R("if x then ", 250) .. "return 'deep'" .. R(" end", 250)
		.. " return 'shallow' end local function g(x) return x end local n = 0 " .. R("if true then ", 250)
		.. "n = " .. R("g(", N) .. "7" .. R(")", N) .. R(" end", 250)
		.. " return table.concat(out, ','), f(true), f(false), n"
) :: any
local joined, deep, shallow, seven = jumps()
assert(joined == "1,3" and deep == "deep" and shallow == "shallow" and seven == 7, `{joined} {deep} {shallow} {seven}`)
local loop_jumps = loadstring(
	"local out = {} local i = 0 " .. R("repeat ", 220)
		.. "i += 1 if i == 2 then continue end if i > 4 then break end table.insert(out, i) until i > 6 "
		.. R("until true ", 219) .. "local j = 0 " .. R("while true do ", 220)
		.. "j += 1 if j == 2 then continue end if j > 4 then break end table.insert(out, j) end "
		.. R("break end ", 219) .. "return table.concat(out, ',')"
) :: any
assert(loop_jumps() == "1,3,4,1,3,4", loop_jumps())

-- An error deep inside still names its line and operands.
local fails, message = pcall(loadstring("local function f(x) return x end\nreturn " .. R("f(", N) .. "nil + 1" .. R(")", N), "deep") :: any)
assert(not fails and string.find(message, 'deep"]:2: attempt to perform arithmetic (add) on nil and number', 1, true), message)
