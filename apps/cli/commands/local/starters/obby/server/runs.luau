-- Timed runs from checkpoint 0 to 7 on the runs block's "sky" course (a player who resumes a
-- saved checkpoint is not timed until a restart): each finish goes on the fastest board, earns
-- the Finisher badge (and Untouchable without a hazard) and pays 20 coins.
local runs = require("@blocks/runs")
local leaderboards = require("@blocks/leaderboards")
local currency = require("@blocks/currency")

local COURSE = "sky"
local LAST_CHECKPOINT = 7
local FINISH_COINS = 20

World.component("StageProgress", { stage = 0 }, { replicated = true })
World.component("RunState", { restarts = 0, hazards = 0 })

-- The restart count each player's current run began at.
local seenRestarts: { [number]: number } = {}

World.system("obby_runs", { "StageProgress", "RunState" }, function(_dt, player: Entity, progress, run)
    if run.restarts ~= seenRestarts[player.id] then
        seenRestarts[player.id] = run.restarts
        if progress.stage == 0 then
            runs.start(player, COURSE)
        else
            runs.cancel(player, COURSE)
        end
    end
    if progress.stage < LAST_CHECKPOINT or not runs.running(player, COURSE) then
        return
    end
    local seconds = runs.finish(player, COURSE)
    if seconds == nil then
        return
    end
    leaderboards.submit(player, "fastest", seconds)
    leaderboards.award(player, "finisher")
    local note = ""
    if run.hazards == 0 then
        leaderboards.award(player, "no_deaths")
        note = " without a scratch"
    end
    local total = currency.add(player, FINISH_COINS)
    Ui.banner(player, `Finished in {leaderboards.format("fastest", seconds)}{note}!`)
    Ui.toast(player, `Coins: {total}`)
end)

leaderboards.onNewBest(function(player: Entity, board: string, value: number)
    Ui.toast(player, `New best: {leaderboards.format(board, value)}`)
end)

Players.onLeft(function(player: Entity)
    seenRestarts[player.id] = nil
end)
