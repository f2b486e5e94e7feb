// The helpers that emitted code reaches through `__luau`, written in Lua 5.1.
#include "lib/luau/frontend/compile.h"

namespace luau {
namespace {

// The chunk takes twelve values through its varargs, by position, so their order must match the
// host's. Most have fallbacks, but frozen has none: helpers.iter indexes it once the iterator
// equals library_next or pairs_next and the table has a metatable. Error levels count stack
// frames, and a Lua tail call drops one, hence results held in a local or in parentheses before
// the return. In helpers.concat, join passes level + 1 = 3 to error: join is 1, concat 2, the
// emitted code 3. Returning join(a, b, 2) directly would blame a frame too far up.
constexpr std::string_view prelude_source = R"lua(
local tostring_fn, raw_getmetatable, plain_getmetatable, cdata_meta, library_next, frozen,
  table_new, counted_eq, counted_call, pairs_next, spend_walk, charge_join = ...
tostring_fn = tostring_fn or tostring
-- Joins of texts are work in proportion to their bytes: one of at least `long_join` bytes is
-- charged by its length before it is made (the runtime's charge counts it against the budget and
-- raises when the budget is spent). Shorter joins cost less than a budget check's worth.
local long_join = 1024
charge_join = charge_join or function() end
local type, next, rawget, error, select, tonumber = type, next, rawget, error, select, tonumber
local setmetatable = setmetatable
local floor, huge, table_concat = math.floor, math.huge, table.concat
-- Type names as Luau gives them (userdata may name their type).
local typeof = typeof or type
-- The real metatable even when __metatable hides it.
local getmetatable = raw_getmetatable or (debug and debug.getmetatable) or getmetatable
-- LuaJIT's own getmetatable, which the compiler knows: it answers nil for values without one.
plain_getmetatable = plain_getmetatable or getmetatable

local helpers = {}

-- Only tables, userdata and the runtime's cdata (whose metamethods it passes in) carry
-- metamethods of their own; the shared metatables that other
-- types may have in this state are not Luau's.
local function metamethod(value, name)
  local t = type(value)
  if t == "cdata" then return cdata_meta and rawget(cdata_meta, name) end
  if t ~= "table" and t ~= "userdata" then return nil end
  if plain_getmetatable(value) == nil then return nil end
  local mt = getmetatable(value)
  if type(mt) == "table" then return rawget(mt, name) end
  return nil
end

-- Equality as Luau has it: a table or userdata compared with itself still asks its __eq, and
-- a vector is compared by its components (one with a nan component equals nothing). Two
-- objects that carry metatables compare through the runtime's counted `==` (a level of its
-- nesting, as Luau's __eq is a call from its C stack).
local rawequal = rawequal
counted_eq = counted_eq or function(handler, a, b)
  if handler then return handler(a, b) end
  return a == b
end
-- A metamethod's call that Luau makes from its C stack (concatenation, length, floor division):
-- the runtime counts it as a level of its nesting, whose bound names the script's frame
-- `level` levels up.
counted_call = counted_call or function(_, handler, a, b) return handler(a, b) end

-- The functions that the front end writes as metamethods which LuaJIT's VM calls itself enter
-- a level of the same nesting (`enter` gives the level to set back) and leave it as they return.
function helpers.enter() return 0 end
function helpers.leave(_, ...) return ... end

function helpers.eq(a, b)
  if rawequal(a, b) then
    local t = type(a)
    if t == "table" or t == "userdata" then
      local handler = metamethod(a, "__eq")
      if handler then
        local equal = counted_eq(handler, a, b)
        return not not equal
      end
    end
    if t ~= "cdata" then return true end
    return a == b
  end
  local t = type(a)
  if (t == "table" or t == "userdata") and type(b) == t and plain_getmetatable(a) ~= nil and
      plain_getmetatable(b) ~= nil then
    local equal = counted_eq(nil, a, b)
    return equal
  end
  return a == b
end

-- Arithmetic reads a text operand to its end as a number, and an ordering compares two texts
-- up to the shorter one's end: the front end guards such steps where an operand may be a text.
-- A text of at least `long_join` bytes is charged by its length before the step (the ordering's
-- by the shorter text where it sees both). `text_cost` takes a text and gives true, for guards
-- that test a local's type inline; `order_cost` the left and right operands of an ordering;
-- `operand` gives back any value, for operands that are no locals.
function helpers.text_cost(v)
  charge_join(#v)
  return true
end

function helpers.order_cost(a, b)
  local bytes = #a
  if type(b) == "string" and #b < bytes then bytes = #b end
  if bytes >= long_join then charge_join(bytes) end
  return true
end

function helpers.operand(v)
  if type(v) == "string" and #v >= long_join then charge_join(#v) end
  return v
end

-- Floor division: floor of the quotient, strings coerced like other arithmetic, then __idiv.
function helpers.idiv(a, b)
  local ta, tb = type(a), type(b)
  if ta == "number" and tb == "number" then return floor(a / b) end
  if (ta == "number" or ta == "string") and (tb == "number" or tb == "string") then
    if ta == "string" and #a >= long_join then charge_join(#a) end
    if tb == "string" and #b >= long_join then charge_join(#b) end
    local na, nb = tonumber(a), tonumber(b)
    if na and nb then return floor(na / nb) end
  end
  local handler = metamethod(a, "__idiv") or metamethod(b, "__idiv")
  if handler then return (counted_call(3, handler, a, b)) end
  local na, nb = typeof(a), typeof(b)
  if na == nb then error("attempt to perform arithmetic (idiv) on " .. na, 2) end
  error("attempt to perform arithmetic (idiv) on " .. na .. " and " .. nb, 2)
end

-- Concatenation of two values: numbers take Luau's text, objects their __concat.
local function join(a, b, level)
  local ta, tb = type(a), type(b)
  if (ta == "string" or ta == "number") and (tb == "string" or tb == "number") then
    if ta == "number" then a = tostring_fn(a) end
    if tb == "number" then b = tostring_fn(b) end
    local bytes = #a + #b
    if bytes >= long_join then charge_join(bytes) end
    return a .. b
  end
  local handler = metamethod(a, "__concat") or metamethod(b, "__concat")
  if handler then return (counted_call(level + 2, handler, a, b)) end
  error("attempt to concatenate " .. typeof(a) .. " with " .. typeof(b), level + 1)
end

function helpers.concat(a, b)
  local result = join(a, b, 2)
  return result
end

-- A string as it is, a number in Luau's text, anything else nil.
local function text_of(v)
  local t = type(v)
  if t == "string" then return v end
  if t == "number" then return tostring_fn(v) end
  return nil
end

-- a .. b .. c ...: every operand is evaluated first, then joined from the right.
-- Up to six strings and numbers join without a loop: a loop in this helper, called from a
-- compiled loop, is a trace of its own whose exit returns to the caller's frame, which LuaJIT's
-- compiler cannot follow, so every call left compiled code there and made new side traces.
function helpers.concatn(...)
  local n = select("#", ...)
  if n <= 6 then
    local a, b, c, d, e, f = ...
    a, b, c = text_of(a), text_of(b), text_of(c)
    if n >= 4 then d = text_of(d) end
    if n >= 5 then e = text_of(e) end
    if n == 6 then f = text_of(f) end
    if a and b and c and (n < 4 or d) and (n < 5 or e) and (n < 6 or f) then
      local bytes = #a + #b + #c
      if n == 3 then
        if bytes >= long_join then charge_join(bytes) end
        return a .. b .. c
      end
      bytes = bytes + #d
      if n == 4 then
        if bytes >= long_join then charge_join(bytes) end
        return a .. b .. c .. d
      end
      bytes = bytes + #e
      if n == 5 then
        if bytes >= long_join then charge_join(bytes) end
        return a .. b .. c .. d .. e
      end
      bytes = bytes + #f
      if bytes >= long_join then charge_join(bytes) end
      return a .. b .. c .. d .. e .. f
    end
  end
  local parts = {...}
  local plain = true
  for i = 1, n do
    local v = parts[i]
    local t = type(v)
    if t == "number" then parts[i] = tostring_fn(v) elseif t ~= "string" then plain = false end
  end
  -- The library's concat charges the bytes it joins.
  if plain then return table_concat(parts, "", 1, n) end
  local acc = parts[n]
  for i = n - 1, 1, -1 do acc = join(parts[i], acc, 2) end
  return acc
end

-- Length: strings and tables as Lua measures them, unless a __len says otherwise.
function helpers.len(v)
  local t = type(v)
  if t == "string" then return #v end
  local handler = metamethod(v, "__len")
  if handler then return (counted_call(3, handler, v)) end
  if t == "table" then return #v end
  error("attempt to get length of a " .. typeof(v) .. " value", 2)
end

-- A loop over LuaJIT's next steps over every slot of its table, empty or not: each is charged by
-- the table's slots before it starts. A small table walked again pays for some further walks of
-- it ahead (as many as `spend_walk` gives, asked for as many as it has had so far, so that what
-- is paid ahead never passes what was walked), so that loops over a few small tables in a hot
-- function (a list of lists walked list by list) make no native call each time; a table walked
-- once, among many others, pays for its own walk only. Both kinds are remembered by weak keys (a
-- table collected is forgotten), at most `walks_remembered` of each: the next table walked once
-- makes all those walked once forgotten, the next one walked again all those walked again, with
-- the walks they had paid for.
-- Function literals that capture no local of an enclosing function are one function object
-- each, as Luau's compiler makes them: a chunk keeps the one made first in its table of such
-- functions (`closures`) and hands it out again. A function carries the environment it was made
-- in, so once any function's environment moves (`unshare`, from setfenv) the kept ones are
-- dropped and literals are made afresh at every evaluation.
local kept_closures, sharing = setmetatable({}, {__mode = "k"}), true
function helpers.closures()
  local t = {}
  if sharing then kept_closures[t] = true end
  return t
end
function helpers.share(t, slot, f)
  if sharing then t[slot] = f end
  return f
end
-- Makes nothing new (clearing fields as a walk passes them): near the memory limit it must not
-- fail half way.
function helpers.unshare()
  if not sharing then return end
  sharing = false
  for t in next, kept_closures do
    for slot in next, t do t[slot] = nil end
    kept_closures[t] = nil
  end
end

local walks_remembered = 64
local weak_keys = {__mode = "k"}
local walked_once, walked_once_count = setmetatable({}, weak_keys), 0
local walks_paid, walks_had = setmetatable({}, weak_keys), setmetatable({}, weak_keys)
local walked_again_count = 0
local function walk_table(t)
  local paid = walks_paid[t]
  if paid and paid > 0 then
    walks_paid[t] = paid - 1
  elseif not spend_walk then
    return
  elseif paid or walked_once[t] then
    local had = walks_had[t] or 1
    if not paid then
      if walked_again_count >= walks_remembered then
        walks_paid, walks_had = setmetatable({}, weak_keys), setmetatable({}, weak_keys)
        walked_again_count = 0
      end
      walked_again_count = walked_again_count + 1
    end
    paid = spend_walk(t, had)
    walks_paid[t], walks_had[t] = paid, had + paid + 1
  else
    spend_walk(t, false)
    if walked_once_count >= walks_remembered then
      walked_once, walked_once_count = setmetatable({}, weak_keys), 0
    end
    walked_once[t], walked_once_count = true, walked_once_count + 1
  end
end

-- Generalized iteration: functions iterate as usual, __iter is called, callables are called,
-- plain tables walk their array part in order and then the rest.
function helpers.iter(f, s, c)
  if type(f) == "function" then
    -- The library's next reads a read-only table's contents; any other table is walked by
    -- LuaJIT's own next, whose loops it compiles.
    -- (A read-only table always has a metatable: a table without one needs no lookup.)
    if (f == library_next or f == pairs_next) and type(s) == "table" and
       (plain_getmetatable(s) == nil or frozen[s] == nil) then
      walk_table(s)
      return next, s, c
    end
    return f, s, c
  end
  local iter = metamethod(f, "__iter")
  if iter then
    local g, state, control = iter(f)
    return g, state, control
  end
  if type(f) ~= "cdata" and metamethod(f, "__call") then return f, s, c end
  if type(f) == "table" then
    walk_table(f)
    return next, f, nil
  end
  error("attempt to iterate over a " .. typeof(f) .. " value", 2)
end

-- A part of an interpolated string.
-- The interpolation joins its parts with Lua's own operator: a long text is charged here, by its
-- length, before the join (not where it is the interpolation's only part: nothing is joined).
function helpers.tostr(v, alone)
  local t = type(v)
  if t == "string" then
    if #v >= long_join and not alone then charge_join(#v) end
    return v
  end
  if t == "number" then return tostring_fn(v) end
  -- __tostring is called here, so that its failure names the interpolation's line.
  local handler = metamethod(v, "__tostring")
  if not handler then return tostring_fn(v) end
  local s = handler(v)
  -- A number is taken as its text, as Luau reads the result as a string.
  if type(s) == "number" then return tostring_fn(s) end
  if type(s) ~= "string" then error("'__tostring' must return a string", 2) end
  if #s >= long_join and not alone then charge_join(#s) end
  return s
end

-- The limit and step of a numeric for whose step is zero: Luau's loop runs forever (staying at
-- its start) when the limit is at most the start and not at all otherwise. LuaJIT's loop with
-- a step of +0 runs forever when the start is at most the limit.
function helpers.forzero(start, limit)
  if type(start) == "number" and type(limit) == "number" then
    if limit <= start then return start, 0 end
    return -1 / 0, 0
  end
  return limit, 0
end

-- Numeric for loops whose body neither calls nor loops run in spans of rounds, each charged to
-- the budget before it runs, so that no check stands in the rounds themselves.
-- The start, limit and step of such a loop (the step only where it is not a constant):
-- number strings read as numbers, as LuaJIT's loop reads them; anything else fails as the loop
-- would.
local function for_value(x, what)
  local n = x
  if type(x) == "string" then
    if #x >= long_join then charge_join(#x) end
    n = tonumber(x)
  end
  if type(n) ~= "number" then
    error("invalid 'for' " .. what .. " (number expected, got " .. typeof(x) .. ")", 3)
  end
  return n
end

function helpers.fornum(v, e)
  local nv, ne = for_value(v, "initial value"), for_value(e, "limit")
  return nv, ne
end

function helpers.forstep(v, e, s)
  local nv, ne, ns = for_value(v, "initial value"), for_value(e, "limit"), for_value(s, "step")
  return nv, ne, ns
end

-- The next span of a loop at `v` towards `e` by the step `s` with `c` checks left before the
-- budget function is due: its last value, its rounds, whether it ends the loop, the step of
-- its own loop and whether that loop checks every round. A span has at most `most` rounds and
-- never more than the count left (at least one), so the budget function runs at the round
-- where a check in every round would call it. Its values are LuaJIT's, exact sums `v + k * s`
-- from a whole start below 2^51 by a whole step of at most 2^20. Any other loop runs to its
-- end as LuaJIT's own loop, by repeated addition, with a check in every round; a zero step as
-- Luau's loop runs, forever at its start when the limit is at most the start.
function helpers.span(v, e, s, c, most)
  if c < most then most = c >= 1 and floor(c) or 1 end
  if v % 1 ~= 0 or v >= 2251799813685248 or v <= -2251799813685248 or s % 1 ~= 0 or
     s == 0 or s > 1048576 or s < -1048576 then
    if s == 0 then
      if e <= v then return v, 0, true, 0, true end
      return -huge, 0, true, 0, true
    end
    return e, 0, true, s, true
  end
  local rounds = (e - v) / s
  if not (rounds >= 0) then return e, 0, true, s, true end
  rounds = floor(rounds) + 1
  if rounds <= most then return e, rounds, true, s, false end
  return v + (most - 1) * s, most, false, s, false
end

-- LuaJIT's own getmetatable, for the length of plain tables inline (`#x`), and its own type,
-- for concatenations of strings inline.
helpers.getmetatable = plain_getmetatable
helpers.type = type
-- A table key as Luau compares keys; a runtime with vectors replaces it (equal vectors are one
-- key there).
function helpers.key(k) return k end

-- The loader's imports ("root", "field" or "" per import): none here, so every use reads its
-- global; a runtime that knows which values cannot change puts its own resolver in place.
function helpers.imports() end

-- bit32 calls written as LuaJIT's bit operations compare their functions with these and check
-- their locals with `int`; none here, so they are always the calls as written.
helpers.u32 = {}

-- The integer constants of a chunk: ints(table or nil, high, low, ...) appends one for each pair
-- of 32-bit halves. None here (a runtime that has integers puts its own maker in place).
function helpers.ints(t) return t or {} end

-- if-expressions whose branches are plain values: pick(n, a, b, ...) is the n-th value.
helpers.pick = select

-- Every value it is given.
function helpers.all(...) return ... end

-- The results of a call that a function returns, taken without a tail call (see the emitter's
-- returns): their count, then up to two of them, or past two a table of them all.
function helpers.results(...)
  local n = select("#", ...)
  if n <= 2 then return n, ... end
  return n, { n = n, ... }
end

-- Values of a deep expression that the emitted code computes ahead of its statement, kept
-- with their count: pack(f(x)) there, unpack(t) where the call stood.
local unpack = unpack
function helpers.pack(...) return { n = select("#", ...), ... } end
function helpers.unpack(t) return unpack(t, 1, t.n) end

-- Tables that a constructor makes measure as Luau's do until they change. Luau's `#` of such a
-- table of n positional values is n when the last holds a value, else the border that its
-- binary search over the n slots finds. LuaJIT's `#` agrees wherever the values leave no hole;
-- otherwise the table is made again, the values up to that border in its array part and the
-- rest in its hash part, where LuaJIT's `#` finds the same border.
table_new = table_new or function() return {} end
local function border(t, n)
  if n == 0 or t[n] ~= nil then return n end
  local base, rest = 0, n
  local half = floor(rest / 2)
  while half > 0 do
    if t[base + half + 1] ~= nil then base = base + half end
    rest = rest - half
    half = floor(rest / 2)
  end
  if t[base + 1] ~= nil then return base + 1 end
  return base
end

-- LuaJIT's `#` of a constructor's table whose array part holds exactly its n positional values
-- (the front end writes such constructors so), read without `#`: compiled code may take a
-- length it read of a table for a later `#` of it, after a new key has made it again.
local function exact_length(t, n)
  if t[n] ~= nil then
    if t[n + 1] == nil then return n end
    return #t
  end
  local low, high = 0, n
  while high - low > 1 do
    local middle = floor((low + high) / 2)
    if t[middle] == nil then high = middle else low = middle end
  end
  return low
end

-- The largest array part that LuaJIT's constructors give by their own count.
local most_exact = 2046

local function measured(t, n, exact)
  local b = border(t, n)
  local length
  if exact and n <= most_exact then length = exact_length(t, n) else length = #t end
  if length == b then return t end
  local others = 0
  for k in next, t do
    if not (type(k) == "number" and k >= 1 and k <= b and k % 1 == 0) then others = others + 1 end
  end
  local made = table_new(b, others)
  for i = 1, b do made[i] = t[i] end
  for k, v in next, t do
    if not (type(k) == "number" and k >= 1 and k <= b and k % 1 == 0) then made[k] = v end
  end
  return made
end

-- A constructor of n positional values and more after them: `...` as its last item.
function helpers.fixlen(t, n, ...)
  return (measured(t, n + select("#", ...)))
end

-- A constructor of n positional values, some of them nil.
function helpers.fixholes(t, n)
  return (measured(t, n, true))
end

-- A constructor whose last item is a call: the table of the other items (n positional values
-- among them, and a spare slot), then the call's values.
function helpers.packlast(t, n, ...)
  local count = select("#", ...)
  if count == 1 then
    t[n + 1] = ...
    return (measured(t, n + 1))
  end
  local rest = { ... }
  for i = 1, count do t[n + i] = rest[i] end
  return (measured(t, n + count))
end

-- The globals of the calling function, for globals whose names Lua cannot write.
local getfenv = getfenv
function helpers.genv()
  local env = getfenv(2)  -- no tail call: level 2 must stay the caller
  return env
end

-- obj:name(...) for method names that are Lua keywords.
function helpers.callmethod(o, name, ...)
  return o[name](o, ...)
end

return helpers
)lua";

}  // namespace

std::string_view runtime_prelude() { return prelude_source; }

}  // namespace luau
