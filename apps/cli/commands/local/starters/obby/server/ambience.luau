-- The course's music and sparkles over the finish.
World.system("obby_ambience_start", function()
    local finish = World.find("finish")
    if finish == nil then
        return
    end
    local effects = require("@blocks/effects")
    effects.music("sounds/adventure.ogg", { loop = true, volume = 0.6 })
    local where = World.get(finish, "Transform")
    if where then
        effects.sparkles(where.position + Vector3.new(0, 2, 0), { color = Color.hex("#ffd54a"), loop = true })
    end
end)
