-- The tutorial block's module: `current` answers with the tutorial's id and its step, or nil
-- and 0 when the player follows none.
local raw = ...
local Tutorial = {}
for name, fn in raw do
	Tutorial[name] = fn
end

function Tutorial.current(player)
	local id = raw.current(player)
	if id == "" then
		return nil, 0
	end
	return id, raw.step(player)
end

return Tutorial
