-- The lobby block's engine UI: the map vote as a choice menu that follows the live counts, and
-- the results list. The block decides every word.
local Lobby = require("@blocks/lobby")
if not Lobby.ui() or pcall(Players.localPlayer) then
	return
end

local votes = {}
local results = {}

-- Whether `player` is still in the game: a player may leave between an event and its handler,
-- or while their vote is open, and every call that names a gone player raises.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

local function cardsFor(player)
	local cards = {}
	local i = 1
	while true do
		local card = Lobby.card(player, i)
		if #card == 0 then
			break
		end
		table.insert(cards, { id = card[1], title = card[2] or "", description = card[3] or "", icon = card[4] or "" })
		i += 1
	end
	return cards
end

local function show(player, open)
	if not present(player) then
		return
	end
	local cards = cardsFor(player)
	local menu = votes[player.id]
	if #cards == 0 then
		if menu then
			votes[player.id] = nil
			Ui.close(player, menu)
		end
		return
	end
	if menu then
		if Ui.update(player, menu, { cards = cards }) then
			return
		end
		votes[player.id] = nil
	end
	if not open then
		return
	end
	menu = Ui.open(player, { kind = "choice", title = Lobby.voteTitle(), cards = cards })
	votes[player.id] = menu
	menu.onPick:Connect(function(who, id)
		if present(who) then
			Lobby.pick(who, id)
		end
	end)
	menu.onClose:Connect(function(who)
		if votes[who.id] == menu then
			votes[who.id] = nil
		end
	end)
end

local function showAll(open)
	for _, player in Players.all() do
		show(player, open)
	end
end

Lobby.onVoteStarted(function()
	showAll(true)
end)
Lobby.onVoted(function()
	showAll(false)
end)
Lobby.onMapChosen(function()
	showAll(false)
end)
Lobby.onVoteCancelled(function()
	showAll(false)
end)
Lobby.onSatOut(function(player, out)
	showAll(false)
	show(player, not out)
end)
Players.onJoined(function(player)
	show(player, true)
end)

Lobby.onResults(function()
	local rows = {}
	local i = 1
	while true do
		local row = Lobby.resultsRow(i)
		if #row == 0 then
			break
		end
		local cells = {}
		for k = 2, #row do
			table.insert(cells, row[k])
		end
		table.insert(rows, { id = `r{i}`, icon = row[1], cells = cells, pickable = false })
		i += 1
	end
	for _, player in Players.all() do
		if results[player.id] == nil then
			local menu = Ui.open(player, {
				kind = "list",
				title = Lobby.resultsTitle(),
				columns = Lobby.resultsHeaders(),
				rows = rows,
			})
			results[player.id] = menu
			menu.onClose:Connect(function(who)
				if results[who.id] == menu then
					results[who.id] = nil
				end
			end)
		end
	end
end)

Lobby.onBackToLobby(function()
	for _, player in Players.all() do
		local menu = results[player.id]
		if menu then
			results[player.id] = nil
			Ui.close(player, menu)
		end
	end
end)

Players.onLeft(function(player)
	votes[player.id] = nil
	results[player.id] = nil
end)
