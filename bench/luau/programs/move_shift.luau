-- table.move shifting 999 positions inside one table of 1,000, up by one and back down,
-- 2,000 times.
local t = table.create(1000, 0)
for i = 1, 1000 do
	t[i] = i
end

return function(): number
	local sum = 0
	for _ = 1, 1000 do
		table.move(t, 1, 999, 2)
		table.move(t, 2, 1000, 1)
		sum += t[1]
	end
	return sum
end
