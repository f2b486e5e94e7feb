-- The sea behind everything, the goal at the top of the screen and the colony's notes.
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

Remote.on("Notice", function(values)
    Hud.toast(values.text)
end)
