-- Prop hunt rules: one seeker for every four players, seekers wait while props hide, the
-- round ends when every hider is tagged or the clock runs out, and hiders may taunt.
local SEEKERS_PER_PLAYERS = 4
local TAUNT_COOLDOWN = 10

local rounds = require("@blocks/rounds")
local controller = require("@blocks/player_controller")

local lastTaunt: { [number]: number } = {}

local function setTeam(player: Entity, team: string)
    World.set(player, "Team", { name = team })
end

local function assignTeams()
    local players = Players.all()
    local seekers = math.max(1, math.floor(#players / SEEKERS_PER_PLAYERS))
    -- Shuffle so that a different player seeks each round.
    for i = #players, 2, -1 do
        local j = math.random(1, i)
        players[i], players[j] = players[j], players[i]
    end
    for index, player in players do
        setTeam(player, if index <= seekers then "seekers" else "hiders")
    end
end

local function freezeSeekers(frozen: boolean)
    for _, player in Players.all() do
        local member = World.get(player, "Team")
        if member and member.name == "seekers" then
            controller.freeze(player, "prophunt", frozen)
        end
    end
end


rounds.onStarted(function()
    assignTeams()
    freezeSeekers(true)
    log("round started")
end)

rounds.onPhase(function(name: string)
    if name == "seeking" then
        freezeSeekers(false)
        for _, player in Players.all() do
            Ui.banner(player, "The seekers are coming!")
        end
    end
end)

rounds.onEnded(function(reason: string)
    freezeSeekers(false)
    log(`round over: {reason}`)
end)

Players.onAction("taunt", function(player: Entity)
    local member = World.get(player, "Team")
    if member == nil or member.name ~= "hiders" then
        return
    end
    local now = World.time()
    local last = lastTaunt[player.id]
    if last and now - last < TAUNT_COOLDOWN then
        return
    end
    lastTaunt[player.id] = now
    Players.cooldown(player, "taunt", TAUNT_COOLDOWN)
    Remote.broadcast("Taunt", { from = Players.name(player) })
end)

Players.onLeft(function(player: Entity)
    lastTaunt[player.id] = nil
end)
