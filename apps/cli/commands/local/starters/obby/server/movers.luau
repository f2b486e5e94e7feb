-- Moving parts driven by world time, so every player sees the same phase: a platform that
-- shuttles between two points, a tilted spinner and a ferry that loops beside the start. All
-- start on the first tick.
World.component("Mover", { to = Vector3.new(0, 0, 0), seconds = 6 })
World.component("Spinner", { degreesPerSecond = 90 })
World.component("Ferry", { radius = 6, seconds = 20 })

-- Where each part stood on the first tick.
local origins: { [number]: Vector3 } = {}

local function originOf(entity: Entity, position: Vector3): Vector3
    local origin = origins[entity.id]
    if origin == nil then
        origin = position
        origins[entity.id] = origin
    end
    return origin
end

World.system("obby_mover", { "Mover", "Transform" }, function(_dt: number, entity: Entity, mover, place)
    local from = originOf(entity, place.position)
    -- A smooth back-and-forth between the start and the target.
    local s = (1 - math.cos(2 * math.pi * World.time() / math.max(mover.seconds, 0.1))) / 2
    World.set(entity, "Transform", "position", from:Lerp(mover.to, s))
end)

World.system("obby_spinner", { "Spinner", "Transform" }, function(_dt: number, entity: Entity, spinner)
    World.set(entity, "Transform", "yaw", (World.time() * spinner.degreesPerSecond) % 360)
end)

World.system("obby_ferry", { "Ferry", "Transform" }, function(_dt: number, entity: Entity, ferry, place)
    local centre = originOf(entity, place.position)
    local a = 2 * math.pi * World.time() / math.max(ferry.seconds, 0.1)
    local offset = Vector3.new(math.cos(a) * ferry.radius, math.sin(a * 2) * 1.5, math.sin(a) * ferry.radius)
    World.set(entity, "Transform", "position", centre + offset)
end)
