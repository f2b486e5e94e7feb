-- Sets each colony up when its owner's save loads and runs every colony once a second. A new
-- colony gets three starter rooms, a kelp farm, a water still and an air pump, a little stock,
-- and three colonists: a farmer and a quartermaster who go to work and a keeper who waits at
-- the airlock for a job. A returning colony comes back as it was saved, with what it made while
-- its owner was away (a card tells of it after more than a minute away).
-- The colonists are NPCs of the colony's base: each walks (by lift or ladder between floors) to
-- the room it works in, to the quarters when it rests, and stands while it waits.
-- The owner taps an empty room slot for the build menu and a room to see it; a room picked
-- there goes into the middle of the slot it is aimed at; dragging a
-- colonist into a room gives them work there. Rooms follow what is built and taken down. The goal at
-- the top of the owner's screen follows the colony's progress; the Visitors action chooses who
-- may visit.
-- A colony is saved as it changes, while its owner plays: by the time the script hears that
-- a player left, the player is gone and takes no more calls, so their colony is only dropped.
local Colony = require("shared/colony")
local Crew = require("shared/crew")
local Panels = require("shared/panels")
local Rooms = require("shared/rooms")
local State = require("shared/cs")
local Npcs = require("@blocks/npcs")
local Save = require("@blocks/save")
local Currency = require("@blocks/currency")
local Build = require("@blocks/build")
local Drag = require("@blocks/drag")
local Places = require("@blocks/places")
require("shared/remotes")

-- What a new colony has in stock.
local STARTING_STOCK = { kelp = 10, water = 10, air = 10, pearls = 20 }
-- Room slots are the base's pieces "base-1" (lower left) to "base-9", three across.
local SLOTS = 9
local SLOT_HALF = Vector3.new(1.5, 1, 1)

local colonies: { [number]: any } = {}

-- Takes a colony out: its colonists' bodies go, and nothing more is asked of its owner.
local function dropColony(colony)
    if colonies[colony.owner.id] == colony then
        colonies[colony.owner.id] = nil
    end
    for _, colonist in colony.colonists do
        if colonist.npc then
            Npcs.despawn(colonist.npc)
            colonist.npc = nil
        end
    end
end

-- The colony of a player who is still in the game. A player who has left is gone before the
-- script hears of it, and an event of theirs can come after that: their colony is dropped
-- here, so that no call is made for a player who is no longer there.
local function colonyOf(player: Entity?)
    local colony = if player then colonies[player.id] else nil
    if colony and not World.exists(colony.owner) then
        dropColony(colony)
        return nil
    end
    return colony
end

local function sendGoal(colony)
    Remote.sendTo(colony.owner, "Goal", { text = colony:goalText(), home = true })
end

local function store(colony)
    local owner = colony.owner
    colony:store(function(key: string, value: number)
        Save.setNumber(owner, key, value)
    end, function(key: string, value: string)
        Save.setText(owner, key, value)
    end)
end

-- The whole units of the colony's stock go into the owner's wallet; the wallet is where the
-- stock is kept and where building spends it, so the stock is read back from it first.
local function readStock(colony)
    for _, resource in State.RESOURCES do
        local held = Currency.named(colony.owner, resource)
        local part = (colony.stock[resource] or 0) % 1
        colony.stock[resource] = held + part
    end
end

local function payStock(colony)
    for _, resource in State.RESOURCES do
        local held = Currency.named(colony.owner, resource)
        local whole = math.floor(colony.stock[resource] or 0)
        if whole > held then
            Currency.addNamed(colony.owner, whole - held, resource)
        elseif whole < held then
            Currency.spendNamed(colony.owner, held - whole, resource)
        end
    end
end

local function newColony(owner: Entity)
    local colony = State.new(owner)
    for slot, kind in Colony.STARTER_ROOMS do
        colony.rooms[slot] = { kind = kind, level = 1 }
    end
    for _, role in Colony.STARTER_CREW do
        table.insert(colony.colonists, { role = role, energy = 1 })
    end
    for resource, amount in STARTING_STOCK do
        colony.stock[resource] = amount
    end
    return colony
end

