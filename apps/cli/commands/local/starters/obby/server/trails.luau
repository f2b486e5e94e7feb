-- The trail shop: four trails shown as sparkles that follow the player. Owned and worn trails
-- live in the player's save.
local TRAILS = {
    { id = "gold", name = "Gold", price = 25, color = "#ffd54a" },
    { id = "mint", name = "Mint", price = 40, color = "#7ee8c0" },
    { id = "violet", name = "Violet", price = 60, color = "#a77bff" },
    { id = "rose", name = "Rose", price = 100, color = "#ff7aa8" },
}

local save = require("@blocks/save")
local currency = require("@blocks/currency")
local effects = require("@blocks/effects")

local function owned(player: Entity): { [string]: boolean }
    return save.get(player, "trails.owned") or {}
end

local function wear(player: Entity, trail)
    save.set(player, "trails.worn", trail.id)
    effects.trail(player, { color = Color.hex(trail.color), kind = "sparkles" })
end

local function openShop(player: Entity)
    local mine = owned(player)
    local items = {}
    for _, trail in TRAILS do
        local label = if mine[trail.id] then `{trail.name} (owned)` else `{trail.name}: {trail.price} coins`
        table.insert(items, { id = trail.id, label = label })
    end
    Ui.open(player, { kind = "list", title = "Trails", items = items }, function(signal)
        if signal.choice == nil then
            return
        end
        for _, trail in TRAILS do
            if trail.id == signal.choice then
                if not mine[trail.id] then
                    if not currency.spend(player, "coins", trail.price) then
                        Ui.toast(player, "Not enough coins")
                        return
                    end
                    mine[trail.id] = true
                    save.set(player, "trails.owned", mine)
                end
                wear(player, trail)
            end
        end
    end)
end

Players.onAction("trails", openShop)

Players.onJoined(function(player: Entity)
    local worn = save.get(player, "trails.worn")
    for _, trail in TRAILS do
        if trail.id == worn then
            wear(player, trail)
        end
    end
end)
