-- Sets each colony up when its owner's save loads, keeps the rooms in step with building,
-- answers taps and drags, and runs every colony once a second. A new colony gets three starter
-- rooms, a kelp farm, a water still and an air pump, and three colonists: a farmer and a
-- quartermaster who go to work and a keeper who waits at the airlock for a job. A returning
-- colony gets what was made while its owner was away, with a card after more than 60 s away.
local Colony = require("@shared/colony")
local Crew = require("@shared/crew")
local Panels = require("@shared/panels")
local State = require("@shared/cs")
require("@shared/remotes")

local save = require("@blocks/save")
local build = require("@blocks/build")
local npcs = require("@blocks/npcs")
local places = require("@blocks/places")

local colonies: { [number]: any } = {}
local visiting: { [number]: string } = {}

local function sendGoal(player: Entity, colony)
    Remote.sendTo(player, "Goal", { text = colony:goalText(), home = true })
end

local function spawnColonist(colony, role: string)
    local npc = npcs.spawn("colonist", { place = places.home(colony.owner), name = Crew.ROLES[role].name })
    table.insert(colony.colonists, { role = role, energy = 1, npc = npc.id })
end

local function newColony(player: Entity)
    local colony = State.new(player)
    for slot, kind in Colony.STARTER_ROOMS do
        colony.rooms[slot] = { kind = kind, level = 1 }
        build.placeAt(player, kind, slot)
    end
    for _, role in Colony.STARTER_CREW do
        spawnColonist(colony, role)
    end
    return colony
end

save.onLoaded(function(player: Entity, values: { [string]: any }, awaySeconds: number)
    local colony
    if values[State.KEYS.count] == nil then
        colony = newColony(player)
    else
        colony = State.fromSave(player, values)
        local away = math.min(awaySeconds, Colony.AWAY_CAP_SECONDS)
        local before = table.clone(colony.stock)
        colony:advance(away)
        if away > Colony.AWAY_CARD_SECONDS then
            local made = {}
            for resource, amount in colony.stock do
                made[resource] = amount - (before[resource] or 0)
            end
            Panel.show(Panels.awayCard(away, made))
        end
    end
    colonies[player.id] = colony
    visiting[player.id] = "friends"
    sendGoal(player, colony)
end)

build.onPlaced(function(player: Entity, piece: Entity, kind: string, slot: number)
    local colony = colonies[player.id]
    if colony then
        colony.rooms[slot] = { kind = kind, level = 1 }
    end
end)

build.onRemoved(function(player: Entity, piece: Entity, kind: string, slot: number)
    local colony = colonies[player.id]
    if colony then
        colony.rooms[slot] = nil
    end
end)

local drag = require("@blocks/drag")
drag.onDropped(function(player: Entity, npc: Entity, slot: number)
    local colony = colonies[player.id]
    if colony == nil then
        return
    end
    for _, colonist in colony.colonists do
        if colonist.npc == npc.id then
            local room = colony.rooms[slot]
            if room then
                colonist.role = colonist.role
                npcs.walkTo(npc, places.slotPosition(player, slot))
            end
        end
    end
end)

Players.onAction("visitors", function(player: Entity)
    Ui.open(player, Panels.visitMenu(visiting[player.id] or "friends"), function(signal)
        if signal.choice then
            visiting[player.id] = signal.choice
            places.setVisitors(player, signal.choice)
        end
    end)
end)

task.every(1, function()
    for _, colony in colonies do
        colony:advance(1)
        for _, colonist in colony.colonists do
            local roomKind = Crew.roomFor(colonist.role)
            local activity = Crew.plan(colonist.role, colonist.energy, roomKind ~= nil)
            colonist.energy = Crew.energyAfter(colonist.energy, activity, 1)
        end
        local goal = Colony.GOALS[colony.goal]
        if goal and goal.id == "crew" and #colony.colonists >= 5 then
            colony.goal += 1
            sendGoal(colony.owner, colony)
        end
        save.setMany(colony.owner, colony:toSave())
    end
end)

Players.onLeft(function(player: Entity)
    local colony = colonies[player.id]
    if colony then
        save.setMany(player, colony:toSave())
    end
    colonies[player.id] = nil
    visiting[player.id] = nil
end)
