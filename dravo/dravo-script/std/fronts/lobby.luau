-- The lobby block's module: `setNext` takes an optional mode; the vote, balance and results
-- events hand their handlers one list of tables instead of parallel lists.
local raw = ...
local Lobby = {}
for name, fn in raw do
	Lobby[name] = fn
end

local function check_handler(event, fn)
	if type(fn) ~= "function" then
		error(`invalid argument #1 to 'on{event}' (function expected, got {typeof(fn)})`, 3)
	end
end

function Lobby.setNext(map, mode)
	return raw.setNext(map, { mode })
end

function Lobby.onVoteStarted(fn)
	check_handler("VoteStarted", fn)
	raw.onVoteStarted(function(maps, modes)
		local cards = {}
		for i = 1, math.max(#maps, #modes) do
			cards[i] = { map = maps[i] or "", mode = modes[i] or "" }
		end
		fn(cards)
	end)
end

function Lobby.onTeamsBalanced(fn)
	check_handler("TeamsBalanced", fn)
	raw.onTeamsBalanced(function(players, teams)
		local dealt = {}
		for i, player in ipairs(players) do
			dealt[i] = { player = player, team = teams[i] or "" }
		end
		fn(dealt)
	end)
end

function Lobby.onResults(fn)
	check_handler("Results", fn)
	raw.onResults(function(players, scores, kills)
		local standings = {}
		for i, player in ipairs(players) do
			standings[i] = { player = player, score = scores[i] or 0, kills = kills[i] or 0 }
		end
		fn(standings)
	end)
end

return Lobby
