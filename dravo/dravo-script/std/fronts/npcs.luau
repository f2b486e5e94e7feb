-- The npcs block's module: its calls and events as they are, without the two navigation
-- requests that only other blocks make.
local raw = ...
local Npcs = {}
for name, fn in raw do
	if name ~= "find_npc_path" and name ~= "nearest_walkable_point" then
		Npcs[name] = fn
	end
end
return Npcs
