-- The puzzles block's module: `wire` takes an optional value, handed as a list of none or one.
local raw = ...
local Puzzles = {}
for name, fn in raw do
	Puzzles[name] = fn
end

function Puzzles.wire(part, input, action, value)
	return raw.wire(part, input, action, { value })
end

return Puzzles
