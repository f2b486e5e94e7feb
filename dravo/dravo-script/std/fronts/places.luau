-- The places block's module: `visit` answers true, or false and the reason code; `bounds`
-- answers the two corners of an owner's place as { min, max }, or nil.
local raw = ...
local Places = {}
for name, fn in raw do
	Places[name] = fn
end

function Places.visit(visitor, owner)
	local reason = raw.visit(visitor, owner)
	if reason == "" then
		return true, nil
	end
	return false, reason
end

function Places.bounds(owner)
	local corners = raw.bounds(owner)
	if #corners < 2 then
		return nil
	end
	return { min = corners[1], max = corners[2] }
end

return Places
