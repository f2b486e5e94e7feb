-- A HUD with the goal, this run's loot and the key once found.
World.component("Loot", { value = 0, hasKey = false, doorOpen = false }, { replicated = true })

World.system("dungeon_hud", { "Loot" }, function(_dt, player: Entity, loot)
    local me = Players.localPlayer()
    if me == nil or me.id ~= player.id then
        return
    end
    Hud.objective(if loot.doorOpen then "The door is open: reach the chest" else "Find the key to open the door")
    Hud.counter("loot", { value = loot.value, icon = "stock:tiles_town/coin" })
    if loot.hasKey then
        Hud.text("key", "Key found", { anchor = "TopLeft" })
    else
        Hud.remove("key")
    end
end)
