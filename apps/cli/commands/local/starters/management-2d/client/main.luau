-- The sea behind everything and the goal at the top of the screen.
Camera.setBackground({
    { image = "stock:bg_sea/deep", parallax = 0 },
    { image = "stock:bg_sea/bubbles", parallax = 0.3 },
})

local goal = "Build a kelp farm, a water still and an air pump"

Remote.on("Goal", function(values)
    if values.home then
        goal = values.text
    end
end)

World.system("colony_goal", function()
    Hud.objective(goal)
end)
