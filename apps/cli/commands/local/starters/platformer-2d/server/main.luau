-- Run to the chest. Coins come back 20 s after they are taken and a stomped slime after 8 s.
-- Landing on a slime stomps it and bounces the player; touching one from the side, spikes or a
-- pit sends the player back to the checkpoint. Runs are timed.
World.component("Coin", {})
World.component("Slime", { halfHeight = "number" })
World.component("Danger", {})
World.component("Goal", {})
World.component("RunCoins", { count = "number" }, { replicated = true })

local COIN_RESPAWN = 20
local SLIME_RESPAWN = 8
local FEET_BELOW_MIDDLE = 0.9
local STOMP_MARGIN = 0.35
local BOUNCE_SPEED = 11
local TOUCH_RADIUS = 0.8

local respawn = require("@blocks/respawn")
local runs = require("@blocks/runs")
local controller = require("@blocks/player_controller")

local hidden: { [number]: number } = {}

local function hide(entity: Entity, seconds: number)
    hidden[entity.id] = World.time() + seconds
    World.set(entity, "Part", { visible = false, collide = false })
    task.delay(seconds, function()
        hidden[entity.id] = nil
        World.set(entity, "Part", { visible = true, collide = true })
    end)
end

local function positionOf(entity: Entity): Vector3?
    local place = World.get(entity, "Transform")
    return if place then place.position else nil
end

Players.onJoined(function(player: Entity)
    World.set(player, "RunCoins", { count = 0 })
    runs.start(player, "hills")
end)

World.system("platformer_rules", function()
    for _, player in Players.all() do
        local body = positionOf(player)
        if body == nil then
            continue
        end
        for _, hit in World.overlapSphere(body, TOUCH_RADIUS) do
            local thing = hit.entity
            if hidden[thing.id] then
                continue
            end
            if World.has(thing, "Coin") then
                hide(thing, COIN_RESPAWN)
                local run = World.get(player, "RunCoins")
                World.set(player, "RunCoins", { count = (if run then run.count else 0) + 1 })
            elseif World.has(thing, "Slime") then
                local slime = World.get(thing, "Slime")
                local top = (positionOf(thing) or body).y + (if slime then slime.halfHeight else 0.5)
                local feet = body.y - FEET_BELOW_MIDDLE
                if feet > top - STOMP_MARGIN then
                    hide(thing, SLIME_RESPAWN)
                    controller.impulse(player, Vector3.new(0, BOUNCE_SPEED, 0))
                else
                    respawn.respawn(player)
                end
            elseif World.has(thing, "Danger") then
                respawn.respawn(player)
            elseif World.has(thing, "Goal") then
                local seconds = runs.finish(player, "hills")
                Ui.banner(player, string.format("Chest reached in %.1f s!", seconds))
                respawn.reset(player)
                World.set(player, "RunCoins", { count = 0 })
                respawn.respawn(player)
                runs.start(player, "hills")
            end
        end
    end
end)
