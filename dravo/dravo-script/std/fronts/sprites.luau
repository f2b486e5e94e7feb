-- The sprites block's module, built by hand: `set` writes `Sprite` fields (animations given
-- as texts or as a table by name), `play` and `flip` take friendly arguments, `onFinished`
-- listens for one entity or all, `check` is the block's own.
local raw = ...
local Sprites = {}

-- One animation's text: "<name> <frames>", then " @<fps>" and " once" when asked.
local function animation_text(name, animation)
	if type(animation) ~= "table" then
		return `{name} {animation}`
	end
	local frames = animation.frames
	if type(frames) == "table" then
		local parts = {}
		for i, frame in ipairs(frames) do
			parts[i] = tostring(frame)
		end
		frames = table.concat(parts, ",")
	end
	local text = `{name} {frames or ""}`
	if animation.fps ~= nil then
		text ..= ` @{animation.fps}`
	end
	if animation.looping == false then
		text ..= " once"
	end
	return text
end

-- The animations as the block's list of texts: listed texts first, then the named ones in
-- name order.
local function animation_texts(animations)
	if type(animations) ~= "table" then
		return animations
	end
	local texts = {}
	for _, text in ipairs(animations) do
		table.insert(texts, text)
	end
	local names = {}
	for name in animations do
		if type(name) == "string" then
			table.insert(names, name)
		end
	end
	table.sort(names)
	for _, name in names do
		table.insert(texts, animation_text(name, animations[name]))
	end
	return texts
end

function Sprites.set(entity, fields)
	if type(fields) ~= "table" then
		error("sprites.set: the fields must be a table", 2)
	end
	local copy = table.clone(fields)
	if copy.animations ~= nil then
		copy.animations = animation_texts(copy.animations)
	end
	if World.has(entity, "Sprite") then
		for field, value in copy do
			World.set(entity, "Sprite", field, value)
		end
	else
		World.add(entity, "Sprite", copy)
	end
end

function Sprites.play(entity, name, opts)
	if opts == nil then
		opts = {}
	elseif type(opts) ~= "table" then
		error("sprites.play: the options must be a table", 2)
	end
	return raw.play(entity, name, opts.once == true, opts.speed or 1)
end

function Sprites.flip(entity, x, y)
	return raw.flip(entity, x == true, y == true)
end

function Sprites.onFinished(entity, fn)
	if type(fn) ~= "function" then
		error(`invalid argument #2 to 'onFinished' (function expected, got {typeof(fn)})`, 2)
	end
	raw.onFinished(function(finished, animation)
		if entity == nil or finished == entity then
			fn(animation, finished)
		end
	end)
end

Sprites.check = raw.check

return Sprites
