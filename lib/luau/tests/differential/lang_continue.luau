for i = 1, 10 do
  if i % 2 == 0 then continue end
  if i > 7 then break end
  print(i)
end
local i = 0
while i < 5 do
  i += 1
  if i == 3 then continue end
  print("w", i)
end
local j = 0
repeat
  j += 1
  if j == 2 then continue end
  print("r", j)
until j >= 4
local continue = 5
print(continue)
