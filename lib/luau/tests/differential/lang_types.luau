type Point = {x: number, y: number}
export type Pair<T> = {first: T, second: T}
local function add(a: Point, b: Point): Point
  return {x = a.x + b.x, y = a.y + b.y}
end
local p = add({x = 1, y = 2}, {x = 3, y = 4})
print(p.x, p.y)
local q = (p :: any) :: Point
print(q.x)
local function id<T>(v: T): T return v end
print(id(5), id("s"))
local f: (number) -> number = function(n) return n + 1 end
print(f(1))
local u: string | nil = nil
print(u)
type Fn = typeof(add)
print(typeof(add))
