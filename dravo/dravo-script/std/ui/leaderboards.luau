-- The leaderboards block's engine UI: the board menu with a tab per period and a friends tab,
-- the badges page, the badge toast and the daily streak card.
local Boards = require("@blocks/leaderboards")
if not Boards.ui() or pcall(Players.localPlayer) then
	return
end

local hasEffects, Effects = pcall(require, "@blocks/effects")

local boards = World.table("leaderboards", "leaderboards")
local badges = World.table("leaderboards", "achievements")
local boardsById = {}
for _, board in boards do
	boardsById[board.id] = board
end

local function shownName(row)
	if row.name ~= "" then
		return row.name
	end
	return row.id
end

local PERIODS = { all = "All time", weekly = "This week", daily = "Today" }
local LOADING = { { id = "loading", cells = { "Loading…" }, pickable = false } }

-- Open board menus by player id: the menu, its board, its tab and the query number.
local open = {}

-- Whether `player` is still in the game: a player may leave between an event and its handler,
-- or while one of their menus is open, and every call that names a gone player raises.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

local function showAnswer(player, state, seq, rows, mine)
	if open[player.id] ~= state or state.seq ~= seq or not present(player) then
		return
	end
	local shown = {}
	local mineShown = false
	for i, row in rows do
		local name = if row.me then "» " .. row.name else row.name
		mineShown = mineShown or row.me
		table.insert(shown, { id = `r{i}`, cells = { `{row.rank}. {name}`, row.text }, pickable = false })
	end
	if #shown == 0 then
		local text = if state.tab == "friends" then "No friends on this board yet" else "No entries yet"
		shown = { { id = "none", cells = { text }, pickable = false } }
	end
	local patch = { rows = shown }
	if mine and not mineShown and state.tab ~= "friends" then
		patch.pinned = { cells = { `{mine.rank}. {mine.name}`, mine.text } }
	end
	if not Ui.update(player, state.menu, patch) then
		open[player.id] = nil
	end
end

local function query(player, state)
	state.seq += 1
	local seq = state.seq
	local answer = function(rows, mine)
		showAnswer(player, state, seq, rows, mine)
	end
	if state.tab == "friends" then
		Boards.friends(player, state.board.id, state.board.periods[1] or "all", answer)
	else
		Boards.topFor(player, state.board.id, state.tab, 50, answer)
	end
end

local function openBoard(player, board)
	local previous = open[player.id]
	if previous then
		open[player.id] = nil
		Ui.close(player, previous.menu)
	end
	local tabs = {}
	for _, period in board.periods do
		table.insert(tabs, { id = period, label = PERIODS[period] or period })
	end
	table.insert(tabs, { id = "friends", label = "Friends" })
	local first = tabs[1].id
	local menu = Ui.open(player, { kind = "list", title = shownName(board), tabs = tabs, tab = first, rows = LOADING })
	local state = { menu = menu, board = board, tab = first, seq = 0 }
	open[player.id] = state
	menu.onPick:Connect(function(who, id)
		if open[who.id] ~= state or id == state.tab or not present(who) then
			return
		end
		local isTab = id == "friends"
		for _, period in board.periods do
			isTab = isTab or period == id
		end
		if not isTab then
			return
		end
		state.tab = id
		if not Ui.update(who, menu, { tab = id, rows = LOADING, pinned = false }) then
			open[who.id] = nil
			return
		end
		query(who, state)
	end)
	menu.onClose:Connect(function(who)
		if open[who.id] == state then
			open[who.id] = nil
		end
	end)
	query(player, state)
end

local function openBoards(player, id)
	if not present(player) then
		return
	end
	local board = boardsById[id]
	if board then
		openBoard(player, board)
	elseif #boards == 1 then
		openBoard(player, boards[1])
	elseif #boards > 1 then
		local rows = {}
		for _, b in boards do
			table.insert(rows, { id = b.id, icon = "trophy", cells = { shownName(b) } })
		end
		local menu = Ui.open(player, { kind = "list", title = "Leaderboards", rows = rows })
		menu.onPick:Connect(function(who, picked)
			if not present(who) then
				return
			end
			Ui.close(who, menu)
			if boardsById[picked] then
				openBoard(who, boardsById[picked])
			end
		end)
	end
end

Players.onAction("leaders", function(player)
	openBoards(player, "")
end)
Boards.onOpenRequested(openBoards)

Players.onAction("badges", function(player)
	if #badges == 0 or not present(player) then
		return
	end
	local items = {}
	for _, badge in badges do
		local earned = Boards.has(player, badge.id)
		if badge.hidden and not earned then
			table.insert(items, { id = badge.id, name = "???", icon = "generic", description = "A secret badge" })
		else
			local description = if earned then "Earned" else "Not yet"
			if badge.description ~= "" then
				description ..= " — " .. badge.description
			end
			table.insert(items, {
				id = badge.id,
				name = shownName(badge),
				icon = badge.icon,
				rarity = if earned then 3 else 0,
				description = description,
			})
		end
	end
	Ui.open(player, { kind = "inventory", title = "Badges", items = items })
end)

Boards.onAwarded(function(player, id)
	if not present(player) then
		return
	end
	for _, badge in badges do
		if badge.id == id then
			Ui.toast(player, "Badge earned: " .. shownName(badge), { icon = badge.icon })
		end
	end
	if hasEffects then
		-- A sound the effects block cannot play yet never stops the toast.
		pcall(Effects.sound, "unlock", { player = player })
	end
end)

Boards.onStreakCardDue(function(player, days)
	if not present(player) then
		return
	end
	local amount = Boards.reward(days)
	local currency = Boards.streakCurrency()
	local position = (days - 1) % 7 + 1
	local label = if amount > 0 and currency ~= "" then `Claim {amount} {currency}` else "Nice!"
	local card = Ui.open(player, {
		kind = "panel",
		title = `Day {days} streak`,
		optional = true,
		items = {
			{ type = "text", text = "Come back every day to keep it going." },
			{ type = "bar", label = `Day {position} of 7`, value = position, max = 7, color = "#f59e0b" },
			{ type = "button", id = "claim", label = label },
		},
	})
	card.onPick:Connect(function(who, id)
		if not present(who) then
			return
		end
		if id == "claim" then
			Boards.claim(who)
		end
		Ui.close(who, card)
	end)
end)

Players.onLeft(function(player)
	open[player.id] = nil
end)
