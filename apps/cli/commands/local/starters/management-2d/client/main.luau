-- The sea behind everything and the goal at the top of the screen.
require("shared/remotes")

Camera.setBackground({
    { image = "stock:bg_sea/deep", parallax = 0 },
    { image = "stock:bg_sea/bubbles", parallax = 0.3 },
})
Hud.objective("Build a kelp farm, a water still and an air pump")

Remote.on("Goal", function(values)
    if values.home then
        Hud.objective(values.text)
    end
end)
