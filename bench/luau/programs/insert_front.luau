-- 200 table.insert(t, 1, v) into a list of 100,000 positions, each shifting the whole list.
local n = 100_000

return function(): number
	local t = table.create(n, 0)
	for i = 1, 200 do
		table.insert(t, 1, i)
	end
	return t[1] + t[200] + #t
end
