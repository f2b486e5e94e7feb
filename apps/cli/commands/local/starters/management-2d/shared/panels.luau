-- The colony's menus and the "while you were away" card.
local Panels = {}

--- The visiting menu: who may visit this base.
function Panels.visitMenu(current: string)
    local function row(id: string, label: string)
        return { id = id, cells = { label, if id == current then "now" else "" }, pickable = true }
    end
    return {
        kind = "list",
        title = "Who may visit?",
        columns = { "Visitors", "" },
        rows = { row("friends", "Friends"), row("party", "Party"), row("nobody", "Nobody") },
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
    table.insert(lines, 1, { type = "text", id = "away", text = `While you were away ({minutes} min)` })
    table.insert(lines, { type = "button", id = "close", label = "Back to work" })
    return {
        id = "away",
        place = "modal",
        title = "Welcome back",
        root = { type = "column", children = lines },
    }
end

return Panels
