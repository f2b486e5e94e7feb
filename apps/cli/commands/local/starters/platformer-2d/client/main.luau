-- The hills behind the level and a HUD with the goal and this run's coins.
World.component("RunCoins", { count = 0 }, { replicated = true })

-- From the farthest layer to the nearest; a factor of 0 stays put, 1 moves with the level.
Camera.setBackground({
    { image = "stock:bg_hills/sky", factor = 0 },
    { image = "stock:bg_hills/far", factor = 0.2, repeat_x = true },
    { image = "stock:bg_hills/clouds", factor = 0.3, repeat_x = true },
    { image = "stock:bg_hills/mid", factor = 0.4, repeat_x = true },
    { image = "stock:bg_hills/near", factor = 0.6, repeat_x = true },
})
Hud.objective("Run to the chest at the end of the hills")

World.system("platformer_hud", { "RunCoins" }, function(_dt, player: Entity, run)
    local me = Players.localPlayer()
    if me and me.id == player.id then
        Hud.counter("coins", { value = run.count, icon = "stock:tiles_grass/coin" })
    end
end)
