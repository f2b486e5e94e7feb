-- Building with cubes: log lines for placing and removing, the remover (takes back a placed
-- cube) and paint (recolours a placed cube with one of eight colours).
local PAINTS = { "#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#8e24aa", "#f5f5f5", "#424242" }

local build = require("@blocks/build")
local inventory = require("@blocks/inventory")

local paintIndex: { [number]: number } = {}

build.onPlaced(function(player: Entity, piece: Entity)
    log(`{Players.name(player)} placed a cube`)
end)

build.onRemoved(function(player: Entity, piece: Entity)
    log(`{Players.name(player)} removed a cube`)
end)

inventory.onUsed(function(player: Entity, item: string, target: Entity?)
    if target == nil or not build.isPiece(target) then
        return
    end
    if item == "remover" then
        if build.owner(target) == player then
            build.remove(target)
            inventory.give(player, "cube", 1)
        end
    elseif item == "paint" then
        local next = ((paintIndex[player.id] or 0) % #PAINTS) + 1
        paintIndex[player.id] = next
        World.set(target, "Part", { color = Color.hex(PAINTS[next]) })
    end
end)

Players.onLeft(function(player: Entity)
    paintIndex[player.id] = nil
end)
