-- The progression block's engine UI: the perk choice (held while the player fights), the
-- stats panel and the level-up banner; on the client, the stats action shows only while the
-- player has points to spend.
local Prog = require("@blocks/progression")
if not Prog.ui() then
	return
end

if pcall(Players.localPlayer) then
	local function hasPoints()
		local me = Players.localPlayer()
		local progress = World.get(me, "Progress")
		local stats = World.get(me, "Stats")
		return progress ~= nil and progress.points > 0 and stats ~= nil and #stats.names > 0
	end
	Actions.show("stats", false)
	task.every(0.25, function()
		Actions.show("stats", hasPoints())
	end)
	return
end

local FIGHT_SECONDS = 4

local perks = {}
for _, row in World.table("progression", "perks") do
	perks[row.id] = row
end

local lastHit = {}
local lastHealth = {}
local held = {}
local choices = {}
local panels = {}

-- Whether `player` is still in the game: a player may leave between an event and its handler,
-- or while one of their menus is open, and every call that names a gone player raises.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

local function health(player)
	local ok, value = pcall(World.get, player, "Health")
	if ok then
		return value
	end
	return nil
end

local function inFight(player)
	local h = health(player)
	if h and h.current <= 0 then
		return true
	end
	local at = lastHit[player.id]
	return at ~= nil and World.time() - at < FIGHT_SECONDS
end

local okWeapons, Weapons = pcall(require, "@blocks/weapons")
if okWeapons then
	Weapons.onHit(function(shooter, target)
		if shooter then
			lastHit[shooter.id] = World.time()
		end
		if target then
			lastHit[target.id] = World.time()
		end
	end)
end

local function offer(player)
	if not present(player) then
		return
	end
	local ids = Prog.choices(player)
	local key = table.concat(ids, ",")
	local open = choices[player.id]
	if open then
		if open.key == key then
			return
		end
		choices[player.id] = nil
		Ui.close(player, open.menu)
	end
	if #ids == 0 then
		held[player.id] = nil
		return
	end
	if inFight(player) then
		held[player.id] = true
		return
	end
	held[player.id] = nil
	local cards = {}
	for _, id in ids do
		local perk = perks[id]
		table.insert(cards, {
			id = id,
			title = if perk and perk.name ~= "" then perk.name else id,
			description = if perk then perk.description else "",
			icon = if perk and perk.icon ~= "" then perk.icon else "star",
		})
	end
	local menu = Ui.open(player, { kind = "choice", title = "Pick a perk", required = true, cards = cards })
	local state = { menu = menu, key = key }
	choices[player.id] = state
	menu.onPick:Connect(function(who, id)
		if choices[who.id] == state then
			choices[who.id] = nil
		end
		if not present(who) then
			return
		end
		Ui.close(who, menu)
		if not Prog.pick(who, id) then
			offer(who)
		end
	end)
	menu.onClose:Connect(function(who)
		if choices[who.id] == state then
			choices[who.id] = nil
		end
	end)
end

local function statsItems(player)
	local progress = World.get(player, "Progress")
	local points = if progress then progress.points else 0
	local items = { { type = "text", text = `{points} {if points == 1 then "point" else "points"} to spend` } }
	local stats = World.get(player, "Stats")
	if stats then
		for i, name in stats.names do
			table.insert(items, { type = "row", label = name, value = tostring(stats.values[i] or 0) })
			table.insert(items, { type = "button", id = name, label = "+1 " .. name })
		end
	end
	return items
end

local function refreshStats(player)
	local menu = panels[player.id]
	if menu and not present(player) then
		panels[player.id] = nil
	elseif menu and not Ui.update(player, menu, { items = statsItems(player) }) then
		panels[player.id] = nil
	end
end

Players.onAction("stats", function(player)
	if not present(player) then
		return
	end
	local stats = World.get(player, "Stats")
	if stats == nil or #stats.names == 0 then
		return
	end
	if panels[player.id] then
		refreshStats(player)
		return
	end
	local menu = Ui.open(player, { kind = "panel", title = "Stats", items = statsItems(player) })
	panels[player.id] = menu
	menu.onPick:Connect(function(who, id)
		if present(who) then
			Prog.addStat(who, id, 1)
			refreshStats(who)
		end
	end)
	menu.onClose:Connect(function(who)
		if panels[who.id] == menu then
			panels[who.id] = nil
		end
	end)
end)

Prog.onLeveledUp(function(player, level)
	if present(player) then
		Ui.banner(player, `Level {level}!`)
	end
end)

Prog.onChanged(function(player)
	offer(player)
	refreshStats(player)
end)

task.every(0.25, function()
	for _, player in Players.all() do
		local h = health(player)
		if h then
			local before = lastHealth[player.id]
			if before and h.current < before then
				lastHit[player.id] = World.time()
			end
			lastHealth[player.id] = h.current
		end
		if held[player.id] and not inFight(player) then
			offer(player)
		end
	end
end)

task.delay(0, function()
	for _, player in Players.all() do
		offer(player)
	end
end)

Players.onLeft(function(player)
	lastHit[player.id] = nil
	lastHealth[player.id] = nil
	held[player.id] = nil
	choices[player.id] = nil
	panels[player.id] = nil
end)
