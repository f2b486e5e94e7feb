-- Gathering and crafting log lines.
local pickups = require("@blocks/pickups")
local crafting = require("@blocks/crafting")

pickups.onGathered(function(player: Entity, node: Entity, item: string, count: number)
    log(`{Players.name(player)} gathered {count} {item}`)
end)

crafting.onCrafted(function(player: Entity, recipe: string)
    log(`{Players.name(player)} crafted {recipe}`)
end)
