-- The course's finish glows: its pad pulses between gold and white so that players see the
-- goal from the start.
local PULSE_SECONDS = 0.2
local GOLD = Color.fromHex("#ffd54a")

task.every(PULSE_SECONDS, function()
    local finish = World.find("finish")
    if finish == nil then
        return
    end
    local s = (1 + math.sin(World.time() * 2)) / 2
    local w = s * 0.5
    local glow = Color.new(GOLD.R + (1 - GOLD.R) * w, GOLD.G + (1 - GOLD.G) * w, GOLD.B + (1 - GOLD.B) * w)
    World.set(finish, "Part", "color", glow)
end)
