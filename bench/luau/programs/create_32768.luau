-- table.create(32768, v) 200 times, each table dropped (an array part past the allocator's small
-- blocks).
local n = 32768

return function(): number
	local sum = 0
	for i = 1, 200 do
		local t = table.create(n, i)
		sum += t[n]
	end
	return sum
end
