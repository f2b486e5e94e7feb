local name, n = "world", 3
print(`hello {name}, {n * 2} times`)
print(`{1 / 3} {true} {nil}`)
print(`nested {`inner {n}`}`)
local t = setmetatable({}, {__tostring = function() return "obj" end})
print(`{t}`)
print(pcall(function() return `{ {} }` ~= nil end))
