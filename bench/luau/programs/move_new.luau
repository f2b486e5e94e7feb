-- table.move into a new table, as a copy is made: 8, 64, 256 and 1,000 positions from a table
-- of their size into `{}`, about 250,000 positions of each size.
local sources = {}
for _, n in {8, 64, 256, 1000} do
	sources[n] = table.create(n, 1)
end

return function(): number
	local sum = 0
	for n, source in sources do
		for _ = 1, 250_000 // n do
			local copy = table.move(source, 1, n, 1, {})
			sum += #copy
		end
	end
	return sum
end
