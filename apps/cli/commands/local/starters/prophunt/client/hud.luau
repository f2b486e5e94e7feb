-- The round, the player's team and, for hiders, a prompt to become the prop in view.
local DISGUISE_RANGE = 3

local me = Players.localPlayer

local function teamOf(player: Entity): string?
    local member = World.get(player, "Team")
    return if member and member.name ~= "" then member.name else nil
end

local function describeRound(): string
    local round = World.query("Round")[1]
    if round == nil then
        return "Waiting for players"
    end
    local state = World.get(round, "Round")
    if state == nil or state.state == "waiting" then
        return "Waiting for players"
    elseif state.state == "hiding" then
        return `Hide! Seekers are released in {state.seconds_left}s`
    elseif state.state == "seeking" then
        return `Seekers are hunting: {state.seconds_left}s left`
    end
    return "Round over"
end

local function propInView(): Entity?
    if me == nil then
        return nil
    end
    local body = World.get(me, "Transform")
    if body == nil then
        return nil
    end
    local nearest, best = nil, DISGUISE_RANGE
    for _, hit in World.overlapSphere(body.position, DISGUISE_RANGE) do
        if World.has(hit.entity, "Disguisable") then
            local distance = (hit.position - body.position):magnitude()
            if distance <= best then
                nearest, best = hit.entity, distance
            end
        end
    end
    return nearest
end

World.system("prophunt_hud", function()
    Hud.objective(describeRound())
    local team = if me then teamOf(me) else nil
    Hud.text("team", if team then `Team: {team}` else "Spectating", { position = "top_right" })
    if team == "hiders" and propInView() ~= nil then
        Hud.text("prompt", "Press to become this prop", { position = "bottom" })
    else
        Hud.remove("prompt")
    end
end)
