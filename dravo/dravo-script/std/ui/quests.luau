-- The quests block's engine UI: the quest log and the quest toasts and banners.
local Quests = require("@blocks/quests")
if not Quests.ui() or pcall(Players.localPlayer) then
	return
end

local quests = {}
for _, row in World.table("quests", "quests") do
	quests[row.id] = row
end
local steps = {}
for _, row in World.table("quests", "quest_steps") do
	steps[row.quest] = steps[row.quest] or {}
	table.insert(steps[row.quest], row)
end

local function title(id)
	local quest = quests[id]
	if quest and quest.name ~= "" then
		return quest.name
	end
	return id
end

local function rewardsText(id)
	local parts = {}
	for _, reward in Quests.rewards(id) do
		local kind, count = string.match(reward, "^([^:]*):(.*)$")
		if kind == "xp" then
			table.insert(parts, `+{count} XP`)
		elseif kind == "coin" then
			table.insert(parts, `+{count} coins`)
		elseif kind then
			table.insert(parts, `{count} {kind}`)
		end
	end
	return table.concat(parts, ", ")
end

local MENU_ROWS = 200

local function logRows(player)
	local rows = {}
	local questLog = World.get(player, "QuestLog")
	if questLog then
		local active = {}
		for i, id in questLog.active do
			active[id] = true
			local step = (steps[id] or {})[(questLog.steps[i] or 0) + 1]
			local name = title(id)
			if questLog.tracked == id then
				name = "» " .. name
			end
			local progress = ""
			if step and step.goal > 1 then
				progress = `{questLog.counts[i] or 0}/{step.goal}`
			end
			table.insert(rows, { id = id, cells = { name, if step then step.text else "", progress }, pickable = true })
		end
		for _, id in questLog.done do
			if not active[id] then
				table.insert(rows, { id = id, cells = { title(id), "Done", "" }, pickable = false })
			end
		end
	end
	if #rows == 0 then
		rows = { { id = "none", cells = { "No quests yet" }, pickable = false } }
	end
	-- A menu holds at most MENU_ROWS rows: the active quests come first and stay.
	for i = #rows, MENU_ROWS + 1, -1 do
		rows[i] = nil
	end
	return rows
end

local logs = {}

-- Whether `player` is still in the game: a player may leave between an event and its handler,
-- or while their quest log is open, and every call that names a gone player raises.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

local function openLog(player)
	if not present(player) then
		return
	end
	local open = logs[player.id]
	if open then
		if Ui.update(player, open, { rows = logRows(player) }) then
			return
		end
		logs[player.id] = nil
	end
	local menu = Ui.open(player, { kind = "list", title = "Quests", columns = { "Quest", "Step", "Progress" }, rows = logRows(player) })
	logs[player.id] = menu
	menu.onPick:Connect(function(who, id)
		logs[who.id] = nil
		if present(who) then
			Quests.track(who, id)
			Ui.close(who, menu)
		end
	end)
	menu.onClose:Connect(function(who)
		if logs[who.id] == menu then
			logs[who.id] = nil
		end
	end)
end

Players.onAction("quests", openLog)
Quests.onLogRequested(openLog)

Quests.onChanged(function(player)
	local open = logs[player.id]
	if open and not present(player) then
		logs[player.id] = nil
	elseif open and not Ui.update(player, open, { rows = logRows(player) }) then
		logs[player.id] = nil
	end
end)

Quests.onStarted(function(player, id)
	if not present(player) then
		return
	end
	Ui.toast(player, "New quest: " .. title(id), { icon = "map" })
end)

Quests.onStepDone(function(player, id, step)
	local list = steps[id] or {}
	if step < #list and present(player) then
		local row = list[step]
		local text = if row and row.text ~= "" then row.text else title(id)
		Ui.toast(player, text .. ": done", { icon = "star" })
	end
end)

Quests.onCompleted(function(player, id)
	if not present(player) then
		return
	end
	Ui.banner(player, "Quest complete: " .. title(id))
	local rewards = rewardsText(id)
	if rewards ~= "" then
		Ui.toast(player, rewards, { icon = "trophy" })
	end
end)

Players.onLeft(function(player)
	logs[player.id] = nil
end)
