-- Building with cubes: the log lines of placing and clearing, and paint: every placed cube
-- takes the next of eight colours, so that a wall of cubes comes out striped.
local PAINTS = { "#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#8e24aa", "#f5f5f5", "#424242" }

local painted: { [number]: boolean } = {}
local placedBy: { [number]: number } = {}

World.system("sandbox_paint", { "Placed", "Part" }, function(_dt, piece: Entity, placed)
    if painted[piece.id] then
        return
    end
    painted[piece.id] = true
    local owner = placed.owner
    local count = if owner then (placedBy[owner.id] or 0) + 1 else 1
    if owner then
        placedBy[owner.id] = count
        log(`{Players.name(owner)} placed a {placed.placeable}`)
    end
    World.set(piece, "Part", "color", Color.fromHex(PAINTS[(count - 1) % #PAINTS + 1]))
end)

Players.onLeft(function(player: Entity)
    if placedBy[player.id] then
        log(`{Players.name(player)} left; their {placedBy[player.id]} cubes are cleared`)
    end
    placedBy[player.id] = nil
end)
