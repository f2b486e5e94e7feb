-- table.clone of tables of every shape: array parts with holes and the key 0, hash parts with
-- removed keys and keys of every type, a metatable, a frozen source; each copy then changed
-- apart from its source, and both read again after a full collection.
local t = { 1, 2, nil, 4, x = 1, [0] = "z", [100] = 5 }
setmetatable(t, { __index = function() return "mt" end })
local c = table.clone(t)
print(c[1], c[2], c[3], c[4], c.x, c[0], c[100], c.missing, #c)

local h = {}
for i = 1, 5000 do
	h["k" .. i] = i
end
for i = 1, 5000, 3 do
	h["k" .. i] = nil
end
h[1.5] = "f"
h[true] = "t"
h[-3] = "n"
local key = {}
h[key] = "o"
local hc = table.clone(h)
local count, sum = 0, 0
for k, v in hc do
	count += 1
	if type(v) == "number" then sum += v end
end
print(count, sum, hc[1.5], hc[true], hc[-3], hc[key], hc.k1, hc.k2)
hc.new = 1
hc.k2 = nil
hc.k1 = 5
for i = 1, 100 do
	hc["z" .. i] = i
end
print(h.new, h.k2, h.k1, hc.z100, hc.k3, hc.k1)

local m = {}
for i = 1, 10 do
	m[i] = i
end
m.a = 1
m.b = 2
local mc = table.clone(m)
mc[11] = 11
print(#mc, #m, mc.a, mc.b, mc[10])

local e = table.clone({})
print(next(e))
local a = table.create(10, true)
a.y = 2
local ac = table.clone(a)
print(#ac, ac.y, ac[10])
local f = table.freeze({ 1, 2, 3 })
local fc = table.clone(f)
print(table.isfrozen(fc), fc[3])
local one = table.clone({ only = 1 })
one.two = 2
print(one.only, one.two)

collectgarbage()
print(hc.k3, hc[key], mc.b, c[0])
