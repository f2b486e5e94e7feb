-- The frames of natives as debug.info's levels read them: pcall's and xpcall's own name.
local function show(tag)
  local parts = {}
  for level = 1, 6 do
    local s, l, n = debug.info(level, "sln")
    if s == nil then break end
    local a, va = debug.info(level, "a")
    parts[#parts + 1] = string.format("[%d %s:%s %q %s %s]", level, s, tostring(l), n, tostring(a), tostring(va))
  end
  print(tag, table.concat(parts, " "))
end
pcall(show, "pcall")
xpcall(show, print, "xpcall")
pcall(function() show("pcall-fn") end)
xpcall(function() show("xpcall-fn") end, print)
table.sort({2, 1}, function(a, b) show("sort") return a < b end)
string.gsub("a", "a", function() show("gsub") end)
coroutine.wrap(function() show("wrap") end)()
xpcall(function() error("boom") end, function(e) print(debug.traceback(e)) show("handler") end)
pcall(function() print(debug.traceback("in pcall")) end)
print(pcall(pcall, show, "nested"))
