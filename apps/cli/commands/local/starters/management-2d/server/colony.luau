-- Sets each colony up when its owner's save loads and runs every colony once a second. A new
-- colony gets three starter rooms, a kelp farm, a water still and an air pump, and three
-- colonists: a farmer and a quartermaster who go to work and a keeper who waits at the airlock
-- for a job. A returning colony gets what was made while its owner was away, with a card after
-- more than 60 s away. The Visitors action chooses who may visit: friends, the party or nobody.
local Colony = require("shared/colony")
local Crew = require("shared/crew")
local Panels = require("shared/panels")
local State = require("shared/cs")
require("shared/remotes")

local save = require("@blocks/save")
local places = require("@blocks/places")

local LOCKS = { "friends", "party", "nobody" }
local LOCK_NAMES = { friends = "Friends and party members", party = "Party members", nobody = "Nobody" }

local colonies: { [number]: any } = {}

local function sendGoal(colony)
    Remote.sendTo(colony.owner, "Goal", { text = colony:goalText(), home = true })
end

local function newColony(owner: Entity)
    local colony = State.new(owner)
    for slot, kind in Colony.STARTER_ROOMS do
        colony.rooms[slot] = { kind = kind, level = 1 }
    end
    for _, role in Colony.STARTER_CREW do
        table.insert(colony.colonists, { role = role, energy = 1 })
    end
    return colony
end

local function store(colony)
    local owner = colony.owner
    colony:store(function(key, n)
        save.setNumber(owner, key, n)
    end, function(key, text)
        save.setText(owner, key, text)
    end)
end

save.onLoaded(function(player: Entity?)
    if player == nil then
        return
    end
    local colony
    if save.number(player, State.KEYS.count) == 0 then
        colony = newColony(player)
    else
        colony = State.load(player, function(key)
            return save.number(player, key)
        end, function(key)
            return save.text(player, key)
        end)
        local away = math.min(save.awaySeconds(player), Colony.AWAY_CAP_SECONDS)
        local before = table.clone(colony.stock)
        colony:advance(away)
        if away > Colony.AWAY_CARD_SECONDS then
            local made = {}
            for resource, amount in colony.stock do
                made[resource] = amount - (before[resource] or 0)
            end
            Remote.sendTo(player, "Notice", { text = Panels.awayCard(away, made) })
        end
    end
    colonies[player.id] = colony
    places.setLock(player, "friends")
    sendGoal(colony)
end)

Players.onAction("visitors", function(player: Entity)
    local now = places.lock(player)
    local next = LOCKS[1]
    for i, lock in LOCKS do
        if lock == now then
            next = LOCKS[i % #LOCKS + 1]
        end
    end
    places.setLock(player, next)
    Remote.sendTo(player, "Notice", { text = `Visitors: {LOCK_NAMES[next]}` })
end)

local function hasRoom(colony, kind: string?): boolean
    for _, room in colony.rooms do
        if room.kind == kind then
            return true
        end
    end
    return false
end

-- Whether the colony has met the goal `id`.
local function reached(colony, id: string): boolean
    if id == "basics" then
        return hasRoom(colony, "kelp_farm") and hasRoom(colony, "water_still") and hasRoom(colony, "air_pump")
    elseif id == "crew" then
        return #colony.colonists >= 5
    elseif id == "pearls" then
        return (colony.stock.pearls or 0) >= 50
    end
    for _, room in colony.rooms do
        if room.kind == "workshop" and room.level >= 3 then
            return true
        end
    end
    return false
end

task.every(1, function()
    for _, colony in colonies do
        colony:advance(1)
        for _, colonist in colony.colonists do
            local room = Crew.roomFor(colonist.role)
            local activity = Crew.plan(colonist.role, colonist.energy, hasRoom(colony, room))
            colonist.energy = Crew.energyAfter(colonist.energy, activity, 1)
        end
        local goal = Colony.GOALS[colony.goal]
        if goal and not colony.done[goal.id] and reached(colony, goal.id) then
            colony.done[goal.id] = true
            colony.goal += 1
            sendGoal(colony)
        end
        store(colony)
    end
end)

Players.onLeft(function(player: Entity)
    local colony = colonies[player.id]
    if colony then
        store(colony)
    end
    colonies[player.id] = nil
end)
