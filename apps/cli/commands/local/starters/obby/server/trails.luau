-- The trail shop: four trails (gold for 25 coins, mint for 40, violet for 60, rose for 100),
-- picked from the Trails menu; a bought trail is worn as a small glowing orb that follows the
-- player.
local currency = require("@blocks/currency")

local TRAILS = {
    { id = "gold", name = "Gold", price = 25, color = "#ffd54a" },
    { id = "mint", name = "Mint", price = 40, color = "#7ee8c0" },
    { id = "violet", name = "Violet", price = 60, color = "#a77bff" },
    { id = "rose", name = "Rose", price = 100, color = "#ff7aa8" },
}
local FOLLOW_SECONDS = 0.1
local ABOVE = Vector3.new(0, 0.4, 0)

-- Each player's owned trails, worn trail and orb.
local owned: { [number]: { [string]: boolean } } = {}
local worn: { [number]: number } = {}
local orbs: { [number]: Entity } = {}

local function wear(player: Entity, index: number)
    local trail = TRAILS[index]
    worn[player.id] = index
    local orb = orbs[player.id]
    if orb and World.exists(orb) then
        World.set(orb, "Part", "color", Color.fromHex(trail.color))
        return
    end
    local place = World.get(player, "Transform")
    orbs[player.id] = World.spawn({
        Transform = { position = if place then place.position + ABOVE else Vector3.new(0, 0, 0) },
        Part = {
            shape = "sphere",
            size = Vector3.new(0.4, 0.4, 0.4),
            color = Color.fromHex(trail.color),
            body = "kinematic",
            collide = false,
        },
    })
end

local function pick(player: Entity, id: string)
    for index, trail in TRAILS do
        if trail.id ~= id then
            continue
        end
        local mine = owned[player.id] or {}
        owned[player.id] = mine
        if not mine[trail.id] then
            if not currency.spend(player, trail.price) then
                Ui.toast(player, "Not enough coins")
                return
            end
            mine[trail.id] = true
        end
        wear(player, index)
        Ui.toast(player, `Wearing the {trail.name} trail`)
    end
end

Players.onAction("trails", function(player: Entity)
    local mine = owned[player.id] or {}
    local rows = {}
    for index, trail in TRAILS do
        local state = if worn[player.id] == index then "worn" elseif mine[trail.id] then "owned" else `{trail.price} coins`
        table.insert(rows, { id = trail.id, cells = { trail.name, state }, pickable = true })
    end
    local menu = Ui.open(player, { kind = "list", title = "Trails", columns = { "Trail", "" }, rows = rows })
    menu.onPick:Connect(function(picker: Entity, id: string)
        pick(picker, id)
        Ui.close(picker, menu)
    end)
end)

Players.onLeft(function(player: Entity)
    local orb = orbs[player.id]
    if orb and World.exists(orb) then
        World.destroy(orb)
    end
    orbs[player.id] = nil
    owned[player.id] = nil
    worn[player.id] = nil
end)

task.every(FOLLOW_SECONDS, function()
    for _, player in Players.all() do
        local orb = orbs[player.id]
        local place = World.get(player, "Transform")
        if orb and place and World.exists(orb) then
            World.set(orb, "Transform", "position", place.position + ABOVE)
        end
    end
end)
