-- The 2D kit's Camera.screenToWorld (client): the play-plane point under a screen pixel for the
-- local player, as a Vector3, or nil.
local native = ...
local WHAT = "Camera.screenToWorld"

return function(player, x, y)
    if type(x) ~= "number" or type(y) ~= "number" then
        error(`{WHAT}: x and y must be numbers, got {typeof(x)} and {typeof(y)}`, 0)
    end
    local point = native(player, x, y)
    if typeof(point) == "Vector3" then
        return point
    end
    return nil
end
