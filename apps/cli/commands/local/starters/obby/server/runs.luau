-- Timed runs from checkpoint 0 to 7: the fastest board, the Finisher badge, the Untouchable
-- badge for a run without hazards and 20 coins for every finish. A player who resumes a saved
-- checkpoint is not timed until a restart.
local LAST_CHECKPOINT = 7
local FINISH_COINS = 20
local COURSE = "course"

local runs = require("@blocks/runs")
local leaderboards = require("@blocks/leaderboards")
local currency = require("@blocks/currency")
local respawn = require("@blocks/respawn")

-- The restart count each player's current run began at.
local seenRestarts: { [number]: number } = {}

Players.onJoined(function(player: Entity)
    seenRestarts[player.id] = 0
    -- Resuming mid-course is not a fair run.
    if respawn.checkpoint(player) == 0 then
        runs.start(player, COURSE)
    end
end)

World.system("obby_run_restarts", function()
    for _, player in Players.all() do
        local run = World.get(player, "RunState")
        if run and run.restarts ~= seenRestarts[player.id] then
            seenRestarts[player.id] = run.restarts
            runs.cancel(player, COURSE)
            runs.start(player, COURSE)
        end
    end
end)

respawn.onCheckpointReached(function(player: Entity, order: number)
    if order ~= LAST_CHECKPOINT or not runs.running(player, COURSE) then
        return
    end
    local seconds = runs.finish(player, COURSE)
    leaderboards.submit(player, "fastest", seconds)
    leaderboards.award(player, "finisher")
    local run = World.get(player, "RunState")
    if run and run.hazards == 0 then
        leaderboards.award(player, "no_deaths")
    end
    currency.add(player, FINISH_COINS)
    Ui.toast(player, `Finished in {string.format("%.1f", seconds)} s! +{FINISH_COINS} coins`)
end)

Players.onLeft(function(player: Entity)
    seenRestarts[player.id] = nil
end)
