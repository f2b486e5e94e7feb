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

-- The parts of the menu a load fixes, made once and shared from one menu to the next: one
-- `{ item, count }` table per item text, however many recipes take or give it, and per recipe its
-- output, its ingredients (asked of the block once), what one craft takes of each item as the bag
-- counts it, whether it has no unlock (so no lock text), and its last entry. They are frozen, as
-- is every entry: nothing changes them after, and `Ui.open` and `Ui.update` keep a frozen table
-- as it is instead of copying it.
local stackOf = {}
local function stack(text)
	local found = stackOf[text]
	if found == nil then
		local item, count = itemOf(text)
		found = table.freeze({ item = item, count = count })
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
		-- What one craft takes of each item, as the bag is counted: `needs` answers
		-- "<item>:<count>" for every input, whatever the item id holds.
		local inputs = {}
		for _, need in Crafting.needs(id) do
			table.insert(ingredients, stack(need))
			local item, count = string.match(need, "^(.*):(%d+)$")
			table.insert(inputs, { item = item or need, count = math.max(tonumber(count) or 1, 1) })
		end
		parts = {
			output = stack(if def then def.output else id),
			ingredients = table.freeze(ingredients),
			inputs = inputs,
			unlocked = def ~= nil and def.unlock == "",
		}
		partsOf[id] = parts
	end
	return parts
end

-- How many of each item the player's bag holds over all its slots, read once a draw.
local function bagCounts(player)
	local held = {}
	local bag = World.get(player, "Inventory")
	if bag then
		local counts = bag.counts
		for slot, item in bag.items do
			local count = counts[slot]
			if type(count) == "number" then
				held[item] = (held[item] or 0) + count
			end
		end
	end
	return held
end

-- The crafts the bag holds the inputs for, as `canCraft` counts them before its other checks:
-- the scarcest input, at most 999; none for a recipe without inputs.
local function bagCrafts(parts, held)
	local inputs = parts.inputs
	if #inputs == 0 then
		return 0
	end
	local fewest = 999
	for _, input in inputs do
		fewest = math.min(fewest, (held[input.item] or 0) // input.count)
	end
	return math.max(fewest, 0)
end

-- The recipe's menu entry for these crafts and lock text, made once for each pair (up to
-- `ENTRIES` pairs a recipe, then made anew), so that players whose bags differ share their
-- entries too. An empty lock text is left out, which the menu reads as no description.
local ENTRIES = 16
local function entryOf(id, parts, max, lock)
	local key = if lock ~= "" then `{max}:{lock}` else max
	local entries = parts.entries
	local entry = entries and entries[key]
	if entry == nil then
		if entries == nil or parts.entryCount >= ENTRIES then
			entries = {}
			parts.entries = entries
			parts.entryCount = 0
		end
		parts.entryCount += 1
		entry = table.freeze({
			id = id,
			output = parts.output,
			ingredients = parts.ingredients,
			max = max,
			description = if lock ~= "" then lock else nil,
		})
		entries[key] = entry
	end
	return entry
end

-- For a list of ids, the last frozen list of entries made for it: a menu whose entries are the
-- same tables as that list's is handed that list, which the menu has read before whole.
local entriesOf = setmetatable({}, { __mode = "k" })
local function sharedEntries(ids, entries)
	local last = entriesOf[ids]
	if last and #last == #entries then
		local same = true
		for n, entry in entries do
			if last[n] ~= entry then
				same = false
				break
			end
		end
		if same then
			return last
		end
	end
	local shared = table.freeze(entries)
	entriesOf[ids] = shared
	return shared
end

