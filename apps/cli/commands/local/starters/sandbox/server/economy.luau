-- The two stalls tell a player who opens them what they sell; refusals are told to the player
-- ("Not enough coins", "Your bag is full") and every sale is logged.
require("@std/chat")
local shop = require("@blocks/shop")

Remote.event("Notice", { text = "" })

local REFUSALS = {
    funds = "Not enough coins",
    full = "Your bag is full",
    visitor = "Visitors can't buy here",
}

shop.onOpened(function(player: Entity?, stall: Entity?)
    local offer = if stall then World.get(stall, "Shop") else nil
    if player and offer then
        Remote.sendTo(player, "Notice", { text = `{offer.count} {offer.item} for {offer.price} coins` })
    end
end)

shop.onBought(function(player: Entity?, stall: Entity?)
    local offer = if stall then World.get(stall, "Shop") else nil
    if player and offer then
        log(`{Players.name(player)} bought {offer.count} {offer.item} for {offer.price}`)
    end
end)

shop.onRefused(function(player: Entity?, _stall: Entity?, reason: string)
    if player then
        Remote.sendTo(player, "Notice", { text = REFUSALS[reason] or reason })
    end
end)
