-- Run to the chest. Coins come back 20 s after they are taken and a stomped slime after 8 s.
-- A landing stomps a slime when the feet (0.9 below the body's middle) are above the slime's
-- top less 0.35, and bounces the player up at 11; touching a slime from the side, spikes or a
-- pit sends the player back to the checkpoint. Runs are timed.
World.component("Coin", {})
World.component("Slime", { halfHeight = 0.5 })
World.component("Danger", {})
World.component("Goal", {})
World.component("RunCoins", { count = 0 }, { replicated = true })

local COIN_RESPAWN = 20
local SLIME_RESPAWN = 8
local FEET_BELOW_MIDDLE = 0.9
local STOMP_MARGIN = 0.35
local BOUNCE_SPEED = 11
local TOUCH_RADIUS = 0.8
local STAND_MARGIN = 0.1
local CHECKPOINTS = 3
local ABOVE = Vector3.new(0, 1, 0)

local spawning = require("@blocks/spawning")
local controller = require("@blocks/player_controller")

-- When each player's run began.
local startedAt: { [number]: number } = {}
local hidden: { [number]: boolean } = {}
local reached: { [number]: number } = {}

local function hide(entity: Entity, seconds: number)
    hidden[entity.id] = true
    World.set(entity, "Part", "visible", false)
    World.set(entity, "Part", "collide", false)
    task.delay(seconds, function()
        hidden[entity.id] = nil
        World.set(entity, "Part", "visible", true)
        World.set(entity, "Part", "collide", true)
    end)
end

local function startRun(player: Entity)
    reached[player.id] = 0
    spawning.clearSpawn(player)
    World.set(player, "RunCoins", "count", 0)
    startedAt[player.id] = World.time()
end

Players.onJoined(function(player: Entity)
    World.add(player, "RunCoins", { count = 0 })
    startRun(player)
end)

Players.onLeft(function(player: Entity)
    reached[player.id] = nil
    startedAt[player.id] = nil
end)

-- The next checkpoint becomes the place to come back to once the player passes it.
local function passCheckpoint(player: Entity, body: Vector3)
    local order = (reached[player.id] or 0) + 1
    if order > CHECKPOINTS then
        return
    end
    local checkpoint = World.find(`checkpoint-{order}`)
    local place = if checkpoint then World.get(checkpoint, "Transform") else nil
    if place and body.X >= place.position.X then
        reached[player.id] = order
        spawning.setSpawn(player, place.position + ABOVE)
    end
end

-- The things a player can touch with their boxes, listed on the first tick (the scene's values
-- of the script's own kinds arrive once the scripts have loaded). A thing's box keeps its size;
-- its place is read each tick.
type Touchable = { entity: Entity, size: Vector3 }
local things: { Touchable }? = nil
local function touchables(): { Touchable }
    if things == nil then
        local found = {}
        for _, kind in { "Coin", "Slime", "Danger", "Goal" } do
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

-- A touch: the body's middle is within the thing's box grown by the body's reach; upwards the
-- reach covers the feet, so that a body standing on a thing (a pit's floor, a slime's top)
-- touches it.
local function touches(body: Vector3, centre: Vector3, size: Vector3): boolean
    local d = body - centre
    return math.abs(d.X) <= size.X / 2 + TOUCH_RADIUS
        and math.abs(d.Y) <= size.Y / 2 + FEET_BELOW_MIDDLE + STAND_MARGIN
        and math.abs(d.Z) <= size.Z / 2 + TOUCH_RADIUS
end

local function touch(player: Entity, body: Vector3, thing: Entity)
    if hidden[thing.id] then
        return
    end
    if World.has(thing, "Coin") then
        hide(thing, COIN_RESPAWN)
        local run = World.get(player, "RunCoins")
        World.set(player, "RunCoins", "count", (if run then run.count else 0) + 1)
    elseif World.has(thing, "Slime") then
        local slime = World.get(thing, "Slime")
        local place = World.get(thing, "Transform")
        local top = (if place then place.position.Y else body.Y) + (if slime then slime.halfHeight else 0.5)
        if body.Y - FEET_BELOW_MIDDLE > top - STOMP_MARGIN then
            hide(thing, SLIME_RESPAWN)
            controller.impulse(player, Vector3.new(0, BOUNCE_SPEED, 0))
        else
            spawning.respawn(player)
        end
    elseif World.has(thing, "Danger") then
        spawning.respawn(player)
    elseif World.has(thing, "Goal") and startedAt[player.id] then
        local seconds = World.time() - startedAt[player.id]
        local run = World.get(player, "RunCoins")
        local coins = if run then run.count else 0
        Ui.banner(player, `Chest reached in {string.format("%.1f", seconds)} s with {coins} coins!`)
        startRun(player)
        spawning.respawn(player)
    end
end

World.system("platformer_rules", { "RunCoins", "Transform" }, function(_dt, player: Entity, _coins, place)
    local body = place.position
    passCheckpoint(player, body)
    for _, thing in touchables() do
        local at = World.get(thing.entity, "Transform")
        if at and touches(body, at.position, thing.size) then
            touch(player, body, thing.entity)
        end
    end
end)
