-- The meeting plaza: a hatch takes a player home, and a board lists the colonies to visit. A
-- refused visit names the owner and says why.
local places = require("@blocks/places")
local zone = require("@blocks/zone")

local REFUSALS = {
    friends = "can only take friends and party members",
    away = "is away just now",
    full = "has a full house",
    closed = "isn't taking visitors",
}

local function openBoard(player: Entity)
    local items = {}
    for _, owner in Players.all() do
        if owner ~= player then
            table.insert(items, { id = tostring(owner.id), label = `{Players.name(owner)}'s colony` })
        end
    end
    if #items == 0 then
        Ui.toast(player, "No colonies to visit yet")
        return
    end
    Ui.open(player, { kind = "list", title = "Visit a colony", items = items }, function(signal)
        for _, owner in Players.all() do
            if tostring(owner.id) == signal.choice then
                local refusal = places.visit(player, owner)
                if refusal ~= "" then
                    Ui.toast(player, `{Players.name(owner)} {REFUSALS[refusal] or REFUSALS.closed}`)
                end
            end
        end
    end)
end

zone.onEnter(function(area: Entity, player: Entity)
    if area.name == "home-hatch" then
        places.goHome(player)
    elseif area.name == "visit-board" then
        openBoard(player)
    end
end)
