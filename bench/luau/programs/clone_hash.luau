-- table.clone of a table of 10,000 named keys, 10 times.
local hash = {}
for i = 1, 10_000 do
	hash["k" .. i] = i
end

return function(): number
	local sum = 0
	for i = 1, 10 do
		sum += table.clone(hash).k1
	end
	return sum
end
