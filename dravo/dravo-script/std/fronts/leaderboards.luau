-- The leaderboards block's module: the four queries take their period and count as optional
-- arguments before a callback, which gets the answered rows and the asker's own row.
local raw = ...
local Leaderboards = {}
for name, fn in raw do
	Leaderboards[name] = fn
end

-- The page's rows and the asker's own row (nil without one).
local function read_page(page)
	local data = page and World.get(page, "BoardPage")
	if data == nil then
		return {}, nil
	end
	local rows = {}
	for i, rank in ipairs(data.ranks) do
		rows[i] = {
			rank = rank,
			name = data.names[i] or "",
			value = data.values[i] or 0,
			text = data.texts[i] or "",
			me = i - 1 == data.mine,
		}
	end
	local mine = nil
	if data.my_rank > 0 then
		local who = data.player and World.get(data.player, "Player")
		mine = {
			rank = data.my_rank,
			name = who and who.name or "",
			value = data.my_value,
			text = data.my_text,
			me = true,
		}
	end
	return rows, mine
end

-- Splits `...` (up to `count` optional values, then the callback) into the optional values
-- and the block's answer function; raised at the caller of the front function.
local function query(fn, count, ...)
	local args = table.pack(...)
	local callback = nil
	local given = 0
	for i = 1, math.min(args.n, count + 1) do
		if type(args[i]) == "function" then
			callback = args[i]
			break
		end
		given = i
	end
	if callback == nil or args.n > given + 1 then
		error(`leaderboards.{fn}: the last argument is the callback, function(rows, mine)`, 3)
	end
	local answer = function(page)
		callback(read_page(page))
	end
	local values = {}
	for i = 1, count do
		values[i] = if i <= given then args[i] else nil
	end
	return values, answer
end

function Leaderboards.top(board, ...)
	local v, answer = query("top", 2, ...)
	return raw.top(board, v[1] or "all", v[2] or 10, answer)
end

function Leaderboards.topFor(player, board, ...)
	local v, answer = query("topFor", 2, ...)
	return raw.topFor(player, board, v[1] or "all", v[2] or 10, answer)
end

function Leaderboards.around(player, board, ...)
	local v, answer = query("around", 1, ...)
	return raw.around(player, board, v[1] or "all", answer)
end

function Leaderboards.friends(player, board, ...)
	local v, answer = query("friends", 1, ...)
	return raw.friends(player, board, v[1] or "all", answer)
end

function Leaderboards.open(player, board)
	return raw.open(player, board or "")
end

return Leaderboards
