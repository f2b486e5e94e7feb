-- The rpg block's engine UI: the party menu on the `party` action, a list menu with a tab per
-- hero (level, numbers, equipment slots, skills) and an Items tab. Picking a slot lists what the
-- hero can wear there; picking a field item lists whom it can be used on. Nothing opens during
-- a battle.
local Rpg = require("@blocks/rpg")
if not Rpg.ui() or pcall(Players.localPlayer) then
	return
end
local Inventory = require("@blocks/inventory")

local function namesById(rows)
	local names = {}
	for _, row in rows do
		names[row.id] = if row.name ~= "" then row.name else row.id
	end
	return names
end
local heroNames = namesById(World.table("rpg", "heroes"))
local skillNames = namesById(World.table("rpg", "skills"))

local SLOTS = {
	{ id = "weapon", label = "Weapon" },
	{ id = "armor", label = "Armor" },
	{ id = "accessory", label = "Accessory" },
}
local SLOT_LABELS = {}
for _, slot in SLOTS do
	SLOT_LABELS[slot.id] = slot.label
end

local function heroName(id)
	return heroNames[id] or id
end

local function skillName(id)
	return skillNames[id] or id
end

-- The text after `prefix` when `id` starts with it.
local function after(id, prefix)
	if string.sub(id, 1, #prefix) == prefix then
		return string.sub(id, #prefix + 1)
	end
	return nil
end

local function row(id, cells, pickable)
	return { id = id, cells = cells, pickable = pickable == true }
end

-- Open menus by player id: the menu, the current tab, and the chosen slot or item.
local open = {}

-- Whether `player` is still in the game: a player may leave between an event and its handler,
-- or while their party menu is open, and every call that names a gone player raises.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

local function tabsOf(player)
	local tabs = {}
	for _, hero in Rpg.party(player) do
		table.insert(tabs, { id = "hero:" .. hero, label = heroName(hero) })
	end
	table.insert(tabs, { id = "items", label = "Items" })
	return tabs
end

local function hasTab(tabs, id)
	for _, tab in tabs do
		if tab.id == id then
			return true
		end
	end
	return false
end

local function heroRows(player, hero)
	local stats = Rpg.heroStats(player, hero)
	local function n(i)
		return stats[i] or 0
	end
	local rows = {
		row("level", { `Level {n(1)}`, `XP {n(2)} / {n(3)}` }),
		row("hp", { "HP", `{n(4)} / {n(5)}` }),
	}
	if n(7) > 0 then
		table.insert(rows, row("mp", { "MP", `{n(6)} / {n(7)}` }))
	end
	table.insert(rows, row("atk", { "Attack", tostring(n(8)) }))
	table.insert(rows, row("def", { "Defense", tostring(n(9)) }))
	table.insert(rows, row("mag", { "Magic", tostring(n(10)) }))
	table.insert(rows, row("spd", { "Speed", tostring(n(11)) }))
	local worn = Rpg.equipped(player, hero)
	for i, slot in SLOTS do
		local item = worn[i] or ""
		local shown = if item ~= "" then Rpg.itemName(item) else "—"
		table.insert(rows, row("slot:" .. slot.id, { slot.label, shown }, true))
	end
	for _, skill in Rpg.heroSkills(player, hero) do
		table.insert(rows, row("skill:" .. skill, { "Skill", skillName(skill) }))
	end
	return rows
end

local function itemRows(player)
	local rows = {}
	for _, item in Rpg.fieldItems(player) do
		local count = Inventory.count(player, item)
		table.insert(rows, row("item:" .. item, { Rpg.itemName(item), `×{count}` }, true))
	end
	if #rows == 0 then
		rows = { row("none", { "Nothing to use", "" }) }
	end
	return rows
end

local function wearRows(player, slot)
	local rows = {}
	for _, item in Rpg.wearable(player, slot) do
		table.insert(rows, row("wear:" .. item, { Rpg.itemName(item), "" }, true))
	end
	if #rows == 0 then
		table.insert(rows, row("none", { "Nothing to wear here", "" }))
	end
	table.insert(rows, row("back", { "Back", "" }, true))
	return rows
end

local function useRows(player)
	local rows = {}
	for _, hero in Rpg.party(player) do
		local stats = Rpg.heroStats(player, hero)
		local hp = stats[4] or 0
		local health = if hp > 0 then `HP {hp} / {stats[5] or 0}` else "Down"
		table.insert(rows, row("on:" .. hero, { heroName(hero), health }, true))
	end
	table.insert(rows, row("back", { "Back", "" }, true))
	return rows
end

-- The title and rows the menu shows in its state.
local function view(player, state)
	local hero = after(state.tab, "hero:")
	if state.slot and hero then
		return `{SLOT_LABELS[state.slot] or state.slot} for {heroName(hero)}`, wearRows(player, state.slot)
	elseif state.item then
		return `Use {Rpg.itemName(state.item)} on`, useRows(player)
	elseif hero then
		return "Party", heroRows(player, hero)
	end
	return "Party", itemRows(player)
end

-- The tabs as they are now; a tab whose hero left the party gives way to the first tab.
local function currentTabs(player, state)
	local tabs = tabsOf(player)
	if not hasTab(tabs, state.tab) then
		state.tab = tabs[1].id
		state.slot = nil
		state.item = nil
	end
	return tabs
end

local function refresh(player)
	local state = open[player.id]
	if not state then
		return
	end
	if not present(player) then
		open[player.id] = nil
		return
	end
	local tabs = currentTabs(player, state)
	local title, rows = view(player, state)
	if not Ui.update(player, state.menu, { tabs = tabs, tab = state.tab, title = title, rows = rows }) then
		open[player.id] = nil
	end
end

local function pick(who, state, id)
	local hero = after(state.tab, "hero:")
	if id == "items" or after(id, "hero:") then
		state.tab = id
		state.slot = nil
		state.item = nil
	elseif id == "back" then
		state.slot = nil
		state.item = nil
	elseif after(id, "slot:") then
		state.slot = after(id, "slot:")
	elseif after(id, "wear:") then
		if hero then
			if not Rpg.equip(who, hero, after(id, "wear:")) then
				Ui.toast(who, "Can't wear that now", { icon = "shield" })
			end
			state.slot = nil
		end
	elseif after(id, "item:") then
		state.item = after(id, "item:")
	elseif after(id, "on:") then
		local item = state.item
		if item then
			local target = after(id, "on:")
			local name = Rpg.itemName(item)
			if Rpg.useItem(who, item, target) then
				Ui.toast(who, `Used {name} on {heroName(target)}`, { icon = "heart" })
			else
				Ui.toast(who, `{name} won't do anything now`, { icon = "heart" })
			end
			state.item = nil
		end
	end
end

Players.onAction("party", function(player)
	if not present(player) then
		return
	end
	local previous = open[player.id]
	if previous then
		open[player.id] = nil
		Ui.close(player, previous.menu)
	end
	if Rpg.inBattle(player) then
		return
	end
	local tabs = tabsOf(player)
	local state = { tab = tabs[1].id }
	local title, rows = view(player, state)
	local menu = Ui.open(player, { kind = "list", tabs = tabs, tab = state.tab, title = title, rows = rows })
	state.menu = menu
	open[player.id] = state
	menu.onPick:Connect(function(who, id)
		if open[who.id] ~= state or not present(who) then
			return
		end
		pick(who, state, id)
		refresh(who)
	end)
	menu.onClose:Connect(function(who)
		if open[who.id] == state then
			open[who.id] = nil
		end
	end)
end)

Inventory.onChanged(refresh)

Players.onLeft(function(player)
	open[player.id] = nil
end)
