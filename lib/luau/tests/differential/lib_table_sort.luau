local t = {5, 2, 8, 1, 9}
table.sort(t)
print(table.concat(t, " "))
table.sort(t, function(a, b) return a > b end)
print(table.concat(t, " "))
local ok, e = pcall(table.sort, {3, 1, 2, 5, 4, 7, 6, 9, 8, 10, 12, 11}, function(a, b) return true end)
print(ok, e)
print(pcall(table.sort, {1, "x"}))
local words = {"pear", "apple", "fig"}
table.sort(words)
print(table.concat(words, ","))
