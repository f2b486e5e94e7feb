-- The colony's menus and the "while you were away" card.
local Panels = {}

--- The build menu: one entry per room kind the player can afford.
function Panels.buildMenu(kinds: { { id: string, name: string, cost: number } }, pearls: number)
    local items = {}
    for _, kind in kinds do
        local label = `{kind.name} ({kind.cost} pearls)`
        if kind.cost > pearls then
            label ..= " - need more pearls"
        end
        table.insert(items, { id = kind.id, label = label })
    end
    return { kind = "list", title = "Build a room", items = items }
end

--- The visiting menu: who may visit this base.
function Panels.visitMenu(current: string)
    local function mark(id: string, label: string)
        return { id = id, label = if id == current then `{label} (now)` else label }
    end
    return {
        kind = "list",
        title = "Who may visit?",
        items = { mark("friends", "Friends"), mark("party", "Party"), mark("nobody", "Nobody") },
    }
end

--- The card shown after a long time away, with what the colony made.
function Panels.awayCard(seconds: number, made: { [string]: number })
    local lines = {}
    for resource, amount in made do
        if amount >= 1 then
            table.insert(lines, { type = "text", text = `+{math.floor(amount)} {resource}` })
        end
    end
    table.sort(lines, function(a, b)
        return a.text < b.text
    end)
    local minutes = math.floor(seconds / 60)
    table.insert(lines, 1, { type = "text", text = `While you were away ({minutes} min)` })
    table.insert(lines, { type = "button", id = "close", text = "Back to work" })
    return { place = "center", elements = lines }
end

return Panels
