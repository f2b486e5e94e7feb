-- The physics_play block's module: `explode` takes its options in a table and `damagePart` an
-- optional source; the block gets each as a list of none or one.
local raw = ...
local PhysicsPlay = {}
for name, fn in raw do
	PhysicsPlay[name] = fn
end

function PhysicsPlay.explode(position, opts)
	if opts == nil then
		opts = {}
	elseif type(opts) ~= "table" then
		error("physics_play.explode: the options must be a table", 2)
	end
	return raw.explode(position, { opts.radius }, { opts.damage }, { opts.force }, { opts.source }, { opts.parts })
end

function PhysicsPlay.damagePart(part, amount, source)
	return raw.damagePart(part, amount, { source })
end

return PhysicsPlay
