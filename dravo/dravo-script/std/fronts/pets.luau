-- The pets block's module: every raw member, plus `odds`, an egg's kinds with their chances.
local raw = ...
local Pets = {}
for name, fn in raw do
	Pets[name] = fn
end

function Pets.odds(egg)
	local chances = raw.chances(egg)
	local odds = {}
	for i, kind in ipairs(raw.kinds(egg)) do
		odds[i] = { kind = kind, chance = chances[i] or 0 }
	end
	return odds
end

return Pets
