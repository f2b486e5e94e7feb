-- Prop hunt rules: one seeker for every four players, seekers wait while props hide, the
-- round ends when every hider is tagged or the clock runs out, and hiders may taunt.
local SEEKERS_PER_PLAYERS = 4
local TAUNT_COOLDOWN = 10

local rounds = require("@blocks/rounds")
local teams = require("@blocks/teams")
local tagger = require("@blocks/tagger")
local controller = require("@blocks/player_controller")

Remote.event("Announce", { text = "" })
Remote.event("Taunt", { from = "" })

local lastTaunt: { [number]: number } = {}
local seekersWon = false

local function assignTeams()
    local players = Players.all()
    local seekers = math.max(1, math.floor(#players / SEEKERS_PER_PLAYERS))
    -- Shuffle so that a different player seeks each round.
    for i = #players, 2, -1 do
        local j = math.random(1, i)
        players[i], players[j] = players[j], players[i]
    end
    for index, player in players do
        teams.set(player, if index <= seekers then "seekers" else "hiders")
    end
end

local function freezeSeekers(frozen: boolean)
    for _, player in teams.players("seekers") do
        if player then
            controller.freeze(player, "prophunt", frozen)
        end
    end
end

local function hidersLeft(): number
    local left = 0
    for _, player in rounds.remaining() do
        if player and teams.of(player) == "hiders" then
            left += 1
        end
    end
    return left
end

rounds.onStarted(function()
    seekersWon = false
    assignTeams()
    freezeSeekers(true)
    Remote.broadcast("Announce", { text = "Hide! The seekers are released soon" })
    log("round started")
end)

rounds.onPhase(function(name: string)
    if name == "seeking" then
        freezeSeekers(false)
        Remote.broadcast("Announce", { text = "The seekers are coming!" })
    end
end)

tagger.onTag(function(seeker: Entity?, hider: Entity?)
    if hider == nil or not rounds.inRound() then
        return
    end
    rounds.eliminate(hider)
    if hidersLeft() == 0 then
        seekersWon = true
        rounds.finish("every hider was found")
    end
end)

rounds.onEnded(function(reason: string)
    freezeSeekers(false)
    local winners = if seekersWon then "The seekers win!" else "The hiders win!"
    Remote.broadcast("Announce", { text = winners })
    log(`round over: {reason}`)
end)

Players.onAction("taunt", function(player: Entity)
    if teams.of(player) ~= "hiders" then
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
