-- table.create of 1,000,000 positions filled with a value, 4 times, each table dropped.
local n = 1_000_000

return function(): number
	local sum = 0
	for i = 1, 4 do
		local t = table.create(n, i)
		sum += t[1] + t[n] + #t
	end
	return sum
end
