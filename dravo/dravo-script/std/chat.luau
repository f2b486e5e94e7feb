-- Chat delivery for the chat block: require it from one server script and one client script.
local isClient = pcall(Players.localPlayer)

Remote.event("ChatSay", { text = "" }, { rate = 4 })
Remote.event("ChatLine", { name = "", text = "", tier = 0 })

local LINES = 6
local FADE_SECONDS = 20

-- Log lines carry player text: control characters are written escaped.
local ESCAPES = { ["\t"] = "\\t", ["\r"] = "\\r", ["\n"] = "\\n", ["\0"] = "\\0" }
local function escaped(text)
	return (string.gsub(text, "%c", function(c)
		return ESCAPES[c] or string.format("\\u{%x}", string.byte(c))
	end))
end

if not isClient then
	local Chat = require("@blocks/chat")

	local function speaker(player)
		local info = World.get(player, "Player")
		if info and type(info.name) == "string" then
			return info.name
		end
		return "?"
	end

	Remote.on("ChatSay", function(player, args)
		-- A line that arrives as its sender leaves is dropped with them.
		if World.has(player, "Player") then
			Chat.say(player, args.text)
		end
	end)

	Chat.onMessage(function(player, text)
		local name = speaker(player)
		local action = string.match(text, "^/me%s+(.+)$")
		if action then
			log(`chat: * {escaped(name)} {escaped(action)}`)
			Remote.broadcast("ChatLine", { name = "", text = `{name} {action}`, tier = 0 })
		elseif string.sub(text, 1, 1) == "/" then
			log(`chat command: {escaped(name)}: {escaped(text)}`)
		else
			log(`chat: {escaped(name)}: {escaped(text)}`)
			local avatar = World.get(player, "Avatar")
			local tier = (avatar and type(avatar.badge) == "number") and avatar.badge or 0
			Remote.broadcast("ChatLine", { name = name, text = text, tier = tier })
		end
	end)

	Chat.onSystem(function(text)
		log(`chat: * {escaped(text)}`)
		Remote.broadcast("ChatLine", { name = "", text = text, tier = 0 })
	end)
else
	local lines = {} -- newest first: { text, at }

	local function redraw()
		for i = 1, LINES do
			local line = lines[i]
			if line then
				Hud.text(`chat_line_{i}`, line.text, { anchor = "BottomLeft" })
			else
				Hud.remove(`chat_line_{i}`)
			end
		end
	end

	local function fade()
		local now = World.time()
		local kept = {}
		for _, line in lines do
			if now - line.at <= FADE_SECONDS then
				table.insert(kept, line)
			end
		end
		local changed = #kept ~= #lines
		lines = kept
		return changed
	end

	Remote.on("ChatLine", function(args)
		local text
		if args.name == "" then
			text = `* {args.text}`
		else
			local badge = if args.tier > 0 then " ◆" else ""
			text = `{args.name}{badge}: {args.text}`
		end
		fade()
		table.insert(lines, 1, { text = text, at = World.time() })
		while #lines > LINES do
			table.remove(lines)
		end
		redraw()
	end)

	task.every(1, function()
		if fade() then
			redraw()
		end
	end)

	Hud.input("chat", "CHAT", {
		onChange = function(text, open)
			if open then
				Hud.text("chat_entry", `Say: {text}_`, { anchor = "BottomLeft", color = Color.fromHex("#ffe066") })
			else
				Hud.remove("chat_entry")
			end
		end,
		onSubmit = function(text)
			if text ~= "" then
				Remote.send("ChatSay", { text = text })
			end
		end,
	})
end

return {}
