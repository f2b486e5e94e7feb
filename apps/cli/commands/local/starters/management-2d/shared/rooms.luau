-- The rooms: their levels, their work, training and the bubble a full room shows.
local Rooms = {}

Rooms.KINDS = {
    quarters = { name = "Quarters", seats = 4, work = nil },
    kelp_farm = { name = "Kelp farm", seats = 2, work = "farming" },
    water_still = { name = "Water still", seats = 2, work = "distilling" },
    air_pump = { name = "Air pump", seats = 1, work = "pumping" },
    workshop = { name = "Workshop", seats = 2, work = "crafting" },
    pearl_bed = { name = "Pearl bed", seats = 1, work = "diving" },
}

Rooms.MAX_LEVEL = 3
-- Training takes this share of the time at each room level.
Rooms.TRAINING = { 1, 0.8, 0.6 }
Rooms.TRAINING_SECONDS = 120

--- Seconds a colonist needs to train in a room of `level`.
function Rooms.trainingSeconds(level: number): number
    local share = Rooms.TRAINING[math.clamp(level, 1, Rooms.MAX_LEVEL)]
    return Rooms.TRAINING_SECONDS * share
end

--- The bubble a room shows when every seat is taken, or nil.
function Rooms.bubble(kind: string, workers: number): string?
    local room = Rooms.KINDS[kind]
    if room and workers >= room.seats then
        return "Full"
    end
    return nil
end

return Rooms