-- The slot of the owner's base whose piece holds `point`, or nil.
local function slotAt(owner: Entity, point: Vector3): number?
    for slot = 1, SLOTS do
        local piece = Places.find(owner, `base-{slot}`)
        local place = piece and World.get(piece, "Transform")
        if place then
            local offset = point - place.position
            if math.abs(offset.X) <= SLOT_HALF.X and math.abs(offset.Y) <= SLOT_HALF.Y then
                return slot
            end
        end
    end
    return nil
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

local function hasRoom(colony, kind: string?): boolean
    return slotOf(colony, kind) ~= nil
end

-- The room a colonist works in: the one it was given, else its role's.
local function workRoom(colonist): string?
    return colonist.job or Crew.roomFor(colonist.role)
end

-- A colonist's body at the base's origin, draggable like every colonist.
local function spawnColonist(colony, colonist)
    colonist.npc = Npcs.spawn("colonist", colony.origin)
    if colonist.npc then
        World.add(colonist.npc, "Draggable", { kind = "colonist" })
    end
end

-- The colonists come as NPCs where the owner stands when the colony starts; the owner can
-- drag them about.
local function spawnCrew(colony)
    local place = World.get(colony.owner, "Transform")
    if place == nil then
        return
    end
    colony.origin = place.position - Vector3.new(0, 0.9, 0)
    for _, colonist in colony.colonists do
        spawnColonist(colony, colonist)
    end
end

-- Sends a colonist to the room of its activity when that changed.
local function walkCrew(colony, colonist, room: string?, activity: string)
    local target = `{activity}:{room or ""}`
    if colonist.npc == nil or colony.origin == nil or colonist.heading == target then
        return
    end
    colonist.heading = target
    -- A body can be gone (an NPC that died is removed): the colonist gets a new one at the
    -- base instead of walking a body that is no longer there.
    if not World.exists(colonist.npc) then
        spawnColonist(colony, colonist)
        if colonist.npc == nil then
            return
        end
    end
    local slot = if activity == "work" then slotOf(colony, room)
        elseif activity == "rest" then slotOf(colony, "quarters")
        else nil
    if slot then
        Npcs.moveTo(colonist.npc, colony.origin + Crew.spot(slot))
    end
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

local function checkGoal(colony)
    local goal = Colony.GOALS[colony.goal]
    if goal and not colony.done[goal.id] and reached(colony, goal.id) then
        colony.done[goal.id] = true
        colony.goal += 1
        sendGoal(colony)
        store(colony)
    end
end

Save.onLoaded(function(player)
    -- A player who joined and left at once can be gone before their save is heard of.
    if not World.exists(player) then
        return
    end
    local colony = State.load(player, function(key: string): number
        return Save.number(player, key) or 0
    end, function(key: string): string
        return Save.text(player, key) or ""
    end)
    if #colony.colonists == 0 then
        colony = newColony(player)
    else
        readStock(colony)
        local away = Save.awaySeconds(player)
        if away > 0 then
            local made = colony:advance(away)
            if away > Colony.AWAY_CARD_SECONDS then
                local card = Panel.show(player, Panels.awayCard(away, made))
                card.onPress:Connect(function(presser: Entity, id: string)
                    if id == "close" then
                        Panel.remove(presser, card)
                    end
                end)
            end
        end
    end
    payStock(colony)
    colonies[player.id] = colony
    store(colony)
    sendGoal(colony)
    local plot = Places.find(player, "plot")
    if plot then
        Build.claimPlot(player, plot)
    end
    task.delay(1, function()
        if colonyOf(player) == colony then
            spawnCrew(colony)
        end
    end)
end)

-- Once a second every colony runs, one colony a tick, and what it changed (the colonists'
-- energy) is saved. A full game's colonies never all run in one tick.
task.every(1, function()
    local running = {}
    for _, colony in colonies do
        table.insert(running, colony)
    end
    for index, colony in running do
        if index > 1 then
            task.wait()
        end
        if colonyOf(colony.owner) ~= colony then
            continue
        end
        readStock(colony)
        colony:advance(1)
        payStock(colony)
        for _, colonist in colony.colonists do
            local room = workRoom(colonist)
            local activity = Crew.plan(colonist.role, colonist.energy, hasRoom(colony, room), colonist.job ~= nil)
            colonist.energy = Crew.energyAfter(colonist.energy, activity, 1)
            walkCrew(colony, colonist, room, activity)
        end
        checkGoal(colony)
        store(colony)
    end
end)

