-- The trade window's layout for the trading block's engine UI: `Window.spec` lays out the
-- block's window row of a player as a panel; every word comes from the block.
local Trading = require("@blocks/trading")

local Window = {}
Window.ID = "trade"
Window.ALL = 1000000000

local function word(key, other)
	return Trading.say(key, other, "", 0)
end

Window.STEPS = {
	{ id = "s1", by = 1, label = "1" },
	{ id = "s10", by = 10, label = "10" },
	{ id = "sall", by = Window.ALL, label = word("all", nil) },
}

-- A panel slot from a block row (id, name, icon, count, rarity, fresh).
local function slot(id, row)
	return {
		type = "slot",
		id = id,
		icon = row[3] or "",
		label = row[2] or "",
		count = tonumber(row[4]) or 0,
		rarity = tonumber(row[5]) or 0,
		selected = row[6] == "1",
	}
end

local function grid(columns, slots, empty)
	if #slots > 0 then
		return { type = "grid", columns = columns, children = slots }
	end
	if empty ~= nil and empty ~= "" then
		return { type = "text", text = empty, size = "small", tone = "muted" }
	end
	return { type = "space", h = 8 }
end

local function surfaced(header, children)
	local column = {
		type = "column",
		surface = true,
		grow = 1,
		align = "stretch",
		children = { { type = "text", text = header, size = "small", tone = "muted" } },
	}
	for _, child in children do
		table.insert(column.children, child)
	end
	return column
end

local function bag_slots(player)
	local slots = {}
	local i = 0
	while true do
		local row = Trading.bagEntry(player, i)
		if #row == 0 then
			if i > 0 then
				break
			end
		else
			local s = slot(`b{i}`, row)
			s.disabled = row[4] == "0" and (row[6] or "") == ""
			table.insert(slots, s)
		end
		i += 1
	end
	return slots
end

local function side_slots(player, theirs, prefix, coins, coin_label)
	local slots = {}
	if (tonumber(coins) or 0) > 0 then
		table.insert(slots, { type = "slot", id = `{prefix}coin`, icon = "coin", label = coin_label, count = tonumber(coins) })
	end
	local i = 1
	while true do
		local row = Trading.entry(player, theirs, i)
		if #row == 0 then
			break
		end
		table.insert(slots, slot(`{prefix}{i}`, row))
		i += 1
	end
	return slots
end

function Window.spec(player, w, step)
	local version = w[3] or ""
	local steps = { type = "row", children = {} }
	for _, s in Window.STEPS do
		table.insert(steps.children, {
			type = "button",
			id = s.id,
			label = s.label,
			tone = if s.by == step then "accent" else "normal",
		})
	end
	local partner = Trading.partner(player)
	return {
		id = Window.ID,
		place = "modal",
		title = w[1] or "",
		root = {
			type = "column",
			align = "stretch",
			children = {
				{ type = "text", id = "status", text = w[5] or "", size = "small" },
				{
					type = "row",
					children = {
						{ type = "button", id = "cancel", label = word("cancel", partner), grow = 1 },
						{
							type = "button",
							id = `ready_{version}`,
							label = w[6] or "",
							tone = if w[17] == "1" then "normal" else "accent",
							grow = 1,
						},
						{
							type = "button",
							id = `confirm_{version}`,
							label = w[7] or "",
							tone = "accent",
							disabled = w[8] ~= "1",
							grow = 1,
						},
					},
				},
				{
					type = "row",
					align = "start",
					children = {
						surfaced(word("bag", partner), { steps, grid(3, bag_slots(player)) }),
						surfaced(word("you_give", partner), { grid(2, side_slots(player, false, "m", w[9], w[11] or ""), w[14]) }),
						surfaced(word("they_give", partner), { grid(2, side_slots(player, true, "t", w[10], w[11] or ""), w[15]) }),
					},
				},
			},
		},
	}
end

return Window
