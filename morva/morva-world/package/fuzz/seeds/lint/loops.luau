local total = 0
for i = 1, 10 do
    if i % 2 == 0 then continue end
    total += i
end
repeat total -= 1 until total < 0
local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
print(co(1), co(2), buffer and buffer.len(buffer.create(4)))
