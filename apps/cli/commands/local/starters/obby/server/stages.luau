-- Stages: touching a checkpoint makes it the player's place to come back to, hazards send a
-- player back to it, Restart sends them to the start, and each player's stage follows their
-- checkpoint, kept in their save. Players start with sprint, wall_jump and climb; reaching
-- stage 5 adds double_jump. The run state (defined by the runs script, which loads first)
-- tells the runs script about restarts and hazards.
local STAGES = 7
local CHECKPOINT_REACH = 1.8
local START_MOVES = { "sprint", "wall_jump", "climb" }
local STAGE_FIVE_MOVES = { "sprint", "wall_jump", "climb", "double_jump" }
local HAZARD_SIZE = Vector3.new(2, 1.2, 2)
local ABOVE = Vector3.new(0, 1, 0)

World.component("Hazard", {})

local controller = require("@blocks/player_controller")
local spawning = require("@blocks/spawning")
local save = require("@blocks/save")

local function checkpointAt(stage: number): Entity?
    return World.find(if stage == 0 then "start-spawn-1" else `checkpoint-{stage}`)
end

local function setStage(player: Entity, stage: number)
    World.set(player, "StageProgress", { stage = stage })
    controller.setMoves(player, if stage >= 5 then STAGE_FIVE_MOVES else START_MOVES)
    local checkpoint = checkpointAt(stage)
    local place = if checkpoint then World.get(checkpoint, "Transform") else nil
    if place then
        spawning.setSpawn(player, place.position + ABOVE)
    end
end

Players.onJoined(function(player: Entity)
    World.add(player, "StageProgress", { stage = 0 })
    World.add(player, "RunState", { restarts = 0, hazards = 0, resumed = false })
    setStage(player, 0)
end)

save.onLoaded(function(player: Entity?)
    if player == nil then
        return
    end
    local saved = save.number(player, "checkpoint")
    if saved > 0 then
        World.set(player, "RunState", { resumed = true })
        setStage(player, math.min(saved, STAGES))
    end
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
        save.setNumber(player, "checkpoint", progress.stage + 1)
    end
end)

World.system("obby_hazards", { "Hazard", "Transform" }, function(_dt, _hazard: Entity, _tag, place)
    for _, hit in World.overlapBox(place.position, HAZARD_SIZE, { players = true }) do
        local run = World.get(hit.entity, "RunState")
        if run then
            World.set(hit.entity, "RunState", { hazards = run.hazards + 1 })
            spawning.respawn(hit.entity)
        end
    end
end)

Players.onAction("restart", function(player: Entity)
    setStage(player, 0)
    save.setNumber(player, "checkpoint", 0)
    spawning.respawn(player)
    local run = World.get(player, "RunState")
    World.set(player, "RunState", { restarts = (if run then run.restarts else 0) + 1, hazards = 0, resumed = false })
end)
