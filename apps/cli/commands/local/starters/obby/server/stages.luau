-- Stages: hazards send a player back to their checkpoint, Restart sends them to the start, and
-- each player's stage follows their checkpoint. Players start with sprint, wall_jump and climb;
-- reaching stage 5 adds double_jump.
World.component("Hazard", {})
World.component("StageProgress", { stage = "number" }, { replicated = true })

local START_MOVES = { "sprint", "wall_jump", "climb" }
local STAGE_FIVE_MOVES = { "sprint", "wall_jump", "climb", "double_jump" }

local controller = require("@blocks/player_controller")
local respawn = require("@blocks/respawn")

local function setStage(player: Entity, stage: number)
    World.set(player, "StageProgress", { stage = stage })
    controller.setMoves(player, if stage >= 5 then STAGE_FIVE_MOVES else START_MOVES)
end

Players.onJoined(function(player: Entity)
    setStage(player, respawn.checkpoint(player) or 0)
end)

respawn.onCheckpoint(function(player: Entity, order: number)
    setStage(player, order)
    Remote.send("CheckpointReached", { player = player, order = order })
end)

World.system("obby_hazards", function()
    for _, hazard in World.query("Hazard", "Transform") do
        local place = World.get(hazard, "Transform")
        if place then
            for _, hit in World.overlapBox(place.position, Vector3.new(2, 1, 2), { players = true }) do
                respawn.toCheckpoint(hit.entity)
                Remote.send("HazardTouched", { player = hit.entity })
            end
        end
    end
end)

Players.onAction("restart", function(player: Entity)
    respawn.clearCheckpoint(player)
    setStage(player, 0)
    respawn.respawn(player)
    Remote.send("RunRestarted", { player = player })
end)
