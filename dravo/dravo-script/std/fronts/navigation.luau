-- The navigation block's module: markers take their look in a spec table and a waypoint goes
-- to an entity or a position.
local raw = ...
local Navigation = {}
for name, fn in raw do
	Navigation[name] = fn
end

local function spec_of(fn, spec)
	if spec == nil then
		return {}
	end
	if type(spec) ~= "table" then
		error(`navigation.{fn}: the spec must be a table`, 3)
	end
	return spec
end

function Navigation.mark(entity, spec)
	local s = spec_of("mark", spec)
	return raw.mark(entity, s.icon or "", { s.color }, s.label or "", s.kind or "poi", s.team or "")
end

function Navigation.markFor(player, entity, spec)
	local s = spec_of("markFor", spec)
	return raw.markFor(player, entity, s.icon or "", { s.color }, s.label or "", s.kind or "poi")
end

function Navigation.waypoint(player, where, label, icon)
	if typeof(where) == "Vector3" then
		return raw.waypoint(player, {}, { where }, label or "", icon or "")
	end
	return raw.waypoint(player, { where }, {}, label or "", icon or "")
end

return Navigation
