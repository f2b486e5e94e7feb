-- 200 table.remove(t, 1) from a list of 100,000 positions, each shifting the whole list down.
local n = 100_000

return function(): number
	local t = table.create(n, 1)
	local sum = 0
	for i = 1, 200 do
		sum += table.remove(t, 1)
	end
	return sum + #t
end
