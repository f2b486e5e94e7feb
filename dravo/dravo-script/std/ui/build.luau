-- The build block's engine UI: the build menu, the plot offer and the build toasts.
local Build = require("@blocks/build")
if not Build.menu() or pcall(Players.localPlayer) then
	return
end

local hasCurrency = pcall(require, "@blocks/currency")
local menus = {}

-- Whether `player` is still in the game: a player may leave between an event and its handler,
-- or while one of their menus is open, and every call that names a gone player raises.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

Build.onMenuOpened(function(player)
	if not present(player) then
		return
	end
	local open = menus[player.id]
	if open then
		menus[player.id] = nil
		Ui.close(player, open)
	end
	local items = {}
	for _, row in World.table("build", "placeables") do
		local entry = Build.menuEntry(player, row.id)
		local item = {
			id = row.id,
			name = entry[1] or "",
			icon = entry[2] or "",
			price = Build.menuPrice(row.id),
			locked = entry[4] or "",
		}
		if (entry[3] or "") ~= "" then
			item.description = entry[3]
		end
		table.insert(items, item)
	end
	local spec = { kind = "shop", title = "Build", items = items }
	if hasCurrency then
		spec.currency = Build.menuCurrency()
	end
	local menu = Ui.open(player, spec)
	menus[player.id] = menu
	menu.onPick:Connect(function(who, id)
		menus[who.id] = nil
		if present(who) then
			Ui.close(who, menu)
			Build.select(who, id)
		end
	end)
	menu.onClose:Connect(function(who)
		if menus[who.id] == menu then
			menus[who.id] = nil
		end
	end)
end)

Build.onPlotOffered(function(player, plot)
	if not present(player) then
		return
	end
	local menu = Ui.open(player, {
		kind = "confirm",
		title = "Claim plot?",
		text = "Build here? Your saved build comes back on it.",
		yes = "Claim",
		no = "Not now",
	})
	menu.onPick:Connect(function(who, yes)
		if not present(who) then
			return
		end
		Ui.close(who, menu)
		if yes == true and Build.claimPlot(who, plot) == nil then
			Ui.toast(who, "That plot is taken", { icon = "flag" })
		end
	end)
end)

Build.onPlotClaimed(function(player)
	if present(player) then
		Ui.toast(player, "Your plot: build away", { icon = "flag" })
	end
end)

Build.onRefused(function(player, placeable, reason)
	if present(player) then
		Ui.toast(player, Build.reasonText(player, placeable, reason), { icon = "cube" })
	end
end)

Players.onLeft(function(player)
	menus[player.id] = nil
end)
