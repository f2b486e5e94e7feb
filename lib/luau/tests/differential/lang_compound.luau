local a = 10
a += 5 print(a)
a -= 3 print(a)
a *= 2 print(a)
a /= 4 print(a)
a //= 2 print(a)
a %= 2 print(a)
a ^= 3 print(a)
local s = "x"
s ..= "y" print(s)
local t = {n = 1}
t.n += 1 print(t.n)
t["n"] *= 10 print(t.n)
