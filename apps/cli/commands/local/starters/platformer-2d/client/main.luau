-- The hills behind the level and a HUD with the goal and this run's coins.
World.component("RunCoins", { count = 0 }, { replicated = true })

Camera.setBackground({
    { image = "stock:bg_hills/sky", parallax = 0 },
    { image = "stock:bg_hills/far", parallax = 0.2 },
    { image = "stock:bg_hills/near", parallax = 0.5 },
})
Hud.objective("Run to the chest at the end of the hills")

World.system("platformer_hud", { "RunCoins" }, function(_dt, player: Entity, run)
    local me = Players.localPlayer()
    if me and me.id == player.id then
        Hud.counter("coins", { value = run.count, icon = "stock:items/coin" })
    end
end)
