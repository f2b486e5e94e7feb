-- Quicksort of 200,000 pseudo-random numbers, checked in order afterwards.
local function quicksort(a: { number }, lo: number, hi: number)
	while lo < hi do
		local pivot = a[(lo + hi) // 2]
		local i, j = lo, hi
		while i <= j do
			while a[i] < pivot do
				i += 1
			end
			while a[j] > pivot do
				j -= 1
			end
			if i <= j then
				a[i], a[j] = a[j], a[i]
				i += 1
				j -= 1
			end
		end
		if j - lo < hi - i then
			quicksort(a, lo, j)
			lo = i
		else
			quicksort(a, i, hi)
			hi = j
		end
	end
end

return function(): number
	local n = 200_000
	local a = table.create(n)
	local seed = 42
	for i = 1, n do
		seed = (seed * 1103515245 + 12345) % 2147483648
		a[i] = seed
	end
	quicksort(a, 1, n)
	for i = 2, n do
		assert(a[i - 1] <= a[i])
	end
	return a[1] + a[n]
end
