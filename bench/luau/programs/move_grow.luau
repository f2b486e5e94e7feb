-- A dense table.move of 1,000,000 positions into `{}`, whose array part grows to hold them at
-- once, 4 times.
local n = 1_000_000
local source = table.create(n, 1)

return function(): number
	local sum = 0
	for i = 1, 4 do
		source[1] = i
		local copy = table.move(source, 1, n, 1, {})
		sum += copy[1] + #copy
	end
	return sum
end
