-- The npcs block's engine UI: every player hears when a wave starts and when it is cleared.
local Npcs = require("@blocks/npcs")
if pcall(Players.localPlayer) then
	return
end

Npcs.onWaveStarted(function(n)
	for _, player in Players.all() do
		Ui.banner(player, `Wave {n}`)
	end
end)

Npcs.onWaveCleared(function(n)
	for _, player in Players.all() do
		Ui.toast(player, `Wave {n} cleared!`, { icon = "star" })
	end
end)
