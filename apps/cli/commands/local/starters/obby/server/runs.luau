-- Timed runs from checkpoint 0 to 7, with 20 coins for every finish and the player's best time
-- kept beside them.
local LAST_CHECKPOINT = 7
local FINISH_COINS = 20

World.component("StageProgress", { stage = 0 }, { replicated = true })
World.component("RunState", { restarts = 0, hazards = 0 })
World.component("Coins", { count = 0 }, { replicated = true })

-- The restart count each player's current run began at, when the run began, and the best.
local seenRestarts: { [number]: number } = {}
local startedAt: { [number]: number } = {}
local bestTime: { [number]: number } = {}

World.system("obby_runs", { "StageProgress", "RunState", "Coins" }, function(_dt, player: Entity, progress, run, coins)
    if run.restarts ~= seenRestarts[player.id] then
        seenRestarts[player.id] = run.restarts
        startedAt[player.id] = if progress.stage == 0 then World.time() else nil
    end
    local started = startedAt[player.id]
    if progress.stage < LAST_CHECKPOINT or started == nil then
        return
    end
    startedAt[player.id] = nil
    local seconds = World.time() - started
    local best = math.min(bestTime[player.id] or seconds, seconds)
    bestTime[player.id] = best
    local total = coins.count + FINISH_COINS
    World.set(player, "Coins", "count", total)
    local note = if run.hazards == 0 then " without a scratch" else ""
    Ui.banner(player, `Finished in {string.format("%.1f", seconds)} s{note}!`)
    Ui.toast(player, `Best {string.format("%.1f", best)} s. Coins: {total}`)
end)

Players.onLeft(function(player: Entity)
    seenRestarts[player.id] = nil
    startedAt[player.id] = nil
    bestTime[player.id] = nil
end)
