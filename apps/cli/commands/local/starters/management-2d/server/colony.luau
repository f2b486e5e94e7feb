-- Sets each colony up when its owner joins and runs every colony once a second. A new colony
-- gets three starter rooms, a kelp farm, a water still and an air pump, and three colonists: a
-- farmer and a quartermaster who go to work and a keeper who waits at the airlock for a job.
-- The goal at the top of the owner's screen follows the colony's progress.
local Colony = require("shared/colony")
local Crew = require("shared/crew")
local State = require("shared/cs")
require("shared/remotes")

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

Players.onJoined(function(player: Entity)
    local colony = newColony(player)
    colonies[player.id] = colony
    sendGoal(colony)
end)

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
    end
end)

Players.onLeft(function(player: Entity)
    colonies[player.id] = nil
end)
