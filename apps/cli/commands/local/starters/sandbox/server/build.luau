-- Building with cubes: log lines for placing and removing, the remover (takes back a cube you
-- placed) and paint (recolours a placed cube with the next of eight colours).
local PAINTS = { "#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#8e24aa", "#f5f5f5", "#424242" }
local REACH = 6

local build = require("@blocks/build")
local inventory = require("@blocks/inventory")

local paintIndex: { [number]: number } = {}

build.onPlaced(function(player: Entity, piece: Entity, placeable: string)
    log(`{Players.name(player)} placed a {placeable}`)
end)

build.onRemoved(function(player: Entity, piece: Entity, placeable: string)
    log(`{Players.name(player)} removed a {placeable}`)
end)

--- The placed piece nearest the player's aim within reach, or nil.
local function aimedPiece(player: Entity): Entity?
    local body = World.get(player, "Transform")
    if body == nil then
        return nil
    end
    local nearest, best = nil, REACH
    for _, hit in World.overlapSphere(body.position, REACH) do
        if World.has(hit.entity, "Placed") then
            local distance = (hit.position - body.position):magnitude()
            if distance < best then
                nearest, best = hit.entity, distance
            end
        end
    end
    return nearest
end

inventory.onUsed(function(player: Entity, item: string)
    if item ~= "remover" and item ~= "paint" then
        return
    end
    local piece = aimedPiece(player)
    local placed = if piece then World.get(piece, "Placed") else nil
    if piece == nil or placed == nil then
        return
    end
    if item == "remover" then
        if placed.owner == player then
            build.remove(piece)
            inventory.give(player, "cube", 1)
        end
    else
        local next = ((paintIndex[player.id] or 0) % #PAINTS) + 1
        paintIndex[player.id] = next
        World.set(piece, "Part", { color = Color.hex(PAINTS[next]) })
    end
end)

Players.onLeft(function(player: Entity)
    paintIndex[player.id] = nil
end)
