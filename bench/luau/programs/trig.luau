-- Trigonometry: library calls in a tight loop.
return function(): number
	local sum = 0
	for i = 1, 500_000 do
		local x = i * 0.001
		sum += math.sin(x) * math.cos(x) + math.atan2(x, 1 + x) + math.sqrt(x) * math.abs(math.sin(x * 0.5))
	end
	return math.floor(sum)
end
