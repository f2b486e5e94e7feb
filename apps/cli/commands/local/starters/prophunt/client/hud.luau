-- The round as objective with its countdown, the player's team as a status chip and, for
-- hiders, a prompt to become the prop in view.
require("@std/chat")
local DISGUISE_RANGE = 3

local function describeRound(round): string
    if round.state == "hiding" then
        return `Hide! Seekers are released in {round.seconds_left}s`
    elseif round.state == "seeking" then
        return `Seekers are hunting: {round.seconds_left}s left`
    elseif round.state == "ended" then
        return "Round over"
    end
    return "Waiting for players"
end

local function propInView(me: Entity): boolean
    local body = World.get(me, "Transform")
    if body == nil then
        return false
    end
    for _, thing in World.overlapSphere(body.position, DISGUISE_RANGE) do
        if World.has(thing, "Disguisable") then
            return true
        end
    end
    return false
end

World.system("prophunt_hud", { "Round" }, function(_dt: number, _entity: Entity, round)
    Hud.objective(describeRound(round))
    local me = Players.localPlayer()
    if me == nil then
        return
    end
    local member = World.get(me, "Team")
    local team = if member and member.name ~= "" then member.name else nil
    Hud.counter("team", { value = if team then `Team: {team}` else "Spectating" })
    if team == "hiders" and propInView(me) then
        Hud.text("prompt", "Become the prop in front of you", { anchor = "Bottom" })
    else
        Hud.remove("prompt")
    end
end)
