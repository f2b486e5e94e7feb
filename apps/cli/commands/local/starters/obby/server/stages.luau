-- Stages: touching a checkpoint makes it the player's place to come back to, hazards send a
-- player back to it, Restart sends them to the start, and each player's stage follows their
-- checkpoint. Players start with sprint, wall_jump and climb; reaching stage 5 adds
-- double_jump. The run state (defined by the runs script, which loads first)
-- tells the runs script about restarts and hazards.
require("@std/chat")
local STAGES = 7
local CHECKPOINT_REACH = 1.8
local START_MOVES = { "sprint", "wall_jump", "climb" }
local STAGE_FIVE_MOVES = { "sprint", "wall_jump", "climb", "double_jump" }
local BODY_REACH = 0.9
local ABOVE = Vector3.new(0, 1, 0)

World.component("Hazard", {})

local controller = require("@blocks/player_controller")
local spawning = require("@blocks/spawning")

local function checkpointAt(stage: number): Entity?
    return World.find(if stage == 0 then "start-spawn-1" else `checkpoint-{stage}`)
end

local function setStage(player: Entity, stage: number)
    World.set(player, "StageProgress", "stage", stage)
    controller.setMoves(player, if stage >= 5 then STAGE_FIVE_MOVES else START_MOVES)
    local checkpoint = checkpointAt(stage)
    local place = if checkpoint then World.get(checkpoint, "Transform") else nil
    if place then
        spawning.setSpawn(player, place.position + ABOVE)
    end
end

Players.onJoined(function(player: Entity)
    World.add(player, "StageProgress", { stage = 0 })
    World.add(player, "RunState", { restarts = 0, hazards = 0 })
    setStage(player, 0)
end)

-- The hazards' boxes of this tick (`hazardsAt` is the tick's time), gathered before the
-- players' system, which checks each player against them: a player's place is read once a
-- tick, not once per hazard. A box is its centre and its half size grown by the body's reach,
-- as plain numbers: a player touches a hazard when the body's middle is within that box.
local hazardBoxes: { { number } } = {}
local hazardsAt = -1

World.system("obby_hazards", { "Hazard", "Transform", "Part" }, function(_dt, _hazard: Entity, _tag, place, part)
    local now = World.time()
    if now ~= hazardsAt then
        hazardsAt = now
        table.clear(hazardBoxes)
    end
    local centre, size = place.position, part.size
    table.insert(hazardBoxes, {
        centre.X, centre.Y, centre.Z,
        size.X / 2 + BODY_REACH, size.Y / 2 + BODY_REACH, size.Z / 2 + BODY_REACH,
    })
end)

-- Every touched hazard counts and sends the player back; the place (x, y, z) is read again
-- after each. `now` is the tick's time.
local function touchHazards(player: Entity, x: number, y: number, z: number, now: number)
    if hazardsAt ~= now then
        return
    end
    for _, box in hazardBoxes do
        local touched = math.abs(x - box[1]) <= box[4] and math.abs(y - box[2]) <= box[5] and math.abs(z - box[3]) <= box[6]
        local run = if touched then World.get(player, "RunState") else nil
        if run then
            World.set(player, "RunState", "hazards", run.hazards + 1)
            spawning.respawn(player)
            local place = World.get(player, "Transform")
            if not place then
                return
            end
            x, y, z = place.position.X, place.position.Y, place.position.Z
        end
    end
end

-- Where each stage's checkpoint is this tick, as its x, y and z (false where it has none),
-- found once a tick for every player.
local checkpointPlaces: { [number]: { number } | false } = {}
local checkpointsAt = -1

local function checkpointPlace(stage: number, now: number): { number }?
    if now ~= checkpointsAt then
        checkpointsAt = now
        table.clear(checkpointPlaces)
    end
    local known = checkpointPlaces[stage]
    if known == nil then
        local checkpoint = checkpointAt(stage)
        local at = if checkpoint then World.get(checkpoint, "Transform") else nil
        known = if at then { at.position.X, at.position.Y, at.position.Z } else false
        checkpointPlaces[stage] = known
    end
    return if known then known else nil
end

-- Checkpoints are reached in order: only the next one counts. Then the hazards. The player's
-- place is read once, as numbers.
World.system("obby_checkpoints", { "StageProgress", "Transform" }, function(_dt, player: Entity, progress, place)
    local now = World.time()
    local body = place.position
    local x, y, z = body.X, body.Y, body.Z
    if progress.stage < STAGES then
        local at = checkpointPlace(progress.stage + 1, now)
        if at then
            local dx, dy, dz = at[1] - x, at[2] - y, at[3] - z
            if math.sqrt((dx * dx + dy * dy) + dz * dz) <= CHECKPOINT_REACH then
                setStage(player, progress.stage + 1)
            end
        end
    end
    touchHazards(player, x, y, z, now)
end)

Players.onAction("restart", function(player: Entity)
    setStage(player, 0)
    spawning.respawn(player)
    local run = World.get(player, "RunState")
    World.set(player, "RunState", "restarts", (if run then run.restarts else 0) + 1)
    World.set(player, "RunState", "hazards", 0)
end)
