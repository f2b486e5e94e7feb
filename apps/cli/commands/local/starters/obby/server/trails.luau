-- The trail shop: four trails (gold for 25 coins, mint for 40, violet for 60, rose for 100)
-- shown as sparkles that follow the player. Owned and worn trails live in the player's save.
local TRAILS = {
    { id = "gold", name = "Gold", price = 25, color = "#ffd54a" },
    { id = "mint", name = "Mint", price = 40, color = "#7ee8c0" },
    { id = "violet", name = "Violet", price = 60, color = "#a77bff" },
    { id = "rose", name = "Rose", price = 100, color = "#ff7aa8" },
}
local SPARKLE_SECONDS = 0.25

local save = require("@blocks/save")
local currency = require("@blocks/currency")
local effects = require("@blocks/effects")

local function ownedKey(trail): string
    return `trails.owned.{trail.id}`
end

local function openShop(player: Entity)
    local items = {}
    for _, trail in TRAILS do
        local owned = save.flag(player, ownedKey(trail))
        local label = if owned then `{trail.name} (owned)` else `{trail.name}: {trail.price} coins`
        table.insert(items, { id = trail.id, label = label })
    end
    Ui.open(player, { kind = "list", title = "Trails", items = items }, function(signal)
        for _, trail in TRAILS do
            if trail.id == signal.choice then
                if not save.flag(player, ownedKey(trail)) then
                    if not currency.spend(player, trail.price) then
                        Ui.toast(player, "Not enough coins")
                        return
                    end
                    save.setFlag(player, ownedKey(trail), true)
                end
                save.setText(player, "trails.worn", trail.id)
            end
        end
    end)
end

Players.onAction("trails", openShop)

task.every(SPARKLE_SECONDS, function()
    for _, player in Players.all() do
        local worn = save.text(player, "trails.worn")
        local where = World.get(player, "Transform")
        if worn ~= "" and where then
            for _, trail in TRAILS do
                if trail.id == worn then
                    effects.play("sparkles", where.position, { color = Color.hex(trail.color), scale = 0.5 })
                end
            end
        end
    end
end)
