-- The colonists: NPCs that arrive, walk by lift or ladder to their room and work there, or rest.
local Rooms = require("shared/rooms")

local Crew = {}

Crew.ROLES = {
    farmer = { name = "Farmer", room = "kelp_farm" },
    quartermaster = { name = "Quartermaster", room = "water_still" },
    keeper = { name = "Keeper", room = nil },
    diver = { name = "Diver", room = "pearl_bed" },
    mechanic = { name = "Mechanic", room = "air_pump" },
}

--- What a colonist should do next: go to work in its room, wait for a job, or rest. A colonist
--- given a job works in that job's room whatever its role.
function Crew.plan(role: string, energy: number, roomHasSeat: boolean, hasJob: boolean?): string
    if energy < 0.2 then
        return "rest"
    end
    local info = Crew.ROLES[role]
    if not hasJob and (info == nil or info.room == nil) then
        return "wait"
    end
    return if roomHasSeat then "work" else "wait"
end

--- The energy after `seconds` of an activity (work drains, rest restores).
function Crew.energyAfter(energy: number, activity: string, seconds: number): number
    local rate = if activity == "rest" then 0.02 elseif activity == "work" then -0.01 else -0.002
    return math.clamp(energy + rate * seconds, 0, 1)
end

-- Room slots are three across, 3 m apart, floors 2.2 m apart; slot 1 is the lower left.
Crew.SLOT_WIDTH = 3
Crew.FLOOR_HEIGHT = 2.2

--- Where a colonist stands to use the room in `slot`, from the colony's origin (the first
--- slot row's middle, at floor level).
function Crew.spot(slot: number): Vector3
    local column = (slot - 1) % 3
    local row = (slot - 1) // 3
    return Vector3.new((column - 1) * Crew.SLOT_WIDTH, row * Crew.FLOOR_HEIGHT, 0)
end

--- The room a role works in, with its display name.
function Crew.roomFor(role: string): (string?, string?)
    local info = Crew.ROLES[role]
    if info == nil or info.room == nil then
        return nil, nil
    end
    return info.room, Rooms.KINDS[info.room].name
end

return Crew
