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

-- Checkpoints are reached in order: only the next one counts.
World.system("obby_checkpoints", { "StageProgress", "Transform" }, function(_dt, player: Entity, progress, place)
    if progress.stage >= STAGES then
        return
    end
    local next = checkpointAt(progress.stage + 1)
    local at = if next then World.get(next, "Transform") else nil
    if at and (at.position - place.position).Magnitude <= CHECKPOINT_REACH then
        setStage(player, progress.stage + 1)
    end
end)

-- A player touches a hazard when the body's middle is within the hazard's box grown by the
-- body's reach.
local function touches(body: Vector3, centre: Vector3, size: Vector3): boolean
    local d = body - centre
    return math.abs(d.X) <= size.X / 2 + BODY_REACH
        and math.abs(d.Y) <= size.Y / 2 + BODY_REACH
        and math.abs(d.Z) <= size.Z / 2 + BODY_REACH
end

World.system("obby_hazards", { "Hazard", "Transform", "Part" }, function(_dt, _hazard: Entity, _tag, place, part)
    for _, player in World.query("RunState", "Transform") do
        local body = World.get(player, "Transform")
        local run = World.get(player, "RunState")
        if body and run and touches(body.position, place.position, part.size) then
            World.set(player, "RunState", "hazards", run.hazards + 1)
            spawning.respawn(player)
        end
    end
end)

Players.onAction("restart", function(player: Entity)
    setStage(player, 0)
    spawning.respawn(player)
    local run = World.get(player, "RunState")
    World.set(player, "RunState", "restarts", (if run then run.restarts else 0) + 1)
    World.set(player, "RunState", "hazards", 0)
end)
