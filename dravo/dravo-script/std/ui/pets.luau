-- The pets block's engine UI: refusal toasts always; with the block's UI on, the collection
-- menu, its confirms and the hatch reveal.
local Pets = require("@blocks/pets")
if pcall(Players.localPlayer) then
	return
end

-- Whether `player` is still in the game: a player may leave between an event and its handler,
-- or while one of their menus is open, and every call that names a gone player raises.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

Pets.onRefused(function(player, _egg, reason)
	if not present(player) then
		return
	end
	local text = "Can't hatch that"
	if reason == "coins" then
		text = "Not enough coins"
	elseif reason == "full" then
		text = "No room for more pets: delete one"
	end
	Ui.toast(player, text, { icon = "egg" })
end)

if not Pets.ui() then
	return
end

local RARITIES = { "common", "uncommon", "rare", "epic", "legendary" }
local RANK = {}
for i, rarity in RARITIES do
	RANK[rarity] = i
end

local kinds = {}
for _, row in World.table("pets", "pets") do
	kinds[row.id] = true
end

-- A kind's name, icon and rarity; a kind the table lacks shows its id, a paw, common.
local function kindInfo(kind)
	if kinds[kind] then
		return Pets.kindName(kind), Pets.kindIcon(kind), Pets.kindRarity(kind)
	end
	return kind, "paw", "common"
end

local function capitalised(text)
	return (string.gsub(text, "^%l", string.upper))
end

local menus = {}

local function collection(player)
	local equipped = {}
	for _, id in Pets.equipped(player) do
		equipped[id] = true
	end
	local pets = {}
	for _, id in Pets.owned(player) do
		local kind = Pets.kind(player, id)
		local name, icon, rarity = kindInfo(kind)
		table.insert(pets, {
			id = id,
			name = name,
			icon = icon,
			rarity = rarity,
			level = Pets.level(player, id),
			equipped = equipped[id] == true,
		})
	end
	table.sort(pets, function(a, b)
		if a.equipped ~= b.equipped then
			return a.equipped
		end
		if RANK[a.rarity] ~= RANK[b.rarity] then
			return (RANK[a.rarity] or 1) > (RANK[b.rarity] or 1)
		end
		if a.level ~= b.level then
			return a.level > b.level
		end
		return a.id < b.id
	end)
	local items = {}
	local count = 0
	for _, pet in pets do
		if pet.equipped then
			count += 1
		end
		table.insert(items, {
			id = tostring(pet.id),
			name = pet.name,
			icon = pet.icon,
			rarity = pet.rarity,
			badge = "Lv " .. pet.level,
			equipped = pet.equipped,
			actions = if pet.equipped
				then { { id = "unequip", label = "Unequip" }, { id = "delete", label = "Delete" } }
				else { { id = "equip", label = "Equip" }, { id = "delete", label = "Delete" } },
		})
	end
	return string.format("Pets  %d/%d equipped", count, Pets.slots()), items
end

local function refresh(player)
	local menu = menus[player.id]
	if menu == nil then
		return false
	end
	if not present(player) then
		menus[player.id] = nil
		return false
	end
	local title, items = collection(player)
	if not Ui.update(player, menu, { title = title, items = items }) then
		menus[player.id] = nil
		return false
	end
	return true
end

local function confirmDelete(player, id)
	local name = kindInfo(Pets.kind(player, id))
	local ask = Ui.open(player, { kind = "confirm", title = `Delete {name}?`, text = "It's gone for good.", yes = "Delete", no = "Keep" })
	ask.onPick:Connect(function(who, yes)
		if not present(who) then
			return
		end
		Ui.close(who, ask)
		if yes == true then
			Pets.remove(who, id)
		end
	end)
end

local function openCollection(player)
	if not present(player) or refresh(player) then
		return
	end
	local title, items = collection(player)
	local menu = Ui.open(player, { kind = "inventory", title = title, items = items })
	menus[player.id] = menu
	menu.onPick:Connect(function(who, item, action)
		local id = tonumber(item)
		if id == nil or not present(who) then
			return
		end
		if action == "equip" then
			if not Pets.equip(who, id) then
				Ui.toast(who, `All {Pets.slots()} pet slots are full`, { icon = "paw" })
			end
		elseif action == "unequip" then
			Pets.unequip(who, id)
		elseif action == "delete" then
			confirmDelete(who, id)
		end
	end)
	menu.onClose:Connect(function(who)
		if menus[who.id] == menu then
			menus[who.id] = nil
		end
	end)
end

Players.onAction("pets", function(player)
	if present(player) then
		Pets.open(player)
	end
end)
Pets.onOpened(openCollection)
for _, event in { "onEquipped", "onUnequipped", "onRemoved", "onLeveledUp", "onGiven" } do
	Pets[event](refresh)
end

Pets.onHatched(function(player, id, kind)
	refresh(player)
	task.delay(Pets.hatchSeconds(), function()
		if not present(player) then
			return
		end
		local name, icon, rarity = kindInfo(kind)
		local text = `You hatched a {capitalised(rarity)} {name}!`
		if Pets.shiny(player, id) then
			text ..= " It's shiny!"
		end
		local reveal = Ui.open(player, {
			kind = "dialog",
			speaker = name,
			portrait = icon,
			text = text,
			replies = { { id = "equip", label = "Equip" }, { id = "keep", label = "Keep" } },
		})
		reveal.onPick:Connect(function(who, reply)
			if not present(who) then
				return
			end
			Ui.close(who, reveal)
			if reply == "equip" and not Pets.equip(who, id) then
				Ui.toast(who, `All {Pets.slots()} pet slots are full: unequip one`, { icon = "paw" })
			end
		end)
	end)
end)

Players.onLeft(function(player)
	menus[player.id] = nil
end)
