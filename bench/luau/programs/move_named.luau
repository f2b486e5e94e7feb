-- table.move of 200,000 positions into a new table with a named key, and into a new table at
-- position 2, 5 times each.
local n = 200_000
local source = table.create(n, 1)

return function(): number
	local sum = 0
	for i = 1, 5 do
		sum += #table.move(source, 1, n, 1, { x = 1 })
		sum += table.move(source, 1, n, 2, {})[n + 1]
	end
	return sum
end
