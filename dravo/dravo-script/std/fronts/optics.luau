-- The optics block's module: `trace` takes its options in a table (`ignore` one entity or a
-- list); `path` answers a source's beam or nil.
local raw = ...
local Optics = {}
for name, fn in raw do
	Optics[name] = fn
end

function Optics.trace(origin, direction, opts)
	if opts == nil then
		return raw.trace(origin, direction, {})
	end
	if type(opts) ~= "table" then
		error("optics.trace: the options must be a table", 2)
	end
	local ignore = opts.ignore
	if ignore ~= nil and type(ignore) ~= "table" then
		ignore = { ignore }
	end
	return raw.trace(origin, direction, {
		{ maxDistance = opts.maxDistance, bounces = opts.bounces, ignore = ignore, players = opts.players },
	})
end

function Optics.path(source)
	return raw.path(source)[1]
end

return Optics
