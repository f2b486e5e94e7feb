-- The remote event both sides know: the goal of the player's colony.
Remote.event("Goal", { text = "", home = false })

return {}
