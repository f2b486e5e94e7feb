-- The colony's rules and numbers as plain tables, without world access.
local Colony = {}

-- Needs each colonist uses per second of colony time.
Colony.NEEDS = { kelp = 0.05, water = 0.05, air = 0.1 }

-- What one working room makes per second of work, by room kind.
Colony.OUTPUT = {
    kelp_farm = { kelp = 0.4 },
    water_still = { water = 0.4 },
    air_pump = { air = 0.6 },
    pearl_bed = { pearls = 0.05 },
    workshop = { pearls = 0.08 },
}

Colony.STARTER_ROOMS = { "quarters", "kelp_farm", "water_still", "air_pump" }
Colony.STARTER_CREW = { "farmer", "quartermaster", "keeper" }

-- Time away is counted up to eight hours.
Colony.AWAY_CAP_SECONDS = 8 * 60 * 60
-- A "while you were away" card shows after this long away.
Colony.AWAY_CARD_SECONDS = 60

Colony.GOALS = {
    { id = "basics", text = "Build a kelp farm, a water still and an air pump" },
    { id = "crew", text = "Grow the colony to five colonists" },
    { id = "pearls", text = "Gather 50 pearls" },
    { id = "workshop", text = "Build a workshop and train a room to level 3" },
}

--- The stock of each resource after `seconds` of work by `rooms` for `crew` colonists.
function Colony.advance(stock: { [string]: number }, rooms: { string }, crew: number, seconds: number)
    local next = table.clone(stock)
    for _, room in rooms do
        for resource, rate in Colony.OUTPUT[room] or {} do
            next[resource] = (next[resource] or 0) + rate * seconds
        end
    end
    for resource, rate in Colony.NEEDS do
        next[resource] = math.max(0, (next[resource] or 0) - rate * crew * seconds)
    end
    return next
end

return Colony
