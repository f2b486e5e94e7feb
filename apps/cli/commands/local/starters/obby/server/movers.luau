-- Moving parts driven by world time, so every player sees the same phase: a platform that
-- shuttles between two points, a tilted spinner and a ferry that loops beside the start.
World.component("Mover", { to = "Vector3", seconds = "number" })
World.component("Spinner", { degreesPerSecond = "number" })
World.component("Ferry", { radius = "number", seconds = "number" })

local origins: { [number]: Vector3 } = {}

local function originOf(entity: Entity, position: Vector3): Vector3
    local origin = origins[entity.id]
    if origin == nil then
        origin = position
        origins[entity.id] = origin
    end
    return origin
end

World.system("obby_movers", function()
    local t = World.time()
    for _, entity in World.query("Mover", "Transform") do
        local mover = World.get(entity, "Mover")
        local place = World.get(entity, "Transform")
        if mover and place then
            local from = originOf(entity, place.position)
            -- A smooth back-and-forth between the start and the target.
            local s = (1 - math.cos(2 * math.pi * t / mover.seconds)) / 2
            World.set(entity, "Transform", { position = from:lerp(mover.to, s) })
        end
    end
    for _, entity in World.query("Spinner", "Transform") do
        local spinner = World.get(entity, "Spinner")
        if spinner then
            World.set(entity, "Transform", { yaw = (t * spinner.degreesPerSecond) % 360 })
        end
    end
    for _, entity in World.query("Ferry", "Transform") do
        local ferry = World.get(entity, "Ferry")
        local place = World.get(entity, "Transform")
        if ferry and place then
            local centre = originOf(entity, place.position)
            local a = 2 * math.pi * t / ferry.seconds
            local offset = Vector3.new(math.cos(a) * ferry.radius, math.sin(a * 2) * 1.5, math.sin(a) * ferry.radius)
            World.set(entity, "Transform", { position = centre + offset })
        end
    end
end)
