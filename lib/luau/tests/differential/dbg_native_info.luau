-- Every library native answers debug.info as Luau's: source [C], line -1, its name, no fixed
-- parameters and varargs, whatever the runtime writes it in.
local libs = {"math", "string", "table", "coroutine", "bit32", "utf8", "os", "debug", "buffer", "vector"}
local base = {"assert", "collectgarbage", "error", "gcinfo", "getfenv", "getmetatable", "ipairs",
  "loadstring", "newproxy", "next", "pairs", "pcall", "print", "rawequal", "rawget", "rawlen",
  "rawset", "select", "setfenv", "setmetatable", "tonumber", "tostring", "type", "typeof",
  "unpack", "xpcall"}
local function row(name, f)
  local a, va = debug.info(f, "a")
  local s, l = debug.info(f, "sl")
  print(name, s, l, debug.info(f, "n"), a, va)
end
for _, lib in libs do
  local names = {}
  for k, v in _G[lib] do if type(v) == "function" then names[#names + 1] = k end end
  table.sort(names)
  for _, k in names do row(lib .. "." .. k, _G[lib][k]) end
end
for _, k in base do row(k, _G[k]) end
-- deg and rad by Luau's factor, and the natives' errors.
print(math.deg(1e6 * 0.37 + 0.1), math.deg(790681.757280536 / 57.29577951308232), math.rad(180))
print(pcall(math.deg, "x"))
print(pcall(math.rad))
print(pcall(string.len))
print(pcall(string.len, {}))
print(string.len(2^53), string.len(12), ("abc"):len())