-- A tap on an empty slot of the owner's own base opens the build menu; a tap on a room tells
-- what it is.
Input.onTap(function(player: Entity, point: Vector3, _entity: Entity?, host: Entity?)
    local colony = colonyOf(player)
    if colony == nil or host == nil or host.id ~= player.id then
        return
    end
    local slot = slotAt(player, point)
    if slot == nil then
        return
    end
    local room = colony.rooms[slot]
    if room then
        Ui.toast(player, `{Rooms.KINDS[room.kind].name}, level {room.level}`)
    else
        Build.openMenu(player)
    end
end)

-- The room slots are the base's back wall, a metre deep; a room (a metre deep too) stands
-- against a slot's front, out of the way of whoever walks the floors.
local ROOM_OUT = Vector3.new(0, 0, 1)
-- The face of a piece against a wall that looks out of the screen.
local FACING_OUT = 3

-- A build request in the owner's base: a room goes into the middle of the empty slot it was
-- aimed at; a lift or a ladder goes where it was aimed.
Build.onRequested(function(player, placeable: string, position: Vector3, turn: number, face: number)
    local colony = colonyOf(player)
    if colony == nil then
        return
    end
    if Rooms.KINDS[placeable] == nil then
        Build.place(player, placeable, position, turn, face)
        return
    end
    local slot = slotAt(player, position)
    if slot == nil then
        Ui.toast(player, "Build a room in a room slot")
    elseif colony.rooms[slot] then
        Ui.toast(player, "That slot has a room")
    else
        local piece = Places.find(player, `base-{slot}`)
        local place = piece and World.get(piece, "Transform")
        if place then
            Build.place(player, placeable, place.position + ROOM_OUT, 0, FACING_OUT)
        end
    end
end)

-- Rooms follow what the owner builds and takes down in their base.
Build.onPlaced(function(player: Entity?, entity: Entity?, placeable: string)
    local colony = colonyOf(player)
    local place = entity and World.get(entity, "Transform")
    if colony == nil or place == nil or Rooms.KINDS[placeable] == nil then
        return
    end
    local slot = slotAt(colony.owner, place.position)
    if slot == nil or colony.rooms[slot] then
        return
    end
    colony.rooms[slot] = { kind = placeable, level = 1, piece = entity }
    readStock(colony)
    store(colony)
    Ui.toast(colony.owner, `{Rooms.KINDS[placeable].name} built`)
    checkGoal(colony)
end)

Build.onRemoved(function(player: Entity?, entity: Entity?)
    local colony = colonyOf(player)
    if colony == nil or entity == nil then
        return
    end
    for slot, room in colony.rooms do
        if room.piece and room.piece.id == entity.id then
            colony.rooms[slot] = nil
            store(colony)
        end
    end
end)

-- A colonist dropped on a room that has work takes that work.
Drag.onDropped(function(player: Entity?, entity: Entity?, _target: Entity?, point: Vector3)
    local colony = colonyOf(player)
    if colony == nil or entity == nil then
        return
    end
    local slot = slotAt(colony.owner, point)
    local room = slot and colony.rooms[slot]
    for _, colonist in colony.colonists do
        if colonist.npc and colonist.npc.id == entity.id then
            if room and Rooms.KINDS[room.kind].work then
                colonist.job = room.kind
                store(colony)
                Ui.toast(colony.owner, `{Crew.ROLES[colonist.role].name} now works in the {Rooms.KINDS[room.kind].name}`)
            else
                Ui.toast(colony.owner, "Drop a colonist on a room with work")
            end
        end
    end
end)

-- The Visitors action: who may visit this base.
Players.onAction("visitors", function(player: Entity)
    local menu = Ui.open(player, Panels.visitMenu(Places.lock(player)))
    menu.onPick:Connect(function(picker: Entity, id: string)
        Ui.close(picker, menu)
        if id == "friends" or id == "party" or id == "nobody" then
            Places.setLock(picker, id)
        end
    end)
end)

-- The leaver is gone by now: the colony was saved while they played, and is dropped.
Players.onLeft(function(player: Entity)
    local colony = colonies[player.id]
    if colony then
        dropColony(colony)
    end
end)
