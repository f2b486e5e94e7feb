-- The remote events both sides know: the goal of the player's colony, and short notes and
-- cards for one player.
Remote.event("Goal", { text = "", home = false })
Remote.event("Notice", { text = "" })

return {}
