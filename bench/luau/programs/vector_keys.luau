-- Vectors as table keys: distinct keys stored and taken out again, reads that miss, and reads
-- of a grid that is kept (equal vectors are one key).
return function(): number
	local n = 0
	local t = {}
	for i = 1, 200000 do
		local v = vector.create(i, i * 0.5, -i)
		t[v] = i
		t[v] = nil
	end
	local probe = { [vector.create(0, 1, 2)] = true }
	for i = 1, 200000 do
		if probe[vector.create(i, 1, 2)] ~= nil then
			n += 1
		end
	end
	local grid = {}
	for x = 1, 30 do
		for z = 1, 30 do
			grid[vector.create(x, 0, z)] = x * z
		end
	end
	for round = 1, 100 do
		for x = 1, 30 do
			for z = 1, 30 do
				n += grid[vector.create(x, 0, z)]
			end
		end
	end
	return n
end
