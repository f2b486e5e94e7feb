local n = 0
task.spawn(function()
    while true do
        n += 1
        task.wait(0.05)
    end
end)
task.delay(0.1, function() error("late") end)
Players.onJoined(function(player: Entity) print(player.id) end)
