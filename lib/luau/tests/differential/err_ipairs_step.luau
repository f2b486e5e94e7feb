-- The iterator that ipairs hands out: its name (none) and its errors, which test the position
-- before the table, called in every way a script calls it.
local step = ipairs({})
print(debug.info(step, "n") == "", debug.info(step, "s"), debug.info(step, "a"))
print(pcall(step))
print(pcall(step, {}))
print(pcall(step, {}, "x"))
print(pcall(step, {}, 1.5))
print(pcall(step, { 10, 20 }, 1))
print(pcall(step, 5, 1))
print(pcall(step, "abc", 1))
print(pcall(step, nil, 1))
print(pcall(step, 5))
print(pcall(step, nil))
print(pcall(step, "x", "y"))
print(pcall(step, {}, "1"))
print(pcall(step, 5, "1"))
print(pcall(step, {}, {}))
print(pcall(function() step() end))
print(pcall(function()
	local t = {}
	t.x = step
	t.x()
end))
print(pcall(function() step(5, 1) end))
print(pcall(function()
	for i, v in step, 5, 1 do
	end
end))
print(pcall(function()
	for i, v in step, {} do
	end
end))
print(pcall(function()
	for i, v in ipairs(5) do
	end
end))
print(pcall(ipairs))
