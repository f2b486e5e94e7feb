-- Moving parts as tweens on the world clock, so every player sees the same phase and riders
-- ride them smoothly: a platform that shuttles between two points, a tilted spinner and a
-- ferry that loops beside the start. All start on the first tick.
local Effects = require("@blocks/effects")

World.component("Mover", { to = Vector3.new(0, 0, 0), seconds = 6 })
World.component("Spinner", { degreesPerSecond = 90 })
World.component("Ferry", { radius = 6, seconds = 20 })

-- Points around the ferry's loop, from its start and back to it: a circle of `radius` beside
-- the start that rises and dips twice a lap.
local FERRY_POINTS = 12
local function ferryPath(start: Vector3, radius: number): { Vector3 }
    local centre = start - Vector3.new(radius, 0, 0)
    local path = {}
    for i = 1, FERRY_POINTS do
        local a = 2 * math.pi * i / FERRY_POINTS
        table.insert(path, centre + Vector3.new(math.cos(a) * radius, math.sin(a * 2) * 1.5, math.sin(a) * radius))
    end
    return path
end

-- The scene's values of the script's own kinds arrive once the scripts have loaded, so the
-- tweens start on the first tick.
task.spawn(function()
    task.wait()
    for _, part in World.query("Mover") do
        local mover = World.get(part, "Mover")
        -- There and back once per `seconds`.
        Effects.tween(part, { to = { position = mover.to }, seconds = math.max(mover.seconds, 0.1) / 2, mode = "ping_pong" })
    end
    for _, part in World.query("Spinner") do
        local spinner = World.get(part, "Spinner")
        local seconds = 360 / math.max(math.abs(spinner.degreesPerSecond), 1)
        local turn = if spinner.degreesPerSecond < 0 then -2 * math.pi else 2 * math.pi
        Effects.tween(part, { to = { yaw = turn }, seconds = seconds, ease = "linear", mode = "loop" })
    end
    for _, part in World.query("Ferry") do
        local ferry = World.get(part, "Ferry")
        local at = World.get(part, "Transform")
        Effects.tween(part, { path = ferryPath(at.position, ferry.radius), seconds = math.max(ferry.seconds, 0.1), ease = "linear", mode = "loop" })
    end
end)
