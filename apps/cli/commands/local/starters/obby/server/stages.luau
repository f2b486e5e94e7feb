-- Stages: hazards send a player back to their checkpoint, Restart sends them to the start, and
-- each player's stage follows their checkpoint. Players start with sprint, wall_jump and climb;
-- reaching stage 5 adds double_jump. The run state tells the runs script about restarts and
-- hazards.
World.component("Hazard", {})
World.component("StageProgress", { stage = "number" }, { replicated = true })
World.component("RunState", { restarts = "number", hazards = "number" })

local START_MOVES = { "sprint", "wall_jump", "climb" }
local STAGE_FIVE_MOVES = { "sprint", "wall_jump", "climb", "double_jump" }
local HAZARD_HALF_SIZE = Vector3.new(1, 0.6, 1)

local controller = require("@blocks/player_controller")
local respawn = require("@blocks/respawn")

local function setStage(player: Entity, stage: number)
    World.set(player, "StageProgress", { stage = stage })
    controller.setMoves(player, if stage >= 5 then STAGE_FIVE_MOVES else START_MOVES)
end

Players.onJoined(function(player: Entity)
    World.set(player, "RunState", { restarts = 0, hazards = 0 })
    setStage(player, respawn.checkpoint(player))
end)

respawn.onCheckpointReached(function(player: Entity, order: number)
    setStage(player, order)
end)

World.system("obby_hazards", function()
    for _, hazard in World.query("Hazard", "Transform") do
        local place = World.get(hazard, "Transform")
        if place then
            for _, hit in World.overlapBox(place.position, HAZARD_HALF_SIZE * 2, { players = true }) do
                local run = World.get(hit.entity, "RunState")
                if run then
                    World.set(hit.entity, "RunState", { hazards = run.hazards + 1 })
                end
                respawn.respawn(hit.entity)
            end
        end
    end
end)

Players.onAction("restart", function(player: Entity)
    respawn.reset(player)
    setStage(player, 0)
    respawn.respawn(player)
    local run = World.get(player, "RunState")
    World.set(player, "RunState", { restarts = (if run then run.restarts else 0) + 1, hazards = 0 })
end)
