-- Find the key, open the door for everyone and reach the chest. Coins are worth 1 and gems 5
-- and come back after 30 s. Ghosts float back and forth and spike traps are down for 1.6 s and
-- up for 1.4 s in turn; touching either sends the player back to the checkpoint. Runs are timed.
World.component("Treasure", { value = 1 })
World.component("Ghost", { to = Vector3.new(0, 0, 0), seconds = 4 })
World.component("Spikes", { offset = 0 })
World.component("Key", {})
World.component("Door", {})
World.component("Goal", {})
World.component("Loot", { value = 0, hasKey = false, doorOpen = false }, { replicated = true })

local TREASURE_RESPAWN = 30
local SPIKES_DOWN = 1.6
local SPIKES_UP = 1.4
local TOUCH_RADIUS = 0.7
local CHECKPOINT_RADIUS = 1

local spawning = require("@blocks/spawning")
local Effects = require("@blocks/effects")

-- When each player's run began.
local startedAt: { [number]: number } = {}
local taken: { [number]: boolean } = {}
local doorOpen = false

local function spikesUp(spikes): boolean
    return (World.time() + spikes.offset) % (SPIKES_DOWN + SPIKES_UP) >= SPIKES_DOWN
end

local function openDoor()
    doorOpen = true
    for _, door in World.query("Door") do
        World.set(door, "Part", "collide", false)
        World.set(door, "Sprite", "playing", "open")
    end
    for _, player in World.query("Loot") do
        World.set(player, "Loot", "doorOpen", true)
    end
end

local function take(entity: Entity)
    taken[entity.id] = true
    World.set(entity, "Part", "visible", false)
    task.delay(TREASURE_RESPAWN, function()
        taken[entity.id] = nil
        World.set(entity, "Part", "visible", true)
    end)
end

local function startRun(player: Entity)
    startedAt[player.id] = World.time()
end

Players.onJoined(function(player: Entity)
    World.add(player, "Loot", { value = 0, hasKey = false, doorOpen = doorOpen })
    startRun(player)
end)

Players.onLeft(function(player: Entity)
    startedAt[player.id] = nil
end)

-- Ghosts float there and back once per `seconds`, as tweens on the world clock that every
-- screen draws alike. The scene's values of the script's own kinds arrive once the scripts have
-- loaded, so they start on the first tick.
task.spawn(function()
    task.wait()
    for _, ghost in World.query("Ghost") do
        local path = World.get(ghost, "Ghost")
        Effects.tween(ghost, { to = { position = path.to }, seconds = math.max(path.seconds, 0.1) / 2, mode = "ping_pong" })
    end
end)

World.system("dungeon_spikes", { "Spikes", "Sprite" }, function(_dt, spikes: Entity, state, sprite)
    local playing = if spikesUp(state) then "up" else "down"
    if sprite.playing ~= playing then
        World.set(spikes, "Sprite", "playing", playing)
    end
end)

-- The things a player can touch with their boxes, listed on the first tick (the scene's values
-- of the script's own kinds arrive once the scripts have loaded). A thing's box keeps its size;
-- its place is read each tick, as ghosts move.
type Touchable = { entity: Entity, size: Vector3 }
local things: { Touchable }? = nil
local function touchables(): { Touchable }
    if things == nil then
        local found = {}
        for _, kind in { "Treasure", "Key", "Ghost", "Spikes", "Goal" } do
            for _, entity in World.query(kind) do
                local part = World.get(entity, "Part")
                if part then
                    table.insert(found, { entity = entity, size = part.size })
                end
            end
        end
        things = found
    end
    return things :: { Touchable }
end

-- The checkpoints in their order, found on the first tick.
local checkpoints: { Entity }? = nil
local function orderedCheckpoints(): { Entity }
    if checkpoints == nil then
        local found = {}
        for order = 1, 3 do
            local checkpoint = World.find(`checkpoint-{order}`)
            if checkpoint then
                table.insert(found, checkpoint)
            end
        end
        checkpoints = found
    end
    return checkpoints :: { Entity }
end

-- A touch: the body's middle is within the thing's box grown by the body's reach.
local function touches(body: Vector3, centre: Vector3, size: Vector3): boolean
    local d = body - centre
    return math.abs(d.X) <= size.X / 2 + TOUCH_RADIUS
        and math.abs(d.Y) <= size.Y / 2 + TOUCH_RADIUS
        and math.abs(d.Z) <= size.Z / 2 + TOUCH_RADIUS
end

local function touch(player: Entity, loot, thing: Entity)
    if World.has(thing, "Treasure") and not taken[thing.id] then
        local treasure = World.get(thing, "Treasure")
        take(thing)
        World.set(player, "Loot", "value", loot.value + (if treasure then treasure.value else 1))
    elseif World.has(thing, "Key") and not loot.hasKey then
        World.set(player, "Loot", "hasKey", true)
        openDoor()
    elseif World.has(thing, "Ghost") then
        spawning.respawn(player)
    elseif World.has(thing, "Spikes") then
        local state = World.get(thing, "Spikes")
        if state and spikesUp(state) then
            spawning.respawn(player)
        end
    elseif World.has(thing, "Goal") and doorOpen and startedAt[player.id] then
        local seconds = World.time() - startedAt[player.id]
        Ui.banner(player, `Treasure claimed in {string.format("%.1f", seconds)} s with {loot.value} loot!`)
        startRun(player)
    end
end

World.system("dungeon_rules", { "Loot", "Transform" }, function(_dt, player: Entity, loot, place)
    local body = place.position
    for _, checkpoint in orderedCheckpoints() do
        local at = World.get(checkpoint, "Transform")
        if at and (at.position - body).Magnitude <= CHECKPOINT_RADIUS then
            spawning.setSpawn(player, at.position)
        end
    end
    for _, thing in touchables() do
        local at = World.get(thing.entity, "Transform")
        if at and touches(body, at.position, thing.size) then
            touch(player, loot, thing.entity)
        end
    end
end)
