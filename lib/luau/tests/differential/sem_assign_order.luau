-- Several targets: the values first, then the stores left to right.
local t = {}
t[1], t[1] = "first", "second"
print(t[1])
local a
a, a = 1, 2
print(a)
g1, g1 = "x", "y"
print(g1)

local log = {}
local function note(...) table.insert(log, table.concat({...}, "=")) end
local p = setmetatable({}, {__newindex = function(_, k, v) note(k, v) end})
p.a, p.b, p.c = 1, 2, 3
print(table.concat(log, " "))

-- A target that raises: the stores before it stay, those after it are not made.
local q = setmetatable({}, {__newindex = function(self, k, v)
  if k == "b" then error("no b", 0) end
  rawset(self, k, v)
end})
local x = "old"
print(pcall(function() q.a, q.b, q.c, x = 1, 2, 3, "new" end))
print(rawget(q, "a"), rawget(q, "c"), x)
local up = "old"
local function set_up() q.a, up, q.b = 10, "new", 20 end
print(pcall(set_up), q.a, up)

-- Order of evaluation: the targets' objects and keys, then the values.
log = {}
local function f(n) note(n) return n end
local u = {}
local function obj(n) note(n) return u end
obj("o1")[f("k1")], obj("o2").x, g2 = f("v1"), f("v2"), f("v3")
print(table.concat(log, " "), u.k1, u.x, g2)

-- Keys and objects that the values change are read before them.
local i = 1
local arr = {}
i, arr[i] = 2, "v"
print(arr[1], arr[2], i)
local t1, t2 = {}, {}
local tt = t1
tt, tt.k = t2, "v"
print(t1.k, t2.k, tt == t2)
local box = {n = 1}
local function bump() box.n += 1 return "b" end
local dst = {}
dst[box.n], dst.z = bump(), bump()
print(dst[1], dst[2], dst.z, box.n)

-- A local target is written as soon as its value is made: a later value's call sees it.
local seen = 0
local function peek() return seen end
local got
seen, got = 5, peek()
print(seen, got)
local m, n = 1, 2
m, n = n, m
print(m, n)

-- More or fewer values than targets.
log = {}
u.a, u.b = f(1), f(2), f(3)
print(table.concat(log, " "), u.a, u.b)
local function two() return "p", "q" end
u.a, u.b, u.c = two()
print(u.a, u.b, u.c)
u.a, u.b, u.c = 1
print(u.a, u.b, u.c)
local function many(...)
  local r = {}
  r.x, r.y, r.z = ...
  return r.x, r.y, r.z
end
print(many(7, 8, 9, 10))
u.a, u.b = if u.c then "yes" else "no", if u.a then "set" else "unset"
print(u.a, u.b)

-- Vector keys and a nan key among the targets.
local v = vector.create(1, 2, 3)
local vt = {}
vt[v], vt[vector.create(1, 2, 3)] = "one", "two"
print(vt[v])
local nan = 0 / 0
local r = {}
print(pcall(function() r.a, r[nan], r.c = 1, 2, 3 end))
print(r.a, r.c)
