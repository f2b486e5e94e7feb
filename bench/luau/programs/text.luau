-- Number text (tostring, interpolation, concatenation) and table.insert, 200,000 times each.
return function(): number
	local n = 0
	local t = {}
	for i = 1, 200_000 do
		local x = (i % 1000) * 0.25
		n += #tostring(x) + #`{x}` + #("v" .. x)
		table.insert(t, x)
		if #t == 1000 then
			t = {}
		end
	end
	return n
end
