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

-- The parts of the menu a load fixes, made once and shared from one menu to the next (Ui.open
-- copies its spec, and nothing changes these tables after): one `{ item, count }` table per
-- item text, however many recipes take or give it, and per recipe its output, its ingredients
-- (asked of the block once), whether it has no unlock (so no lock text), and its last entry.
local stackOf = {}
local function stack(text)
	local found = stackOf[text]
	if found == nil then
		local item, count = itemOf(text)
		found = { item = item, count = count }
		stackOf[text] = found
	end
	return found
end

local partsOf = {}
local function recipeParts(id)
	local parts = partsOf[id]
	if parts == nil then
		local def = recipeDefs[id]
		local ingredients = {}
		for _, need in Crafting.needs(id) do
			table.insert(ingredients, stack(need))
		end
		parts = {
			output = stack(if def then def.output else id),
			ingredients = ingredients,
			unlocked = def ~= nil and def.unlock == "",
		}
		partsOf[id] = parts
	end
	return parts
end

-- The recipe's menu entry for these crafts and lock text: the last one when they match it.
-- An empty lock text is left out, which the menu reads as no description.
local function entryOf(id, parts, max, lock)
	local description = if lock ~= "" then lock else nil
	local entry = parts.entry
	if entry == nil or entry.max ~= max or entry.description ~= description then
		entry = {
			id = id,
			output = parts.output,
			ingredients = parts.ingredients,
			max = max,
			description = description,
		}
		parts.entry = entry
	end
	return entry
end

-- The menu's recipe entries, or nil when the station is gone.
local function recipeEntries(player, station)
	local ok, ids = pcall(Crafting.recipes, station)
	if not ok then
		return nil
	end
	local entries = table.create(#ids)
	for n, id in ids do
		local parts = recipeParts(id)
		local max = math.max(1, Crafting.canCraft(player, id))
		local lock = if parts.unlocked then "" else Crafting.lock(player, id)
		entries[n] = entryOf(id, parts, max, lock)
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
