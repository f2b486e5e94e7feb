-- The trail shop: four trails (gold for 25 coins, mint for 40, violet for 60, rose for 100).
-- The Trails action wears the next trail, buying it first when it isn't owned yet; the worn
-- trail is a small glowing orb that follows the player. Owned and worn trails live in the
-- player's save.
local TRAILS = {
    { id = "gold", name = "Gold", price = 25, color = "#ffd54a" },
    { id = "mint", name = "Mint", price = 40, color = "#7ee8c0" },
    { id = "violet", name = "Violet", price = 60, color = "#a77bff" },
    { id = "rose", name = "Rose", price = 100, color = "#ff7aa8" },
}
local FOLLOW_SECONDS = 0.1
local BEHIND = Vector3.new(0, 0.4, 0)

local save = require("@blocks/save")

Remote.event("Notice", { text = "" })

local orbs: { [number]: Entity } = {}

local function ownedKey(trail): string
    return `trails.owned.{trail.id}`
end

local function trailOf(id: string)
    for _, trail in TRAILS do
        if trail.id == id then
            return trail
        end
    end
    return nil
end

local function wear(player: Entity, trail)
    save.setText(player, "trails.worn", trail.id)
    local orb = orbs[player.id]
    if orb and World.exists(orb) then
        World.set(orb, "Part", { color = Color.fromHex(trail.color) })
        return
    end
    local place = World.get(player, "Transform")
    orbs[player.id] = World.spawn({
        Transform = { position = if place then place.position + BEHIND else Vector3.new(0, 0, 0) },
        Part = { shape = "sphere", size = Vector3.new(0.4, 0.4, 0.4), color = Color.fromHex(trail.color), body = "kinematic", collide = false },
    })
end

Players.onAction("trails", function(player: Entity)
    local worn = save.text(player, "trails.worn")
    local index = 1
    for i, trail in TRAILS do
        if trail.id == worn then
            index = i % #TRAILS + 1
        end
    end
    local trail = TRAILS[index]
    if not save.flag(player, ownedKey(trail)) then
        local coins = save.number(player, "coins")
        if coins < trail.price then
            Remote.sendTo(player, "Notice", { text = `Not enough coins: {trail.name} costs {trail.price}` })
            return
        end
        save.setNumber(player, "coins", coins - trail.price)
        save.setFlag(player, ownedKey(trail), true)
    end
    wear(player, trail)
    Remote.sendTo(player, "Notice", { text = `Wearing the {trail.name} trail` })
end)

save.onLoaded(function(player: Entity?)
    local trail = if player then trailOf(save.text(player, "trails.worn")) else nil
    if player and trail then
        wear(player, trail)
    end
end)

task.every(FOLLOW_SECONDS, function()
    for id, orb in orbs do
        local player = nil
        for _, candidate in Players.all() do
            if candidate.id == id then
                player = candidate
            end
        end
        local place = if player then World.get(player, "Transform") else nil
        if place and World.exists(orb) then
            World.set(orb, "Transform", { position = place.position + BEHIND })
        else
            if World.exists(orb) then
                World.destroy(orb)
            end
            orbs[id] = nil
        end
    end
end)
