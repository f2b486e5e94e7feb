-- The stage objective with a 45 s par timer for each stage.
require("@std/chat")
local STAGES = 7
local PAR_SECONDS = 45

World.component("StageProgress", { stage = 0 }, { replicated = true })

local stage = -1

World.system("obby_hud", { "StageProgress" }, function(_dt, player: Entity, progress)
    local me = Players.localPlayer()
    if me == nil or me.id ~= player.id or progress.stage == stage then
        return
    end
    stage = progress.stage
    if stage >= STAGES then
        Hud.objective("You made it! Restart to run again")
        Hud.timer()
        return
    end
    Hud.objective(`Stage {stage + 1}/{STAGES}: reach the next checkpoint`)
    Hud.timer(PAR_SECONDS)
end)
