-- Pattern functions over a 40 KB text: find and match with classes and captures, gmatch over
-- its words and gsub with a text, a table and a function as the replacement.
local function make_text(): string
	local parts = {}
	for i = 1, 4000 do
		parts[i] = "word" .. (i % 97) .. " " .. (i * 7) % 1000 .. ","
	end
	return table.concat(parts)
end

return function(): number
	local text = make_text()
	local n = 0
	for _ = 1, 4 do
		local at = 1
		while true do
			local s, e = string.find(text, "%d+,", at)
			if s == nil then
				break
			end
			n += e - s
			at = e + 1
		end
		for word, number in string.gmatch(text, "(%a+)(%d*)") do
			n += #word + #number
		end
		for i = 1, 2000 do
			local a, b = string.match(text, "(%a+)(%d+) (%d+)", i * 17)
			if a then
				n += #a + #b
			end
		end
		local replaced, count = string.gsub(text, "word", "w")
		n += #replaced + count
		local names = { word1 = "one", word2 = "two" }
		replaced, count = string.gsub(text, "%a+%d", names)
		n += #replaced + count
		replaced, count = string.gsub(text, "(%d)(%d)", function(a, b)
			return b
		end)
		n += #replaced + count
	end
	return n
end