-- Made at the load, so that no open pays for them, with each unlocked recipe's entry for a bag
-- that makes none (a new player's); a recipe the block does not read is left to the open that
-- lists it, which fails as the block's call does.
for id in recipeDefs do
	local ok, parts = pcall(recipeParts, id)
	if ok and parts.unlocked then
		entryOf(id, parts, 1, "")
	end
end

-- The recipes made anywhere: the table is fixed for the load, so they are asked once.
local anywhere = nil

-- The ids of the recipes made at the station, in a protected call (a station that is gone
-- yields none): the last draw's list while the block answers the same, so that what was counted
-- for it still holds.
local function recipeIds(station, last)
	if station == nil then
		if anywhere == nil then
			anywhere = Crafting.recipes(nil)
		end
		return true, anywhere
	end
	local ok, ids = pcall(Crafting.recipes, station)
	if ok and last and #ids == #last then
		for n, id in ids do
			if last[n] ~= id then
				return ok, ids
			end
		end
		return ok, last
	end
	return ok, ids
end

-- For a list of ids, the positions of the recipes that take each item, made once a list.
local usersOf = setmetatable({}, { __mode = "k" })
local function itemUsers(ids)
	local users = usersOf[ids]
	if users == nil then
		users = {}
		for n, id in ids do
			for _, input in recipeParts(id).inputs do
				local list = users[input.item]
				if list == nil then
					list = {}
					users[input.item] = list
				end
				table.insert(list, n)
			end
		end
		usersOf[ids] = users
	end
	return users
end

-- The bag's crafts of each recipe of `ids` for the counts `held`: from `last` (the counts and
-- crafts of the same list at the last draw), counted again only for the recipes that take an
-- item whose count changed since.
local function craftsFor(ids, held, last)
	if last == nil or last.ids ~= ids then
		local crafts = table.create(#ids)
		for n, id in ids do
			crafts[n] = bagCrafts(recipeParts(id), held)
		end
		return crafts
	end
	local users = itemUsers(ids)
	local dirty = {}
	local function touch(item)
		local list = users[item]
		if list then
			for _, n in list do
				dirty[n] = true
			end
		end
	end
	local before = last.held
	for item, count in held do
		if before[item] ~= count then
			touch(item)
		end
	end
	for item in before do
		if held[item] == nil then
			touch(item)
		end
	end
	-- A copy: a draw that fails leaves the last one's counts as they were.
	local crafts = table.clone(last.crafts)
	for n in dirty do
		crafts[n] = bagCrafts(recipeParts(ids[n]), held)
	end
	return crafts
end

-- The menu's recipe entries and what they were counted from, or nil when the station is gone.
-- Each `max` is what `Crafting.canCraft` answers, asked of the block only where the bag alone
-- does not tell it: a recipe whose inputs the bag lacks can make none; one with an unlock is
-- asked; for the others the block's remaining checks (no craft under way, near the menu's
-- station, which all its recipes share) are the same, so one answer tells them for all.
local function recipeEntries(player, station, last)
	local ok, ids = recipeIds(station, last and last.ids)
	if not ok then
		return nil
	end
	local held = bagCounts(player)
	local crafts = craftsFor(ids, held, last)
	local free = nil
	local entries = table.create(#ids)
	for n, id in ids do
		local parts = recipeParts(id)
		local max = crafts[n]
		if max > 0 then
			if not parts.unlocked then
				max = Crafting.canCraft(player, id)
			elseif free == nil then
				max = Crafting.canCraft(player, id)
				free = max > 0
			elseif not free then
				max = 0
			end
		end
		local lock = if parts.unlocked then "" else Crafting.lock(player, id)
		entries[n] = entryOf(id, parts, math.max(1, max), lock)
	end
	return sharedEntries(ids, entries), { ids = ids, held = held, crafts = crafts }
end

local open = {}
-- The players whose open menu waits to be drawn again (see `refresh`), by id.
local stale = {}

local function forget(player, menu)
	local state = open[player.id]
	if state and (menu == nil or state.menu == menu) then
		open[player.id] = nil
		stale[player.id] = nil
	end
end

local function draw(player)
	local state = open[player.id]
	if state == nil then
		return
	end
	if not present(player) then
		open[player.id] = nil
		return
	end
	local entries, counted = recipeEntries(player, state.station, state.counted)
	if entries == nil then
		open[player.id] = nil
		Ui.close(player, state.menu)
	elseif not Ui.update(player, state.menu, { recipes = entries }) then
		open[player.id] = nil
	else
		state.counted = counted
	end
end

-- Menus to draw again, drawn on the next tick: a burst of changes in one tick (a loot drop,
-- a trade, a craft's inputs and output) draws each open menu once, not once per change. A tick
-- draws menus for about `SLICE` seconds of CPU time, at least one, and leaves the rest for the
-- ticks after, so that many open menus never take the script past its budget.
local SLICE = 0.001
local flushing = false

local function flush()
	-- Cleared first: a draw that fails leaves the rest for the next change.
	flushing = false
	local start = os.clock()
	for id, player in stale do
		if os.clock() - start > SLICE then
			flushing = true
			task.delay(0, flush)
			return
		end
		stale[id] = nil
		draw(player)
	end
end

local function refresh(player)
	if open[player.id] == nil then
		return
	end
	stale[player.id] = player
	if not flushing then
		flushing = true
		task.delay(0, flush)
	end
end

local function openMenu(player, station)
	local entries, counted = recipeEntries(player, station, nil)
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
	open[player.id] = { menu = menu, station = station, counted = counted }
	-- Drawn now: changes before the open are in it.
	stale[player.id] = nil
	menu.onPick:Connect(function(who, id, qty)
		if present(who) then
			Crafting.craft(who, id, qty or 1)
			refresh(who)
		end
	end)
	menu.onClose:Connect(function(who)
		forget(who, menu)
	end)
end

-- Menus asked for and not opened yet, by player id, in the order asked. A tick opens menus for
-- about `OPEN_SLICE` seconds of CPU time, at least one, and leaves the rest for the ticks after,
-- so that many players opening the largest table at once (the first open after a load reads
-- every recipe afresh) never take the script past its budget.
local OPEN_SLICE = 0.0015
local asked = {}
local askedOrder = {}
local openingAt = nil
local openSpent = 0
local draining = false

local function openAsked()
	draining = false
	local start = os.clock()
	while #askedOrder > 0 do
		if os.clock() - start > OPEN_SLICE then
			draining = true
			task.delay(0, openAsked)
			return
		end
		local id = table.remove(askedOrder, 1)
		local ask = asked[id]
		asked[id] = nil
		if ask and present(ask.player) then
			openMenu(ask.player, ask.station)
		end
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
	local now = World.time()
	if openingAt ~= now then
		openingAt = now
		openSpent = 0
	end
	if asked[player.id] == nil and #askedOrder == 0 and openSpent <= OPEN_SLICE then
		local start = os.clock()
		openMenu(player, station)
		openSpent += os.clock() - start
		return
	end
	if asked[player.id] == nil then
		table.insert(askedOrder, player.id)
	end
	asked[player.id] = { player = player, station = station }
	if not draining then
		draining = true
		task.delay(0, openAsked)
	end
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
