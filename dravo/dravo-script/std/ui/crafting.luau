-- The crafting block's engine UI: the crafting menu of a station (or of the player's bag),
-- refreshed as the bag changes, and the crafting toasts.
local Crafting = require("@blocks/crafting")
if not Crafting.ui() or pcall(Players.localPlayer) then
	return
end
local Inventory = require("@blocks/inventory")

local recipeDefs = {}
for _, row in World.table("crafting", "recipes") do
	recipeDefs[row.id] = row
end

-- "<item>:<count>" reads as the item and its count, any other text as the item once.
local function itemOf(text)
	local item, count = string.match(text, "^([%w_]+):(%d+)$")
	if item then
		return item, tonumber(count)
	end
	return text, 1
end

local function asTitle(kind)
	local spaced = string.gsub(kind, "_", " ")
	return (string.gsub(spaced, "^%l", string.upper))
end

-- Whether `player` is still in the game: a player may leave between an event and its handler,
-- or while their crafting menu is open, and every call that names a gone player raises.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

local function toast(player, text)
	Ui.toast(player, text, { icon = "hammer" })
end

-- A recipe's ingredients, asked of the block once a load: they come from the recipes table,
-- which a load fixes.
local needsOf = {}
local function ingredientsOf(id)
	local ingredients = needsOf[id]
	if ingredients == nil then
		ingredients = {}
		for _, need in Crafting.needs(id) do
			local needItem, needCount = itemOf(need)
			table.insert(ingredients, { item = needItem, count = needCount })
		end
		needsOf[id] = ingredients
	end
	return ingredients
end

-- The menu's recipe entries, or nil when the station is gone.
local function recipeEntries(player, station)
	local ok, ids = pcall(Crafting.recipes, station)
	if not ok then
		return nil
	end
	local entries = {}
	for _, id in ids do
		local def = recipeDefs[id]
		local item, count = itemOf(if def then def.output else id)
		table.insert(entries, {
			id = id,
			output = { item = item, count = count },
			ingredients = ingredientsOf(id),
			max = math.max(1, Crafting.canCraft(player, id)),
			description = Crafting.lock(player, id),
		})
	end
	return entries
end

local open = {}

local function forget(player, menu)
	local state = open[player.id]
	if state and (menu == nil or state.menu == menu) then
		open[player.id] = nil
	end
end

local function refresh(player)
	local state = open[player.id]
	if state == nil then
		return
	end
	if not present(player) then
		open[player.id] = nil
		return
	end
	local entries = recipeEntries(player, state.station)
	if entries == nil then
		open[player.id] = nil
		Ui.close(player, state.menu)
	elseif not Ui.update(player, state.menu, { recipes = entries }) then
		open[player.id] = nil
	end
end

Crafting.onOpened(function(player, station)
	if not present(player) then
		return
	end
	local state = open[player.id]
	if state then
		open[player.id] = nil
		Ui.close(player, state.menu)
	end
	local entries = recipeEntries(player, station)
	if entries == nil or #entries == 0 then
		toast(player, "Nothing to craft here")
		return
	end
	local title = "Crafting"
	local info = station and World.get(station, "CraftingStation")
	if info then
		title = if info.title ~= "" then info.title else asTitle(info.kind)
	end
	local menu = Ui.open(player, { kind = "crafting", title = title, recipes = entries })
	open[player.id] = { menu = menu, station = station }
	menu.onPick:Connect(function(who, id, qty)
		if present(who) then
			Crafting.craft(who, id, qty or 1)
			refresh(who)
		end
	end)
	menu.onClose:Connect(function(who)
		forget(who, menu)
	end)
end)

Crafting.onRefused(function(player, recipe, reason)
	if not present(player) then
		return
	end
	if reason == "inputs" then
		toast(player, "Missing ingredients")
	elseif reason == "full" then
		toast(player, "Bag full")
	elseif reason == "busy" then
		toast(player, "Still crafting")
	elseif reason == "locked" then
		local lock = Crafting.lock(player, recipe)
		toast(player, if lock ~= "" then lock else "Locked")
	elseif reason == "station" then
		local def = recipeDefs[recipe]
		if def and def.station ~= "" then
			toast(player, "Go to a " .. string.lower(asTitle(def.station)))
		else
			toast(player, "Go to a station")
		end
	else
		toast(player, "Can't craft that")
	end
end)

Crafting.onStarted(function(player)
	if not present(player) then
		return
	end
	local crafting = World.get(player, "Crafting")
	if crafting then
		toast(player, string.format("Crafting... %ds", math.ceil(crafting.done_at - World.time())))
	end
end)

Crafting.onCrafted(function(player, recipe)
	local def = recipeDefs[recipe]
	if def and def.seconds > 0 and present(player) then
		toast(player, "Crafting done")
	end
	refresh(player)
end)

Inventory.onChanged(refresh)

Players.onLeft(function(player)
	forget(player)
end)
