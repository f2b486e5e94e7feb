-- Each owner's colony while they play (rooms, colonists, goal, progress) and its per-player
-- save keys, all under the prefix "cs.".
local Colony = require("@shared/colony")

local State = {}
State.__index = State

State.KEYS = {
    count = "cs.count",
    colonist = "cs.colonist.",
    room = "cs.room.",
    slots = "cs.slots",
    goal = "cs.goal",
    done = "cs.done",
    stock = "cs.stock",
    seen = "cs.seen",
}

--- A new colony for an owner: no rooms, no colonists, the first goal.
function State.new(owner: Entity)
    return setmetatable({
        owner = owner,
        rooms = {},
        colonists = {},
        goal = 1,
        done = {},
        stock = { kelp = 10, water = 10, air = 10, pearls = 20 },
    }, State)
end

--- Reads a colony from the owner's save values (a table of key to value).
function State.fromSave(owner: Entity, values: { [string]: any })
    local colony = State.new(owner)
    local count = values[State.KEYS.count] or 0
    for i = 1, count do
        local colonist = values[State.KEYS.colonist .. i]
        if colonist then
            table.insert(colony.colonists, colonist)
        end
    end
    for _, slot in values[State.KEYS.slots] or {} do
        colony.rooms[slot] = values[State.KEYS.room .. slot]
    end
    colony.goal = values[State.KEYS.goal] or 1
    colony.done = values[State.KEYS.done] or {}
    colony.stock = values[State.KEYS.stock] or colony.stock
    return colony
end

--- The save values of this colony.
function State:toSave(): { [string]: any }
    local values = {
        [State.KEYS.count] = #self.colonists,
        [State.KEYS.goal] = self.goal,
        [State.KEYS.done] = self.done,
        [State.KEYS.stock] = self.stock,
    }
    local slots = {}
    for slot, room in self.rooms do
        table.insert(slots, slot)
        values[State.KEYS.room .. slot] = room
    end
    table.sort(slots)
    values[State.KEYS.slots] = slots
    for i, colonist in self.colonists do
        values[State.KEYS.colonist .. i] = colonist
    end
    return values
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

--- Runs the colony for `seconds`.
function State:advance(seconds: number)
    self.stock = Colony.advance(self.stock, self:roomKinds(), #self.colonists, seconds)
end

--- The current goal's text, moving on past goals already reached.
function State:goalText(): string
    local goal = Colony.GOALS[self.goal]
    return if goal then goal.text else "Your colony thrives!"
end

return State
