-- A first-in first-out queue of 64 entries kept in one table: each push at the end takes the
-- first entry off and shifts the rest down by table.move, 100,000 times.
local queue = {}
for i = 1, 64 do
	queue[i] = i
end

return function(): number
	local sum = 0
	for i = 1, 100_000 do
		local first = queue[1]
		table.move(queue, 2, 64, 1)
		queue[64] = first + i % 3
		sum += first
	end
	return sum
end
