-- The two scripted commands that the map events call: "goal" shows the story's next step as a
-- toast and "ending" shows the finale as a banner.
local rpg = require("@blocks/rpg")

-- The story flags from the last to the first, each with the step that follows it.
local STEPS = {
    { flag = "guardian_beaten", text = "The vault is safe. Thank you for playing!" },
    { flag = "warden_beaten", text = "Enter the vault and face its guardian" },
    { flag = "robot_joined", text = "Defeat the warden of the undercroft" },
    { flag = "forest_cleared", text = "Search the undercroft beneath the chapel" },
    { flag = "mage_joined", text = "Calm the treant deep in the forest" },
    { flag = "met_elder", text = "Find the mage in the eastern forest" },
}

local function nextStep(player: Entity): string
    for _, step in STEPS do
        if rpg.flag(player, step.flag) then
            return step.text
        end
    end
    return "Talk to the elder in the town square"
end

rpg.onCommand("goal", function(player: Entity)
    Ui.toast(player, nextStep(player))
end)

rpg.onCommand("ending", function(player: Entity)
    Ui.banner(player, "The Vault Guardian falls. Elmsworth is at peace at last.")
end)
