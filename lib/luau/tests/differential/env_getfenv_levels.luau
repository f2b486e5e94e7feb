-- getfenv by level and by function.
local env = getfenv()
local function inner() return getfenv(2) end
print(inner() == env)
local mine = setmetatable({}, {__index = env})
local function callee() return getfenv(1) end
setfenv(callee, mine)
print(callee() == mine, callee() == env)
print(pcall(getfenv, -1))
