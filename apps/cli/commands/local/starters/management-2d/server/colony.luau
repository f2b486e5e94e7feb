-- Sets each colony up when its owner joins and runs every colony once a second. A new colony
-- gets three starter rooms, a kelp farm, a water still and an air pump, and three colonists: a
-- farmer and a quartermaster who go to work and a keeper who waits at the airlock for a job.
-- The colonists are NPCs of the colony's base: each walks (by lift or ladder between floors) to
-- the room it works in, to the quarters when it rests, and stands while it waits.
-- The goal at the top of the owner's screen follows the colony's progress.
local Colony = require("shared/colony")
local Crew = require("shared/crew")
local State = require("shared/cs")
local Npcs = require("@blocks/npcs")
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

-- The slot of the colony's first room of a kind.
local function slotOf(colony, kind: string?): number?
    for slot, room in colony.rooms do
        if room.kind == kind then
            return slot
        end
    end
    return nil
end

-- The colonists come as NPCs where the owner stands when the colony starts.
local function spawnCrew(colony)
    local place = World.get(colony.owner, "Transform")
    if place == nil then
        return
    end
    colony.origin = place.position - Vector3.new(0, 0.9, 0)
    for _, colonist in colony.colonists do
        colonist.npc = Npcs.spawn("colonist", colony.origin)
    end
end

-- Sends a colonist to the room of its activity when that changed.
local function walkCrew(colony, colonist, room: string?, activity: string)
    if colonist.npc == nil or colony.origin == nil or colonist.activity == activity then
        return
    end
    colonist.activity = activity
    local slot = if activity == "work" then slotOf(colony, room)
        elseif activity == "rest" then slotOf(colony, "quarters")
        else nil
    if slot then
        Npcs.moveTo(colonist.npc, colony.origin + Crew.spot(slot))
    end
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
    task.delay(1, function()
        if colonies[player.id] == colony then
            spawnCrew(colony)
        end
    end)
end)

task.every(1, function()
    for _, colony in colonies do
        colony:advance(1)
        for _, colonist in colony.colonists do
            local room = Crew.roomFor(colonist.role)
            local activity = Crew.plan(colonist.role, colonist.energy, hasRoom(colony, room))
            colonist.energy = Crew.energyAfter(colonist.energy, activity, 1)
            walkCrew(colony, colonist, room, activity)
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
    local colony = colonies[player.id]
    if colony then
        for _, colonist in colony.colonists do
            if colonist.npc then
                Npcs.despawn(colonist.npc)
            end
        end
    end
    colonies[player.id] = nil
end)
