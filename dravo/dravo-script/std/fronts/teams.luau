-- The teams block's module: `split` takes a list of side tables and answers the dealt players
-- by team name (every listed side present); every other member is the raw one.
local raw = ...
local Teams = {}
for name, fn in raw do
	Teams[name] = fn
end

function Teams.split(players, sides)
	if type(players) ~= "table" then
		error("teams.split: players must be a list of players", 2)
	end
	if type(sides) ~= "table" then
		error("teams.split: sides must be a list of side tables", 2)
	end
	local teams, counts, per, mins, maxes, humans = {}, {}, {}, {}, {}, {}
	for i, side in ipairs(sides) do
		if type(side) ~= "table" or type(side.team) ~= "string" then
			error(`teams.split: side {i} needs a team`, 2)
		end
		teams[i] = side.team
		counts[i] = side.count or -1
		per[i] = side.per or -1
		mins[i] = side.min or -1
		maxes[i] = side.max or -1
		humans[i] = side.humans == true
	end
	local dealt = raw.split(players, teams, counts, per, mins, maxes, humans)
	local answer = {}
	for _, team in teams do
		answer[team] = {}
	end
	for i, player in ipairs(players) do
		local list = answer[dealt[i]]
		if list ~= nil then
			table.insert(list, player)
		end
	end
	return answer
end

return Teams
