-- A dense table.move of 1,000,000 positions into a table of the same size (grown by stores,
-- so that its array part is LuaJIT's own), 4 times.
local n = 1_000_000
local source = table.create(n, 1)
local destination = {}
for i = 1, n do
	destination[i] = 0
end

return function(): number
	for i = 1, 4 do
		source[1] = i
		table.move(source, 1, n, 1, destination)
	end
	return destination[1] + #destination
end
