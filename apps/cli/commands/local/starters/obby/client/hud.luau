-- The stage objective with a 45 s par timer for each stage, and the notes of finished runs.
local STAGES = 7
local PAR_SECONDS = 45

World.component("StageProgress", { stage = 0 }, { replicated = true })

Remote.event("Finished", { seconds = 0, best = 0, coins = 0, clean = false })
Remote.event("Notice", { text = "" })

local stage = -1

Remote.on("Finished", function(run)
    local note = if run.clean then " without a scratch" else ""
    Hud.banner(`Finished in {string.format("%.1f", run.seconds)} s{note}!`)
    Hud.toast(`Best {string.format("%.1f", run.best)} s. Coins: {run.coins}`)
end)

Remote.on("Notice", function(notice)
    Hud.toast(notice.text)
end)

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
