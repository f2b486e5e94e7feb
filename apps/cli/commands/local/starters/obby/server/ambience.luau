-- The course's music and sparkles over the finish.
local effects = require("@blocks/effects")

local SPARKLE_SECONDS = 2

Players.onJoined(function(player: Entity)
    effects.music("sounds/adventure.ogg", { player = player })
end)

task.every(SPARKLE_SECONDS, function()
    local finish = World.find("finish")
    local where = if finish then World.get(finish, "Transform") else nil
    if where then
        effects.play("sparkles", where.position + Vector3.new(0, 2, 0), { color = Color.hex("#ffd54a") })
    end
end)
