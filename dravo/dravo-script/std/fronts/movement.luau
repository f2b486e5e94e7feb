-- The movement block's module: `apply` checks the keys of its effect and options tables
-- (with a hint for keys that belong elsewhere) and hands `to` as a list; `clear` takes an
-- optional key.
local raw = ...
local Movement = {}
for name, fn in raw do
	Movement[name] = fn
end

local EFFECT_KEYS = {
	speed = true,
	jump = true,
	gravity = true,
	friction = true,
	force = true,
	flow = true,
	bounce = true,
	freeze = true,
	push = true,
	to = true,
}
local OPTION_KEYS = { seconds = true, stack = true, key = true }
local HINTS = {
	launch = "use push = a Vector3: a one-off velocity, as a launch",
	swim = "swimming comes from a part: give a volume a MoveModifier with swim = true",
	climb = "climbing comes from a part: give it a MoveModifier with climb = true",
	target = "the player is the first argument",
	every = "a timed effect takes seconds in the options",
}

-- Raises, at the caller of `apply`, for the first key (in text order) that `allowed` lacks.
local function check_keys(what, given, allowed)
	if type(given) ~= "table" then
		error(`Movement.apply: the {what} must be a table`, 3)
	end
	local unknown = {}
	for key in given do
		if type(key) ~= "string" or not allowed[key] then
			table.insert(unknown, tostring(key))
		end
	end
	if #unknown == 0 then
		return
	end
	table.sort(unknown)
	local key = unknown[1]
	local message = `Movement.apply: {what} has no {key}`
	if HINTS[key] then
		message ..= "; " .. HINTS[key]
	end
	error(message, 3)
end

function Movement.apply(player, effect, opts)
	check_keys("effect", effect, EFFECT_KEYS)
	if opts == nil then
		opts = {}
	end
	check_keys("options", opts, OPTION_KEYS)
	local copy = table.clone(effect)
	if copy.to ~= nil then
		copy.to = { copy.to }
	end
	return raw.apply(player, copy, opts)
end

function Movement.clear(player, key)
	return raw.clear(player, key or "")
end

return Movement
