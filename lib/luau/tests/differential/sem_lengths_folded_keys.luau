-- Bracketed keys that Luau's compiler folds to 1, 2, 3 go into the array part, as number keys do.
local K = 2
local cases = {
  len = function() return {[#'a'] = 1, [#'ab'] = 2, [#'abc'] = 3} end,
  and_or = function() return {[true and 1] = 1, [nil or 2] = 2, [false or 3] = 3} end,
  ifexpr = function() return {[if true then 1 else 9] = 1, [if false then 9 else 2] = 2, [if 1 < 2 then 3 else 9] = 3} end,
  concat = function() return {[#('a' .. 'b') - 1] = 1, [#`{'x'}y`] = 2, [#"abc"] = 3} end,
  compare = function() return {[(1 == 1) and 1 or 9] = 1, [not nil and 2 or 9] = 2, [("a" ~= "b") and 3] = 3} end,
  locals = function() return {[K - 1] = 1, [K] = 2, [K + #"x"] = 3} end,
  named = function() return {a = 0, [#"a"] = 1, b = 0, [1 + #"a"] = 2, [3] = 3} end,
  unknown = function() local n = 1 return {[n] = 1, [n + 1] = 2, [n + 2] = 3} end,
  concat_numbers = function() return {[#(1 .. 2) - 1] = 1, [#(1 .. "") + 1] = 2, [#(12 .. 3)] = 3} end,
  interp_numbers = function() return {[#`{1}`] = 1, [#`{1}{2}`] = 2, [#`{1}{K * 10}`] = 3} end,
  compare_texts = function() return {[("a" < "b") and 1] = 1, [("a" >= "b") and 9 or 2] = 2, [("b" > "a" and "b" <= "b") and 3] = 3} end,
}
local names = {}
for name in cases do names[#names + 1] = name end
table.sort(names)
for _, name in names do
  local t = cases[name]()
  t[2] = nil
  local u = cases[name]()
  u[1] = nil
  print(name, #t, #u, t[1], t[3], rawlen(t))
end
