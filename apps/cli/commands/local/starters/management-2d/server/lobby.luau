-- The meeting plaza: the hatch takes a player home, and the board takes them on to the next
-- colony to visit. A refused visit names the owner and says why.
local places = require("@blocks/places")
local zone = require("@blocks/zone")
require("shared/remotes")

local REFUSALS = {
    not_friend = "can only take friends and party members",
    no_base = "is away just now",
    full = "has a full house",
    locked = "isn't taking visitors",
}

-- The colony each player's next board visit tries, by index into the other players.
local nextVisit: { [number]: number } = {}

local function visitNext(player: Entity)
    local owners = {}
    for _, owner in Players.all() do
        if owner.id ~= player.id then
            table.insert(owners, owner)
        end
    end
    if #owners == 0 then
        Remote.sendTo(player, "Notice", { text = "No colonies to visit yet" })
        return
    end
    local index = (nextVisit[player.id] or 0) % #owners + 1
    nextVisit[player.id] = index
    local owner = owners[index]
    local visiting, refusal = places.visit(player, owner)
    if not visiting then
        local why = REFUSALS[refusal or "locked"] or REFUSALS.locked
        Remote.sendTo(player, "Notice", { text = `{Players.name(owner)} {why}` })
    end
end

local function named(entity: Entity?, name: string): boolean
    local found = World.find(name)
    return entity ~= nil and found ~= nil and found.id == entity.id
end

zone.onEnter(function(area: Entity?, player: Entity?)
    if player == nil then
        return
    end
    if named(area, "home-hatch") then
        places.goHome(player)
    elseif named(area, "visit-board") then
        visitNext(player)
    end
end)

Players.onLeft(function(player: Entity)
    nextVisit[player.id] = nil
end)
