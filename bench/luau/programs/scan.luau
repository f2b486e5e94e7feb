-- Text scanning with string.byte and string.sub: words and numbers of a 40 KB text, 20 times.
local function make_text(): string
	local parts = {}
	for i = 1, 4000 do
		parts[i] = "word" .. (i % 97) .. " " .. (i * 7) % 1000 .. ","
	end
	return table.concat(parts)
end

local function scan(text: string): number
	local n = 0
	local i = 1
	local len = #text
	while i <= len do
		local c = text:byte(i)
		if c >= 97 and c <= 122 then
			local j = i
			while j < len and text:byte(j + 1) >= 97 do
				j += 1
			end
			n += #text:sub(i, j)
			i = j + 1
		elseif c >= 48 and c <= 57 then
			local a, b = string.byte(text, i, i + 1)
			n += a + (b or 0)
			i += 1
		else
			n += #string.sub(text, i, i)
			i += 1
		end
	end
	return n
end

return function(): number
	local text = make_text()
	local n = 0
	for _ = 1, 20 do
		n += scan(text)
	end
	return n
end
