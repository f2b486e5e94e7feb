-- The notes of the stalls at the top left.
require("@std/chat")
Remote.event("Notice", { text = "" })

Remote.on("Notice", function(notice)
    Hud.text("notice", notice.text, { anchor = "TopLeft", color = Color.fromHex("#e53935") })
    task.delay(3, function()
        Hud.remove("notice")
    end)
end)
