-- The item bar of games written before the engine's own: number keys pick an inventory slot.
local isClient = pcall(Players.localPlayer)

Remote.event("Equip", { slot = World.int(0, { min = 0, max = 9 }) }, { rate = 10 })

if not isClient then
	local Inventory = require("@blocks/inventory")
	Remote.on("Equip", function(player, args)
		Inventory.request(player, args.slot)
	end)
end

return {}
