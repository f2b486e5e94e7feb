-- The emotes block's module: `play` takes its options in a table; `playing` answers nil when
-- nothing plays.
local raw = ...
local Emotes = {}
for name, fn in raw do
	Emotes[name] = fn
end

function Emotes.play(entity, id, opts)
	if opts == nil or opts == false then
		opts = {}
	elseif type(opts) ~= "table" then
		error("emotes.play: the options must be a table", 2)
	end
	return raw.play(entity, id, { opts.loop }, { opts.seconds })
end

function Emotes.playing(entity)
	local id = raw.playing(entity)
	if id == "" then
		return nil
	end
	return id
end

return Emotes
