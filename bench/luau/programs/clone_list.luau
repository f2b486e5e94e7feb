-- table.clone of a list of 100,000 positions, 10 times.
local list = table.create(100_000, 1)

return function(): number
	local sum = 0
	for i = 1, 10 do
		sum += #table.clone(list)
	end
	return sum
end
