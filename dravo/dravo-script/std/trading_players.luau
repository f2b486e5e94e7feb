-- The `trade` action's player list for the trading block's engine UI: who the player can
-- trade with or gift to, the choice between the two, and the gift picker. Every word and
-- rule comes from the trading block.
local Trading = require("@blocks/trading")

local List = {}

local function word(key, other, item, count)
	return Trading.say(key, other, item or "", count or 0)
end

-- Whether `player` is still in the game: a menu that names another player may be answered
-- after that player left, and the block's calls refuse a player who is gone.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

local function toast(player, text)
	if present(player) and text ~= "" then
		Ui.toast(player, text, { icon = "trade" })
	end
end

-- Offers the giver's giftable things for `other`, then asks before giving.
local function gift_picker(player, other)
	local rows = {}
	local items = {}
	local i = 0
	while true do
		local row = Trading.giftEntry(player, i)
		if #row == 0 then
			break
		end
		rows[row[1]] = row
		local actions = {}
		if (row[6] or "") == "" then
			actions = {
				{ id = "one", label = word("give_one", other) },
				{ id = "all", label = word("give_all", other) },
			}
		end
		table.insert(items, {
			id = row[1],
			name = row[2] or "",
			icon = row[3] or "",
			count = tonumber(row[4]) or 0,
			rarity = tonumber(row[5]) or 0,
			description = row[6] or "",
			actions = actions,
		})
		i += 1
	end
	local menu = Ui.open(player, { kind = "inventory", title = word("gift_title", other), items = items })
	menu.onPick:Connect(function(who, id, action)
		local row = rows[id]
		if row == nil or (row[6] or "") ~= "" then
			return
		end
		Ui.close(who, menu)
		local count = if action == "all" then tonumber(row[4]) or 1 else 1
		local ask = Ui.open(who, {
			kind = "confirm",
			title = word("gift_title", other),
			text = word("gift_ask", other, id, count),
			yes = word("give", other),
			no = word("keep", other),
		})
		ask.onPick:Connect(function(giver, yes)
			Ui.close(giver, ask)
			if yes == true and present(other) then
				Trading.gift(giver, other, id, count)
			end
		end)
	end)
end

-- Trade, gift, or both as a choice, as the block's partner row allows.
local function choose(player, other)
	local r = Trading.partnerRow(player, other)
	local can_trade = (r[2] or "") == ""
	local can_gift = (r[3] or "") == ""
	if can_trade and can_gift then
		local menu = Ui.open(player, {
			kind = "choice",
			title = r[1] or "",
			cards = {
				{ id = "trade", title = word("trade", other), icon = "trade", description = word("trade_about", other) },
				{ id = "gift", title = word("gift", other), icon = "gift", description = word("gift_about", other) },
			},
		})
		menu.onPick:Connect(function(who, id)
			Ui.close(who, menu)
			if not present(other) then
				return
			end
			if id == "trade" then
				Trading.request(who, other)
			elseif id == "gift" then
				gift_picker(who, other)
			end
		end)
	elseif can_trade then
		Trading.request(player, other)
	elseif can_gift then
		gift_picker(player, other)
	elseif (r[4] or "") ~= "" then
		toast(player, r[4])
	else
		toast(player, r[2] or "")
	end
end

function List.open(player)
	local rows = {}
	local others = {}
	for _, other in Trading.partners(player) do
		local r = Trading.partnerRow(player, other)
		local id = `p{other.id}`
		others[id] = other
		table.insert(rows, { id = id, icon = "trade", cells = { r[1] or "", r[4] or "" }, pickable = (r[4] or "") == "" })
	end
	if #rows == 0 then
		toast(player, word("nobody", nil))
		return
	end
	local menu = Ui.open(player, { kind = "list", title = word("players", nil), rows = rows })
	menu.onPick:Connect(function(who, id)
		Ui.close(who, menu)
		local other = others[id]
		if present(other) then
			choose(who, other)
		end
	end)
end

return List
