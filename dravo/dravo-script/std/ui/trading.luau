-- The trading block's engine UI: trade requests, the trade window and the trading toasts.
-- Every word and rule comes from the block; the layouts are @std/trading_window's and
-- @std/trading_players'.
local Trading = require("@blocks/trading")
if not Trading.ui() or pcall(Players.localPlayer) then
	return
end
local Window = require("@std/trading_window")
local List = require("@std/trading_players")

local steps = {}
local requests = {}
local windows = {}

-- Whether `player` is still in the game. A player may leave between an event and its
-- handler, or while a menu that names them is open: every call that names a player is
-- asked first, so that one leaving never raises here.
local function present(player)
	return player ~= nil and World.has(player, "Player")
end

local function toast(player, text)
	if present(player) and text ~= "" then
		Ui.toast(player, text, { icon = "trade" })
	end
end

local function word(key, other, item, count)
	return Trading.say(key, other, item or "", count or 0)
end

local function closeRequest(player, from)
	local request = requests[player.id]
	if request and (from == nil or request.from == from) then
		requests[player.id] = nil
		if present(player) then
			Ui.close(player, request.menu)
		end
	end
end

local function closeWindow(player)
	if windows[player.id] then
		windows[player.id] = nil
		if present(player) then
			Panel.remove(player, Window.ID)
		end
	end
end

local onPress

local function draw(player)
	if not present(player) then
		return
	end
	local w = Trading.window(player)
	if #w == 0 then
		closeWindow(player)
		return
	end
	local handle = Panel.show(player, Window.spec(player, w, steps[player.id] or 1))
	if not windows[player.id] then
		windows[player.id] = true
		handle.onPress:Connect(onPress)
		handle.onClose:Connect(function(who)
			windows[who.id] = nil
			if present(who) and Trading.partner(who) ~= nil then
				Trading.cancel(who)
			end
		end)
	end
end

-- Windows to draw again, drawn on the next tick: a burst of changes (eight offers in one tick,
-- both sides ready) builds each window once, not once per change. A tick draws windows for
-- about `SLICE` seconds of CPU time, at least one, and leaves the rest for the ticks after, so
-- that many open windows never take the script past its budget.
local SLICE = 0.001
local stale = {}
local flushing = false

local function flush()
	-- Cleared first: a draw that fails leaves the rest for the next change or redraw.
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

local function later(player)
	stale[player.id] = player
	if not flushing then
		flushing = true
		task.delay(0, flush)
	end
end

local function drawPair(player)
	if not present(player) then
		return
	end
	later(player)
	local partner = Trading.partner(player)
	if partner then
		later(partner)
	end
end

onPress = function(who, id)
	if not present(who) then
		return
	end
	-- A press on a window whose trade is gone is ignored.
	local w = Trading.window(who)
	if #w == 0 then
		return
	end
	local step = steps[who.id] or 1
	if id == "cancel" then
		Trading.cancel(who)
		return
	end
	local version = string.match(id, "^ready_(%d+)$")
	if version then
		Trading.ready(who, w[17] ~= "1", tonumber(version))
		return
	end
	version = string.match(id, "^confirm_(%d+)$")
	if version then
		Trading.confirm(who, tonumber(version))
		return
	end
	if id == "mcoin" then
		Trading.adjust(who, "coin", -step)
		return
	end
	if string.sub(id, 1, 1) == "s" then
		for _, s in Window.STEPS do
			if s.id == id then
				steps[who.id] = s.by
				later(who)
			end
		end
		return
	end
	local kind, index = string.match(id, "^([bm])(%d+)$")
	if kind == "b" then
		local row = Trading.bagEntry(who, tonumber(index))
		if #row > 0 then
			Trading.adjust(who, row[1], step)
		end
	elseif kind == "m" then
		local row = Trading.entry(who, false, tonumber(index))
		if #row > 0 then
			Trading.adjust(who, row[1], -step)
		end
	end
end

Trading.onRequested(function(from, to)
	if not present(from) or not present(to) then
		return
	end
	toast(from, word("asking", to))
	closeRequest(to)
	local menu = Ui.open(to, {
		kind = "confirm",
		title = word("asked_title", from),
		text = word("asked", from),
		yes = word("accept", from),
		no = word("decline", from),
	})
	local request = { menu = menu, from = from }
	requests[to.id] = request
	menu.onPick:Connect(function(who, yes)
		if requests[who.id] ~= request then
			return
		end
		requests[who.id] = nil
		Ui.close(who, menu)
		-- The asker may have left since: the block has dropped the request already.
		if not present(from) then
			return
		end
		if yes == true then
			Trading.accept(who, from)
		else
			Trading.decline(who, from)
		end
	end)
	menu.onClose:Connect(function(who)
		if requests[who.id] == request then
			requests[who.id] = nil
			if present(who) and present(from) then
				Trading.decline(who, from)
			end
		end
	end)
end)

Trading.onStarted(function(a, b)
	closeRequest(a)
	closeRequest(b)
	later(a)
	later(b)
end)
Trading.onChanged(drawPair)
Trading.onReady(drawPair)
Trading.onConfirmed(drawPair)

Trading.onCompleted(function(a, b)
	closeWindow(a)
	closeWindow(b)
	toast(a, word("done", b))
	toast(b, word("done", a))
end)

Trading.onCancelled(function(by, other, reason)
	for _, pair in { { by, other }, { other, by } } do
		local player, from = pair[1], pair[2]
		if present(player) then
			closeRequest(player, from)
			closeWindow(player)
			toast(player, Trading.ended(player, by, reason))
		end
	end
end)

Trading.onRefused(function(player, reason, subject)
	if present(player) then
		toast(player, Trading.words(player, reason, subject or player))
	end
end)

Trading.onGifted(function(from, to, gift)
	local item = gift.id
	if gift.kind == "coins" then
		item = "coin"
	elseif gift.kind == "currency" then
		item = "currency:" .. gift.id
	end
	toast(from, word("gave", to, item, gift.count))
	toast(to, word("got", from, item, gift.count))
end)

Players.onAction("trade", function(player)
	if present(player) then
		List.open(player)
	end
end)

task.every(0.25, function()
	for _, player in Players.all() do
		if windows[player.id] then
			later(player)
		end
	end
end)

Players.onLeft(function(player)
	steps[player.id] = nil
	stale[player.id] = nil
	requests[player.id] = nil
	windows[player.id] = nil
end)
