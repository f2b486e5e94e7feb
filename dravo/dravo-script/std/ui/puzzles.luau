-- The puzzles block's engine UI: everyone hears of a solved puzzle.
local Puzzles = require("@blocks/puzzles")
if not Puzzles.ui() or pcall(Players.localPlayer) then
	return
end

Puzzles.onSolved(function()
	for _, player in Players.all() do
		Ui.toast(player, "Puzzle solved!", { icon = "key" })
	end
end)
