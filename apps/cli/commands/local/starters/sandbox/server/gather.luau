-- Gathering and crafting log lines.
local pickups = require("@blocks/pickups")
local crafting = require("@blocks/crafting")

pickups.onNodeBroken(function(player: Entity, node: Entity)
    log(`{Players.name(player)} broke {node.name}`)
end)

pickups.onPickedUp(function(player: Entity, item: string, count: number)
    log(`{Players.name(player)} picked up {count} {item}`)
end)

crafting.onCrafted(function(player: Entity, recipe: string)
    log(`{Players.name(player)} crafted {recipe}`)
end)
