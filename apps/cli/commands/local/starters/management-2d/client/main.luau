-- The sea behind everything and the goal at the top of the screen.
require("@std/chat")
require("shared/remotes")

Camera.setBackground({
    { image = "stock:deepsea_lobby/sea", factor = 0 },
    { image = "stock:deepsea_lobby/kelp", factor = 0.3, repeat_x = true },
})
Hud.objective("Build a kelp farm, a water still and an air pump")

Remote.on("Goal", function(values)
    if values.home then
        Hud.objective(values.text)
    end
end)
