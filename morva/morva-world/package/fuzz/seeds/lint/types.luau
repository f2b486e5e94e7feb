--!strict
type Point = { x: number, y: number }
local function len(p: Point): number
    return math.sqrt(p.x * p.x + p.y * p.y)
end
local t: { [string]: Point } = { a = { x = 3, y = 4 } }
local s = `{len(t.a)} {string.rep("x", 3)}`
local ok, err = pcall(function() return (nil :: any).x end)
print(s, ok, err, select("#", 1, 2), table.concat({ "a", "b" }, ","))
