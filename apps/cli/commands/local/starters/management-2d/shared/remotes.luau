-- The remote event both sides know.
Remote.event("Goal", { text = "string", home = "boolean" })

return {}
