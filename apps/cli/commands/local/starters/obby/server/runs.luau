-- Timed runs from checkpoint 0 to 7: the fastest board, the Finisher and Untouchable badges and
-- 20 coins for every finish. A player who resumes a saved checkpoint is timed from a restart.
local LAST_CHECKPOINT = 7
local FINISH_COINS = 20

local runs = require("@blocks/runs")
local leaderboards = require("@blocks/leaderboards")
local currency = require("@blocks/currency")

local timed: { [number]: boolean } = {}
local touchedHazard: { [number]: boolean } = {}

local function startRun(player: Entity)
    timed[player.id] = true
    touchedHazard[player.id] = false
    runs.start(player, "course")
end

Players.onJoined(function(player: Entity)
    local progress = World.get(player, "StageProgress")
    -- Resuming mid-course is not a fair run.
    if progress == nil or progress.stage == 0 then
        startRun(player)
    end
end)

Remote.on("RunRestarted", function(player: Entity)
    startRun(player)
end)

Remote.on("HazardTouched", function(player: Entity)
    touchedHazard[player.id] = true
end)

Remote.on("CheckpointReached", function(player: Entity, order: number)
    if order ~= LAST_CHECKPOINT or not timed[player.id] then
        return
    end
    timed[player.id] = false
    local seconds = runs.finish(player, "course")
    if seconds then
        leaderboards.submit(player, "fastest", seconds)
    end
    leaderboards.award(player, "finisher")
    if not touchedHazard[player.id] then
        leaderboards.award(player, "no_deaths")
    end
    currency.add(player, "coins", FINISH_COINS)
    Ui.toast(player, `Finished! +{FINISH_COINS} coins`)
end)

Players.onLeft(function(player: Entity)
    timed[player.id] = nil
    touchedHazard[player.id] = nil
end)
