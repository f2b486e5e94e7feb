-- The stage objective with a par timer for each stage.
local STAGES = 7
local PAR_SECONDS = 45

local me = Players.localPlayer
local stage = 0
local stageStarted = World.time()

local function currentStage(): number
    if me == nil then
        return 0
    end
    local progress = World.get(me, "StageProgress")
    return if progress then progress.stage else 0
end

World.system("obby_hud", function()
    local now = currentStage()
    if now ~= stage then
        stage = now
        stageStarted = World.time()
    end
    if stage >= STAGES then
        Hud.objective("You made it! Press R to run again")
        Hud.remove("par")
        return
    end
    Hud.objective(`Stage {stage + 1}/{STAGES}: reach the next checkpoint`)
    local left = math.max(0, PAR_SECONDS - (World.time() - stageStarted))
    Hud.text("par", `Par {math.ceil(left)}s`, { position = "top_right" })
end)
