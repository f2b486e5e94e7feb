-- Prop hunt rules: one seeker for every four players, seekers wait while props hide, a tag
-- while they hunt is told to everyone, a round is won by the seekers when every hider is
-- tagged and by the hiders when the clock runs out, and hiders may taunt at most every 10 s.
require("@std/chat")
local SEEKERS_PER_PLAYERS = 4
local TAUNT_COOLDOWN = 10

local rounds = require("@blocks/rounds")
local tagger = require("@blocks/tagger")
local teams = require("@blocks/teams")
local controller = require("@blocks/player_controller")

local function announce(text: string)
    for _, player in Players.all() do
        Ui.banner(player, text)
    end
end

local lastTaunt: { [number]: number } = {}
local tagged: { [number]: boolean } = {}
local seekersWon = false

local function teamOf(player: Entity): string
    return teams.of(player)
end

local function assignTeams()
    -- The split shuffles with the world's seed, so a different player seeks each round.
    teams.split(Players.all(), {
        { team = "seekers", per = SEEKERS_PER_PLAYERS, min = 1 },
        { team = "hiders" },
    })
end

local function freezeSeekers(frozen: boolean)
    for _, player in Players.all() do
        if teamOf(player) == "seekers" then
            controller.freeze(player, "prophunt", frozen)
        end
    end
end

local function hidersLeft(): number
    local left = 0
    for _, player in Players.all() do
        if teamOf(player) == "hiders" and not tagged[player.id] then
            left += 1
        end
    end
    return left
end

rounds.onStarted(function()
    seekersWon = false
    tagged = {}
    assignTeams()
    freezeSeekers(true)
    announce("Hide! The seekers are released soon")
    log("round started")
end)

rounds.onPhase(function(name: string)
    if name == "seeking" then
        freezeSeekers(false)
        announce("The seekers are coming!")
    end
end)

-- A tag counts only while the seekers hunt: a frozen seeker can still look about and press.
tagger.onTag(function(seeker: Entity?, hider: Entity?)
    if hider == nil or tagged[hider.id] or rounds.state() ~= "seeking" then
        return
    end
    tagged[hider.id] = true
    local finder = if seeker then Players.name(seeker) else "A seeker"
    local found = `{finder} found {Players.name(hider)}`
    for _, player in Players.all() do
        Ui.toast(player, found)
    end
    if hidersLeft() == 0 and not seekersWon then
        seekersWon = true
        announce("Every hider was found: the seekers win!")
        rounds.finish("seekers")
    end
end)

rounds.onEnded(function(reason: string)
    freezeSeekers(false)
    if not seekersWon then
        announce("The hiders win!")
    end
    log(`round over: {reason}`)
end)

Players.onAction("taunt", function(player: Entity)
    if teamOf(player) ~= "hiders" then
        return
    end
    local now = World.time()
    local last = lastTaunt[player.id]
    if last and now - last < TAUNT_COOLDOWN then
        return
    end
    lastTaunt[player.id] = now
    Players.cooldown(player, "taunt", TAUNT_COOLDOWN)
    local from = Players.name(player)
    for _, other in Players.all() do
        Ui.toast(other, `{from} taunts the seekers`)
    end
end)

Players.onLeft(function(player: Entity)
    lastTaunt[player.id] = nil
    tagged[player.id] = nil
end)
