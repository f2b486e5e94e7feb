local function sign(x) return if x > 0 then "pos" elseif x < 0 then "neg" else "zero" end
print(sign(3), sign(-1), sign(0))
local v = if nil then 1 else if false then 2 else 3
print(v)
print((if true then nil else 1) == nil)
