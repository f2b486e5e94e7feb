-- Each owner's colony while they play (rooms, colonists, goal, progress) and its per-player
-- save keys, all under the prefix "cs.": the colonist count, each colonist, each room, the saved
-- room slots, the goal reached and what the player has done. The stock of kelp, water, air and
-- pearls lives in the owner's wallet, which the save block keeps by itself.
local Colony = require("shared/colony")

local State = {}
State.__index = State

State.KEYS = {
    count = "cs.count",
    colonist = "cs.colonist.",
    room = "cs.room.",
    slots = "cs.slots",
    goal = "cs.goal",
    done = "cs.done",
}

State.RESOURCES = { "kelp", "water", "air", "pearls" }

--- A new colony for an owner: no rooms, no colonists, the first goal and nothing in stock.
function State.new(owner: Entity)
    return setmetatable({
        owner = owner,
        rooms = {},
        colonists = {},
        goal = 1,
        done = {},
        stock = { kelp = 0, water = 0, air = 0, pearls = 0 },
    }, State)
end

--- Reads a colony through the save block's readers (`number(key)` and `text(key)`).
function State.load(owner: Entity, number: (string) -> number, text: (string) -> string)
    local colony = State.new(owner)
    for i = 1, number(State.KEYS.count) do
        local role, energy, job = string.match(text(State.KEYS.colonist .. i), "^(%w+):([%d%.]+):?([%w_]*)$")
        if role then
            local colonist = { role = role, energy = tonumber(energy) or 1 }
            if job ~= "" then
                colonist.job = job
            end
            table.insert(colony.colonists, colonist)
        end
    end
    for _, slotText in string.split(text(State.KEYS.slots), ",") do
        local slot = tonumber(slotText)
        if slot then
            local kind, level = string.match(text(State.KEYS.room .. slot), "^([%w_]+):(%d+)$")
            if kind then
                colony.rooms[slot] = { kind = kind, level = tonumber(level) or 1 }
            end
        end
    end
    colony.goal = math.max(1, number(State.KEYS.goal))
    for _, id in string.split(text(State.KEYS.done), ",") do
        if id ~= "" then
            colony.done[id] = true
        end
    end
    return colony
end

--- Writes the colony through the save block's writers (`setNumber(key, n)`, `setText(key, s)`).
function State:store(setNumber: (string, number) -> (), setText: (string, string) -> ())
    setNumber(State.KEYS.count, #self.colonists)
    for i, colonist in self.colonists do
        setText(State.KEYS.colonist .. i, `{colonist.role}:{colonist.energy}:{colonist.job or ""}`)
    end
    local slots = {}
    for slot, room in self.rooms do
        table.insert(slots, slot)
        setText(State.KEYS.room .. slot, `{room.kind}:{room.level}`)
    end
    table.sort(slots)
    setText(State.KEYS.slots, table.concat(slots, ","))
    setNumber(State.KEYS.goal, self.goal)
    local done = {}
    for id in self.done do
        table.insert(done, id)
    end
    table.sort(done)
    setText(State.KEYS.done, table.concat(done, ","))
end

--- The room kinds in slot order.
function State:roomKinds(): { string }
    local slots = {}
    for slot in self.rooms do
        table.insert(slots, slot)
    end
    table.sort(slots)
    local kinds = {}
    for _, slot in slots do
        table.insert(kinds, self.rooms[slot].kind)
    end
    return kinds
end

--- Runs the colony for `seconds`; what each resource gained (a loss counts as nothing).
function State:advance(seconds: number): { [string]: number }
    local before = self.stock
    self.stock = Colony.advance(before, self:roomKinds(), #self.colonists, seconds)
    local made = {}
    for _, resource in State.RESOURCES do
        made[resource] = math.max(0, (self.stock[resource] or 0) - (before[resource] or 0))
    end
    return made
end

--- The current goal's text.
function State:goalText(): string
    local goal = Colony.GOALS[self.goal]
    return if goal then goal.text else "Your colony thrives!"
end

return State
