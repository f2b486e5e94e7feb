-- Sets each colony up when its owner's save loads, keeps the rooms in step with building,
-- answers drags and runs every colony once a second. A new colony gets three starter rooms, a
-- kelp farm, a water still and an air pump, and three colonists: a farmer and a quartermaster
-- who go to work and a keeper who waits at the airlock for a job. A returning colony gets what
-- was made while its owner was away, with a card after more than 60 s away.
local Colony = require("@shared/colony")
local Crew = require("@shared/crew")
local Panels = require("@shared/panels")
local State = require("@shared/cs")
require("@shared/remotes")

local save = require("@blocks/save")
local build = require("@blocks/build")
local npcs = require("@blocks/npcs")
local places = require("@blocks/places")
local drag = require("@blocks/drag")

local ROOM_WIDTH = 3
local FLOOR_HEIGHT = 2.2
local SLOTS_PER_FLOOR = 3

local colonies: { [number]: any } = {}

local function sendGoal(colony)
    Remote.sendTo(colony.owner, "Goal", { text = colony:goalText(), home = true })
end

--- The world position of a room slot in the owner's base.
local function slotPosition(owner: Entity, slot: number): Vector3
    local bounds = places.bounds(owner)
    local origin = if bounds[1] then bounds[1] else Vector3.zero
    local column = (slot - 1) % SLOTS_PER_FLOOR
    local floor = (slot - 1) // SLOTS_PER_FLOOR
    return origin + Vector3.new(column * ROOM_WIDTH + 1.5, floor * FLOOR_HEIGHT + 1, 0)
end

local function slotAt(owner: Entity, position: Vector3): number?
    local bounds = places.bounds(owner)
    local origin = if bounds[1] then bounds[1] else Vector3.zero
    local column = math.floor((position.x - origin.x) / ROOM_WIDTH)
    local floor = math.floor((position.y - origin.y) / FLOOR_HEIGHT)
    if column < 0 or column >= SLOTS_PER_FLOOR or floor < 0 then
        return nil
    end
    return floor * SLOTS_PER_FLOOR + column + 1
end

local function spawnColonist(colony, role: string)
    local npc = npcs.spawn("colonist", slotPosition(colony.owner, 1))
    table.insert(colony.colonists, { role = role, energy = 1, npc = npc })
    local room = Crew.roomFor(role)
    for slot, placed in colony.rooms do
        if npc and placed.kind == room then
            npcs.moveTo(npc, slotPosition(colony.owner, slot))
        end
    end
end

local function newColony(owner: Entity)
    local colony = State.new(owner)
    for slot, kind in Colony.STARTER_ROOMS do
        colony.rooms[slot] = { kind = kind, level = 1 }
        build.place(owner, kind, slotPosition(owner, slot))
    end
    for _, role in Colony.STARTER_CREW do
        spawnColonist(colony, role)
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

save.onLoaded(function(player: Entity)
    local colony
    if save.number(player, State.KEYS.count) == 0 then
        colony = newColony(player)
    else
        colony = State.load(player, function(key)
            return save.number(player, key)
        end, function(key)
            return save.text(player, key)
        end)
        for _, colonist in colony.colonists do
            colonist.npc = npcs.spawn("colonist", slotPosition(player, 1))
        end
        local away = math.min(save.awaySeconds(player), Colony.AWAY_CAP_SECONDS)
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
    places.setLock(player, "friends")
    sendGoal(colony)
end)

build.onPlaced(function(player: Entity, piece: Entity, placeable: string)
    local colony = colonies[player.id]
    local where = World.get(piece, "Transform")
    local slot = if where then slotAt(player, where.position) else nil
    if colony and slot then
        colony.rooms[slot] = { kind = placeable, level = 1 }
    end
end)

build.onRemoved(function(player: Entity, piece: Entity, placeable: string)
    local colony = colonies[player.id]
    local where = World.get(piece, "Transform")
    local slot = if where then slotAt(player, where.position) else nil
    if colony and slot then
        colony.rooms[slot] = nil
    end
end)

drag.onDropped(function(player: Entity, entity: Entity, target: Entity?, point: Vector3)
    local colony = colonies[player.id]
    local slot = slotAt(player, point)
    if colony == nil or slot == nil or colony.rooms[slot] == nil then
        return
    end
    for _, colonist in colony.colonists do
        if colonist.npc == entity then
            npcs.moveTo(entity, slotPosition(player, slot))
        end
    end
end)

Players.onAction("visitors", function(player: Entity)
    Ui.open(player, Panels.visitMenu(places.lock(player)), function(signal)
        if signal.choice then
            places.setLock(player, signal.choice)
        end
    end)
end)

task.every(1, function()
    for _, colony in colonies do
        colony:advance(1)
        for _, colonist in colony.colonists do
            local room = Crew.roomFor(colonist.role)
            local activity = Crew.plan(colonist.role, colonist.energy, room ~= nil)
            colonist.energy = Crew.energyAfter(colonist.energy, activity, 1)
        end
        local goal = Colony.GOALS[colony.goal]
        if goal and not colony.done[goal.id] and goal.id == "crew" and #colony.colonists >= 5 then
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
