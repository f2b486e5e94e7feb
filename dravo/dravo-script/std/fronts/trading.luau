-- The trading block's module: `ready` and `confirm` take an optional version, `allowed`
-- answers true, or false and the reason code, and the completed and gifted events hand their
-- handlers `{ kind, id, count }` entries.
local raw = ...
local Trading = {}
for name, fn in raw do
	Trading[name] = fn
end

local function check_handler(event, fn)
	if type(fn) ~= "function" then
		error(`invalid argument #1 to 'on{event}' (function expected, got {typeof(fn)})`, 3)
	end
end

local function entries(kinds, ids, counts)
	local list = {}
	for i = 1, #kinds do
		list[i] = { kind = kinds[i] or "", id = ids[i] or "", count = counts[i] or 0 }
	end
	return list
end

function Trading.ready(player, on, version)
	return raw.ready(player, on ~= false, { version })
end

function Trading.confirm(player, version)
	return raw.confirm(player, { version })
end

function Trading.allowed(player)
	local reason = raw.allowed(player)
	if reason == "" then
		return true, nil
	end
	return false, reason
end

function Trading.onCompleted(fn)
	check_handler("Completed", fn)
	raw.onCompleted(function(a, b, kinds_a, ids_a, counts_a, kinds_b, ids_b, counts_b)
		fn(a, b, entries(kinds_a, ids_a, counts_a), entries(kinds_b, ids_b, counts_b))
	end)
end

function Trading.onGifted(fn)
	check_handler("Gifted", fn)
	raw.onGifted(function(from, to, kind, id, count)
		fn(from, to, { kind = kind, id = id, count = count })
	end)
end

return Trading
