-- table.create(16384, v) 200 times, each table dropped (an array part past the allocator's small
-- blocks).
local n = 16384

return function(): number
	local sum = 0
	for i = 1, 200 do
		local t = table.create(n, i)
		sum += t[n]
	end
	return sum
end
