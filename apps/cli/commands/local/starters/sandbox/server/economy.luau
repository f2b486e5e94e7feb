-- The starting kit (20 cubes, a remover, an axe and a pickaxe, with the cubes in hand), a coin
-- every 10 s while alive, the two stalls' shop menus (packs, at most 5 per purchase) and the log
-- lines of the shops and of health.
local COIN_SECONDS = 10
local MAX_PACKS = 5

local inventory = require("@blocks/inventory")
local currency = require("@blocks/currency")
local health = require("@blocks/health")
local shop = require("@blocks/shop")

Players.onJoined(function(player: Entity)
    inventory.give(player, "cube", 20)
    inventory.give(player, "remover", 1)
    inventory.give(player, "axe", 1)
    inventory.give(player, "pickaxe", 1)
    inventory.equip(player, "cube")
end)

local function alive(player: Entity): boolean
    local state = World.get(player, "Health")
    return state ~= nil and state.current > 0
end

task.every(COIN_SECONDS, function()
    for _, player in Players.all() do
        if alive(player) then
            currency.add(player, 1)
        end
    end
end)

local function buy(player: Entity, stall: Entity, packs: number)
    local offer = World.get(stall, "Shop")
    if offer == nil then
        return
    end
    packs = math.clamp(packs, 1, MAX_PACKS)
    local price = offer.price * packs
    if not currency.spend(player, price) then
        Ui.toast(player, "Not enough coins")
        return
    end
    local wanted = offer.count * packs
    local given = inventory.give(player, offer.item, wanted)
    if given < wanted then
        -- Give back what did not fit, in whole packs' worth of coins.
        currency.add(player, math.floor((wanted - given) / offer.count) * offer.price)
        Ui.toast(player, "Your bag is full")
    end
    log(`{Players.name(player)} bought {given} {offer.item}`)
end

shop.onOpened(function(player: Entity, stall: Entity)
    local offer = World.get(stall, "Shop")
    if offer == nil then
        return
    end
    local items = {}
    for packs = 1, MAX_PACKS do
        local label = `{offer.count * packs} {offer.item} for {offer.price * packs} coins`
        table.insert(items, { id = tostring(packs), label = label })
    end
    Ui.open(player, { kind = "list", title = "Stall", items = items }, function(signal)
        local packs = tonumber(signal.choice)
        if packs then
            buy(player, stall, packs)
        end
    end)
end)

health.onDied(function(target: Entity, killer: Entity?)
    log(`{Players.name(target)} fell`)
end)

health.onRespawned(function(target: Entity)
    log(`{Players.name(target)} is back`)
end)
