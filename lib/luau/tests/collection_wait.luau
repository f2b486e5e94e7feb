-- Loops that wait for the collector to clear a weak table's value, making garbage (texts) as
-- they go: each must end within a bound of rounds, compiled or not. A compiled loop keeps no
-- value its condition read where the collector, stepped from that loop, would mark it.

local most_rounds = 400000

local function weak_one()
	return setmetatable({ {} }, { __mode = "v" })
end

-- The condition reads the weak value itself.
do
	local held = weak_one()
	local rounds = 0
	while held[1] do
		local garbage = rounds .. "." .. rounds
		rounds += 1
		assert(rounds < most_rounds, "while: no collection cleared the value")
	end
end

-- The same with a continue in the body.
do
	local held = weak_one()
	local rounds = 0
	while held[1] ~= nil do
		rounds += 1
		assert(rounds < most_rounds, "while with continue: no collection cleared the value")
		if rounds % 2 == 0 then
			continue
		end
		local garbage = rounds .. ":" .. rounds
	end
end

-- A repeat loop whose condition reads it.
do
	local held = weak_one()
	local rounds = 0
	repeat
		local garbage = rounds .. "/" .. rounds
		rounds += 1
		assert(rounds < most_rounds, "repeat: no collection cleared the value")
	until held[1] == nil
end

return "ok"
