-- The two scripted commands that the map events call: "goal" shows the story's next step as a
-- toast and "ending" shows the finale as a banner. The script follows each player's story: each event that calls "goal"
-- has just set its story flag.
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
-- The flag that each story event sets.
local EVENT_FLAGS = {
    elder = "met_elder",
    mage = "mage_joined",
    treant = "forest_cleared",
    robot = "robot_joined",
    warden = "warden_beaten",
    guardian = "guardian_beaten",
}
local ENDING = "The Vault Guardian falls. Elmsworth is at peace at last."

local lastEvent: { [number]: string } = {}
local flags: { [number]: { [string]: boolean } } = {}

local function nextStep(player: Entity): string
    for _, step in STEPS do
        if (flags[player.id] or {})[step.flag] then
            return step.text
        end
    end
    return "Talk to the elder in the town square"
end

-- A map event's report can come after its player has left (a player who has left is gone
-- before the script hears of it): such a report is let go.
local function present(player: Entity?): boolean
    return player ~= nil and World.exists(player)
end

rpg.onEvent(function(player: Entity?, _map: string, event: string)
    if player ~= nil and present(player) then
        lastEvent[player.id] = event
    end
end)

-- A scripted command: the event that has just run it has set its story flag.
local function onStoryCommand(name: string, show: (player: Entity) -> ())
    rpg.onCommand(name, function(player: Entity?, _args: { [string]: string })
        if player == nil or not present(player) then
            return
        end
        local flag = EVENT_FLAGS[lastEvent[player.id] or ""]
        if flag then
            flags[player.id] = flags[player.id] or {}
            flags[player.id][flag] = true
        end
        show(player)
    end)
end

onStoryCommand("goal", function(player: Entity)
    Ui.toast(player, nextStep(player))
end)

onStoryCommand("ending", function(player: Entity)
    Ui.banner(player, ENDING)
end)

Players.onLeft(function(player: Entity)
    lastEvent[player.id] = nil
    flags[player.id] = nil
end)
