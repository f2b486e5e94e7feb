-- The emotes block's engine UI: a toast for the refusals a player should hear about.
local Emotes = require("@blocks/emotes")
if not Emotes.ui() or pcall(Players.localPlayer) then
	return
end

local REFUSALS = {
	unknown = "There's no emote called that",
	not_on_wheel = "That emote isn't on the wheel here",
	riding = "Not while riding",
	combat = "Not in the middle of a fight",
}

Emotes.onRefused(function(player, _id, reason)
	local text = REFUSALS[reason]
	-- The player may have left between the refusal and this handler.
	if text and World.has(player, "Player") then
		Ui.toast(player, text, { icon = "star" })
	end
end)
