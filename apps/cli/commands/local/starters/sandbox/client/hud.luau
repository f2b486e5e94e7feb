-- A health bar at the top left.
local me = Players.localPlayer

World.system("sandbox_hud", function()
    if me == nil then
        return
    end
    local health = World.get(me, "Health")
    if health == nil then
        return
    end
    Hud.bar("health", {
        value = health.current,
        max = health.max,
        color = Color.hex("#e53935"),
        position = "top_left",
    })
end)
