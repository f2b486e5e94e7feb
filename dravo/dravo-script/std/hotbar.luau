-- The item bar of games written before the engine's own: number keys pick an inventory slot.
local isClient = pcall(Players.localPlayer)

Remote.event("Equip", { slot = World.int(0, { min = 0, max = 9 }) }, { rate = 10 })

if not isClient then
	local Inventory = require("@blocks/inventory")
	Remote.on("Equip", function(player, args)
		-- A pick that arrives as its player leaves is dropped with them.
		if World.has(player, "Player") then
			Inventory.request(player, args.slot)
		end
	end)
end

return {}
