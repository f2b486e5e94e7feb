-- The 2D kit's Camera.setBackground: checks the layers (farthest first) and hands them to the
-- kit as lists of image, factor and repeat flag; nil or an empty table clears the background.
local native = ...
local WHAT = "Camera.setBackground"

return function(layers)
    local result = {}
    if layers ~= nil then
        if type(layers) ~= "table" then
            error(`{WHAT}: layers must be a list of tables, got {typeof(layers)}`, 0)
        end
        local n = 1
        while layers[n] ~= nil do
            local layer = layers[n]
            if type(layer) ~= "table" then
                error(`{WHAT}: layer {n} must be a table with an image`, 0)
            end
            local image = layer.image
            if image == nil then
                error(`{WHAT}: layer {n} has no image`, 0)
            end
            if type(image) ~= "string" then
                error(`{WHAT}: layer {n}'s image must be text, got {typeof(image)}`, 0)
            end
            local factor = layer.factor
            if factor ~= nil and type(factor) ~= "number" then
                error(`{WHAT}: layer {n}'s factor must be a number, got {typeof(factor)}`, 0)
            end
            local repeatX = layer.repeat_x
            if repeatX ~= nil and type(repeatX) ~= "boolean" then
                error(`{WHAT}: layer {n}'s repeat_x must be true or false, got {typeof(repeatX)}`, 0)
            end
            result[n] = { image, factor or 0, repeatX == true }
            n += 1
        end
    end
    native(result)
end
