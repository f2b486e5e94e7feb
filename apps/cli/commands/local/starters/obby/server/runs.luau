-- Timed runs from checkpoint 0 to 7, with 20 coins in the player's save for every finish and
-- the player's best time kept beside them. A player who resumes a saved checkpoint is not
-- timed until a restart.
local LAST_CHECKPOINT = 7
local FINISH_COINS = 20
local COURSE = "course"

local runs = require("@blocks/runs")
local save = require("@blocks/save")

World.component("StageProgress", { stage = 0 }, { replicated = true })
World.component("RunState", { restarts = 0, hazards = 0, resumed = false })

Remote.event("Finished", { seconds = 0, best = 0, coins = 0, clean = false })

-- The restart count each player's current run began at.
local seenRestarts: { [number]: number } = {}

World.system("obby_runs", { "StageProgress", "RunState" }, function(_dt, player: Entity, progress, run)
    if run.restarts ~= seenRestarts[player.id] then
        seenRestarts[player.id] = run.restarts
        if runs.running(player, COURSE) then
            runs.cancel(player, COURSE)
        end
        if progress.stage == 0 and not run.resumed then
            runs.start(player, COURSE)
        end
    end
    if progress.stage < LAST_CHECKPOINT or not runs.running(player, COURSE) then
        return
    end
    local seconds = runs.finish(player, COURSE) or 0
    local best = save.number(player, "best")
    if best == 0 or seconds < best then
        best = seconds
        save.setNumber(player, "best", best)
    end
    local coins = save.number(player, "coins") + FINISH_COINS
    save.setNumber(player, "coins", coins)
    Remote.sendTo(player, "Finished", { seconds = seconds, best = best, coins = coins, clean = run.hazards == 0 })
end)

Players.onLeft(function(player: Entity)
    seenRestarts[player.id] = nil
end)
