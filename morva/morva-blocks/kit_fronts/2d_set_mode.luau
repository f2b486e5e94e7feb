-- The 2D kit's Camera.setMode (server): "free" (with optional bounds and zoom) and "follow" go
-- to the kit; every other mode, and a call the kit does not take, goes to the previous
-- Camera.setMode with the same arguments.
local native, previous = ...
local WHAT = "Camera.setMode"

-- The two ends of a table of min and max: its `min` and `max`, else its items 1 and 2.
local function ends(t, what)
    if type(t) ~= "table" then
        error(`{WHAT}: {what} must be a table of min and max, got {typeof(t)}`, 0)
    end
    local lo = t.min
    if lo == nil then
        lo = t[1]
    end
    local hi = t.max
    if hi == nil then
        hi = t[2]
    end
    return lo, hi
end

local function corner(v, name)
    if typeof(v) ~= "Vector3" then
        error(`{WHAT}: bounds.{name} must be a Vector3, got {typeof(v)}`, 0)
    end
    return { v.X, v.Y, v.Z }
end

return function(player, mode, opts)
    if mode ~= "free" and mode ~= "follow" then
        return previous(player, mode, opts)
    end
    local min, max, zoom = {}, {}, {}
    if mode == "free" and opts ~= nil then
        if type(opts) ~= "table" then
            error(`{WHAT}: options must be a table, got {typeof(opts)}`, 0)
        end
        if opts.bounds ~= nil then
            local lo, hi = ends(opts.bounds, "bounds")
            min = corner(lo, "min")
            max = corner(hi, "max")
        end
        if opts.zoom ~= nil then
            local lo, hi = ends(opts.zoom, "zoom")
            zoom = { lo, hi }
        end
    end
    if not native(player, mode, min, max, zoom) then
        return previous(player, mode, opts)
    end
end
