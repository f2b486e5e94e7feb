for i = 1, 3 do print(i) end
for i = 3, 1, -1 do print(i) end
for i = 1, 2, 0.5 do print(i) end
for i = 1, 0 do print("never") end
for i = 1.0, 3 do print(i) end
print(pcall(function() for i = 1, "x" do end end))
print(pcall(function() for i = "1", 2 do print(i) end end))
local n = 0
for i = 1, 10, 3 do n += i end
print(n)
