-- The starting kit, a coin every 10 seconds while alive, the two stalls' shop menus and the log
-- lines of the shops and of health.
local COIN_SECONDS = 10
local MAX_PACKS = 5

local inventory = require("@blocks/inventory")
local currency = require("@blocks/currency")
local health = require("@blocks/health")
local shop = require("@blocks/shop")

local STALLS = {
    ["stall-builder"] = {
        title = "Builder's stall",
        packs = { { id = "cubes", label = "10 cubes", item = "cube", count = 10, price = 3 } },
    },
    ["stall-tools"] = {
        title = "Tool stall",
        packs = { { id = "paint", label = "3 paint", item = "paint", count = 3, price = 2 } },
    },
}

Players.onJoined(function(player: Entity)
    inventory.give(player, "cube", 20)
    inventory.give(player, "remover", 1)
    inventory.give(player, "axe", 1)
    inventory.give(player, "pickaxe", 1)
    inventory.equip(player, "cube")
end)

task.every(COIN_SECONDS, function()
    for _, player in Players.all() do
        if health.alive(player) then
            currency.add(player, "coins", 1)
        end
    end
end)

local function buy(player: Entity, pack, amount: number)
    amount = math.clamp(amount, 1, MAX_PACKS)
    if not inventory.hasRoom(player, pack.item, pack.count * amount) then
        Ui.toast(player, "Your bag is full")
        return
    end
    if not currency.spend(player, "coins", pack.price * amount) then
        Ui.toast(player, "Not enough coins")
        return
    end
    inventory.give(player, pack.item, pack.count * amount)
    log(`{Players.name(player)} bought {amount} x {pack.label}`)
end

shop.onOpened(function(player: Entity, stall: Entity)
    local stallDef = STALLS[stall.name]
    if stallDef == nil then
        return
    end
    local items = {}
    for _, pack in stallDef.packs do
        table.insert(items, { id = pack.id, label = `{pack.label}: {pack.price} coins` })
    end
    Ui.open(player, { kind = "list", title = stallDef.title, items = items }, function(signal)
        for _, pack in stallDef.packs do
            if pack.id == signal.choice then
                buy(player, pack, 1)
            end
        end
    end)
end)

health.onDied(function(player: Entity)
    log(`{Players.name(player)} fell`)
end)
