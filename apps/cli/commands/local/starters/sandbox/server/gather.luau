-- The gathering log lines: what each loot table gave and where drops fell.
local loot = require("@blocks/loot")

loot.onGiven(function(player: Entity?, from: string)
    if player then
        log(`{Players.name(player)} gathered from a {from}`)
    end
end)

loot.onDropped(function(from: string, position: Vector3)
    log(`a {from} dropped its loot at {math.floor(position.X)}, {math.floor(position.Z)}`)
end)
