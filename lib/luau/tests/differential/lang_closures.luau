local fs = {}
for i = 1, 3 do fs[i] = function() return i end end
print(fs[1](), fs[2](), fs[3]())
local function counter()
  local n = 0
  return function() n += 1 return n end
end
local c1, c2 = counter(), counter()
print(c1(), c1(), c2())
local x = 1
local function get() return x end
x = 2
print(get())
local w = {}
local k = 1
while k <= 3 do local j = k w[k] = function() return j end k += 1 end
print(w[1](), w[3]())
