-- Sieve of Eratosthenes: primes below 1,000,000.
local function sieve(limit: number): number
	local composite = table.create(limit, false)
	local count = 0
	for i = 2, limit do
		if not composite[i] then
			count += 1
			for j = i * i, limit, i do
				composite[j] = true
			end
		end
	end
	return count
end

return function(): number
	return sieve(1_000_000)
end
