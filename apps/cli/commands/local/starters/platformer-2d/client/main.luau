-- The hills behind the level and a HUD with the goal and this run's coins.
Camera.setBackground({
    { image = "stock:bg_hills/sky", parallax = 0 },
    { image = "stock:bg_hills/far", parallax = 0.2 },
    { image = "stock:bg_hills/near", parallax = 0.5 },
})

local me = Players.localPlayer

World.system("platformer_hud", function()
    Hud.objective("Run to the chest at the end of the hills")
    local coins = 0
    if me then
        local run = World.get(me, "RunCoins")
        coins = if run then run.count else 0
    end
    Hud.counter("coins", { value = coins, icon = "stock:items/coin", position = "top_right" })
end)
