-- A HUD with the goal, this run's loot and the key once found.
local me = Players.localPlayer

World.system("dungeon_hud", function()
    local doorOpen = World.query("OpenDoor")[1] ~= nil
    Hud.objective(if doorOpen then "The door is open: reach the chest" else "Find the key to open the door")
    if me == nil then
        return
    end
    local loot = World.get(me, "Loot")
    Hud.counter("loot", { value = if loot then loot.value else 0, icon = "stock:items/coin", position = "top_right" })
    if loot and loot.hasKey then
        Hud.text("key", "Key found", { position = "top_left" })
    else
        Hud.remove("key")
    end
end)
