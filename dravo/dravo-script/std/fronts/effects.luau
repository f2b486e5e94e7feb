-- The effects block's module: each function takes its optional values in one options table and
-- hands every option to the block as a list of none or one.
local raw = ...
local Effects = {}
for name, fn in raw do
	Effects[name] = fn
end

-- The options table of `fn` (an empty one for nil); raised at the caller of the front function.
local function options(fn, opts, what)
	if opts == nil then
		return {}
	end
	if type(opts) ~= "table" then
		error(`effects.{fn}: {what or ""}the options must be a table`, 3)
	end
	return opts
end

function Effects.tween(part, opts)
	local o = options("tween", opts)
	local to = o.to
	if to == nil then
		to = {}
	elseif type(to) ~= "table" then
		error("effects.tween: to: the options must be a table", 2)
	end
	return raw.tween(part, { to.position }, { to.yaw }, { to.rotation }, { o.seconds }, { o.ease }, { o.mode }, o.path or {})
end

function Effects.play(effect, position, opts)
	local o = options("play", opts)
	return raw.play(effect, position, { o.color }, { o.scale }, o.players or {})
end

function Effects.beam(from, to, opts)
	local o = options("beam", opts)
	return raw.beam(from, to, { o.color }, { o.seconds }, { o.width }, o.players or {})
end

function Effects.telegraph(position, opts)
	local o = options("telegraph", opts)
	return raw.telegraph(position, { o.radius }, { o.seconds }, { o.color })
end

function Effects.sound(name, opts)
	local o = options("sound", opts)
	return raw.sound(name, { o.position }, o.player, { o.volume })
end

function Effects.music(cue, opts)
	local o = options("music", opts)
	return raw.music(cue or "", o.player)
end

function Effects.shake(player, strength, seconds)
	return raw.shake(player, { strength }, { seconds })
end

function Effects.volume(kind, level, opts)
	local o = options("volume", opts)
	return raw.volume(kind, level, o.player)
end

return Effects
