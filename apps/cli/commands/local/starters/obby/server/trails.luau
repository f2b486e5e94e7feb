-- The trail shop: four trails (gold for 25 coins, mint for 40, violet for 60, rose for 100),
-- picked from the Trails menu; a bought trail is worn as sparkles of its colour that follow the
-- player.
local currency = require("@blocks/currency")
local Effects = require("@blocks/effects")

local TRAILS = {
    { id = "gold", name = "Gold", price = 25, color = "#ffd54a" },
    { id = "mint", name = "Mint", price = 40, color = "#7ee8c0" },
    { id = "violet", name = "Violet", price = 60, color = "#a77bff" },
    { id = "rose", name = "Rose", price = 100, color = "#ff7aa8" },
}
local SPARKLE_SECONDS = 0.25
local ABOVE = Vector3.new(0, 0.4, 0)

-- Each player's owned trails and worn trail.
local owned: { [number]: { [string]: boolean } } = {}
local worn: { [number]: number } = {}

local function wear(player: Entity, index: number)
    worn[player.id] = index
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
    owned[player.id] = nil
    worn[player.id] = nil
end)

-- A worn trail sparkles where its wearer is.
task.every(SPARKLE_SECONDS, function()
    for _, player in Players.all() do
        local index = worn[player.id]
        local place = World.get(player, "Transform")
        if index and place then
            Effects.play("sparkle", place.position + ABOVE, { color = Color.fromHex(TRAILS[index].color), scale = 0.5 })
        end
    end
end)
