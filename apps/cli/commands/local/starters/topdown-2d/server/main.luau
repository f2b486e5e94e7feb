-- Find the key, open the door for everyone and reach the chest. Coins are worth 1 and gems 5
-- and come back after 30 s. Ghosts float back and forth and spike traps are down for 1.6 s and up
-- for 1.4 s in turn; touching either sends the player back to the checkpoint. Runs are timed.
World.component("Treasure", { value = "number" })
World.component("Ghost", { to = "Vector3", seconds = "number" })
World.component("Spikes", { offset = "number" })
World.component("Key", {})
World.component("Door", {})
World.component("OpenDoor", {}, { replicated = true })
World.component("Goal", {})
World.component("Loot", { value = "number", hasKey = "boolean" }, { replicated = true })

local TREASURE_RESPAWN = 30
local SPIKES_DOWN = 1.6
local SPIKES_UP = 1.4
local TOUCH_RADIUS = 0.7

local respawn = require("@blocks/respawn")
local runs = require("@blocks/runs")

local taken: { [number]: boolean } = {}
local ghostStart: { [number]: Vector3 } = {}

local function positionOf(entity: Entity): Vector3?
    local place = World.get(entity, "Transform")
    return if place then place.position else nil
end

local function spikesUp(spikes): boolean
    local cycle = SPIKES_DOWN + SPIKES_UP
    return (World.time() + spikes.offset) % cycle >= SPIKES_DOWN
end

local function openDoor()
    for _, door in World.query("Door") do
        World.add(door, "OpenDoor")
        World.set(door, "Part", { collide = false })
        World.set(door, "Sprite", { playing = "open" })
    end
end

local function take(entity: Entity)
    taken[entity.id] = true
    World.set(entity, "Sprite", { tint = Color.new(1, 1, 1), playing = "gone" })
    task.delay(TREASURE_RESPAWN, function()
        taken[entity.id] = nil
        World.set(entity, "Sprite", { playing = "" })
    end)
end

Players.onJoined(function(player: Entity)
    World.set(player, "Loot", { value = 0, hasKey = false })
    runs.start(player, "keep")
end)

World.system("dungeon_rules", function()
    local t = World.time()
    for _, ghost in World.query("Ghost", "Transform") do
        local path = World.get(ghost, "Ghost")
        local at = positionOf(ghost)
        if path and at then
            local from = ghostStart[ghost.id] or at
            ghostStart[ghost.id] = from
            local s = (1 - math.cos(2 * math.pi * t / path.seconds)) / 2
            World.set(ghost, "Transform", { position = from:lerp(path.to, s) })
        end
    end
    for _, spikes in World.query("Spikes") do
        local state = World.get(spikes, "Spikes")
        if state then
            World.set(spikes, "Sprite", { playing = if spikesUp(state) then "up" else "down" })
        end
    end
    for _, player in Players.all() do
        local body = positionOf(player)
        if body == nil then
            continue
        end
        for _, hit in World.overlapSphere(body, TOUCH_RADIUS) do
            local thing = hit.entity
            local loot = World.get(player, "Loot") or { value = 0, hasKey = false }
            if World.has(thing, "Treasure") and not taken[thing.id] then
                local treasure = World.get(thing, "Treasure")
                take(thing)
                World.set(player, "Loot", { value = loot.value + (if treasure then treasure.value else 1) })
            elseif World.has(thing, "Key") and not loot.hasKey then
                World.set(player, "Loot", { hasKey = true })
                openDoor()
            elseif World.has(thing, "Ghost") then
                respawn.respawn(player)
            elseif World.has(thing, "Spikes") then
                local state = World.get(thing, "Spikes")
                if state and spikesUp(state) then
                    respawn.respawn(player)
                end
            elseif World.has(thing, "Goal") and World.query("OpenDoor")[1] ~= nil then
                local seconds = runs.finish(player, "keep")
                Ui.banner(player, string.format("Treasure claimed in %.1f s!", seconds))
                runs.start(player, "keep")
            end
        end
    end
end)
