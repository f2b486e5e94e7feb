-- Matrix multiply of two 120 x 120 matrices.
local n = 120

local function matrix(seed: number): { { number } }
	local m = table.create(n)
	for i = 1, n do
		local row = table.create(n)
		for j = 1, n do
			row[j] = ((i * j + seed) % 17) / 7
		end
		m[i] = row
	end
	return m
end

local a, b = matrix(1), matrix(2)

return function(): number
	local c = table.create(n)
	for i = 1, n do
		local ai, ci = a[i], table.create(n, 0)
		for k = 1, n do
			local aik, bk = ai[k], b[k]
			for j = 1, n do
				ci[j] += aik * bk[j]
			end
		end
		c[i] = ci
	end
	return c[1][1] + c[n][n]
end
