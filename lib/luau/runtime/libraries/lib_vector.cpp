// Luau's vector: three float components, made with vector.create and read as .x/.y/.z (or
// .X/.Y/.Z), with arithmetic, equality by value and the vector library. A vector is an FFI cdata
// of a struct with a metatype, which LuaJIT's compiler keeps in registers; the ffi library
// itself is an upvalue of this chunk's functions only, out of every script's reach. Its hot paths
// call only what LuaJIT compiles, and never as tail calls (which count against the compiler's
// unrolling limit: a few vector operations in a loop would keep it from compiling).

#include <cmath>
#include <string>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// Builds Luau's vector type at startup and gives native code the same rules for vectors that
// scripts get. The Lua chunk defines the struct, its metamethods, the library and a key function;
// open_vector runs it once with eight arguments and files its four results in the registry and the
// globals. From then on arithmetic stays in Lua, while vector_key calls the chunk's key function
// so that native table accesses share one weak map with emitted code. raw_equal needs no Lua and
// compares the components directly. vector_key works only after open_vector has stored the key
// function.
constexpr const char* k_vector_source = R"lua(
local ffi, text_of, type, number_meta, string_meta, keys, charge, raw_next = ...
local sqrt, floor, ceil, abs, atan2, huge = math.sqrt, math.floor, math.ceil, math.abs, math.atan2,
  math.huge
local select, error, typeof, tonumber, ipairs = select, error, typeof, tonumber, ipairs

ffi.cdef("typedef struct { const float x, y, z; } luau_vector;")
local Vector = ffi.typeof("luau_vector")
local istype = ffi.istype
local scratch = ffi.new("float[1]")

-- A number as a float component holds it.
local function float(n)
  scratch[0] = n
  return scratch[0]
end

local function name_of(v)
  if istype(Vector, v) then return "vector" end
  return (typeof(v))
end

-- The error of an operation whose metamethod called this `depth` levels down from the script.
local function arith_error(op, a, b, depth)
  local level = (depth or 1) + 2
  local left, right = name_of(a), name_of(b)
  if left == right then error("attempt to perform arithmetic (" .. op .. ") on " .. left, level) end
  error("attempt to perform arithmetic (" .. op .. ") on " .. left .. " and " .. right, level)
end

local meta = {}

meta.__add = function(a, b)
  if istype(Vector, a) and istype(Vector, b) then
    return (Vector(a.x + b.x, a.y + b.y, a.z + b.z))
  end
  arith_error("add", a, b)
end

meta.__sub = function(a, b)
  if istype(Vector, a) and istype(Vector, b) then
    return (Vector(a.x - b.x, a.y - b.y, a.z - b.z))
  end
  arith_error("sub", a, b)
end

-- A number (or a string that reads as one) scales a vector as a float, as Luau converts it.
local function scalar(x)
  if type(x) == "number" then return x end
  if type(x) == "string" then return tonumber(x) end
  return nil
end

-- Called by the metamethod of the operation, two levels down from the script.
local function scale(op, a, b, f)
  local va, vb = istype(Vector, a), istype(Vector, b)
  if va and vb then return (Vector(f(a.x, b.x), f(a.y, b.y), f(a.z, b.z))) end
  local n = va and scalar(b)
  if n then
    n = float(n)
    return (Vector(f(a.x, n), f(a.y, n), f(a.z, n)))
  end
  n = vb and scalar(a)
  if n then
    n = float(n)
    return (Vector(f(n, b.x), f(n, b.y), f(n, b.z)))
  end
  arith_error(op, a, b, 2)
end

local function mul(x, y) return x * y end
local function div(x, y) return x / y end
local function idiv(x, y) return (floor(x / y)) end
meta.__mul = function(a, b) return (scale("mul", a, b, mul)) end
meta.__div = function(a, b) return (scale("div", a, b, div)) end
meta.__idiv = function(a, b) return (scale("idiv", a, b, idiv)) end
meta.__mod = function(a, b) arith_error("mod", a, b) end
meta.__pow = function(a, b) arith_error("pow", a, b) end
meta.__unm = function(a) return (Vector(-a.x, -a.y, -a.z)) end

meta.__eq = function(a, b)
  return istype(Vector, a) and istype(Vector, b) and a.x == b.x and a.y == b.y and a.z == b.z
end
meta.__lt = function(a, b) error("attempt to compare " .. name_of(a) .. " < " .. name_of(b), 2) end
meta.__le = function(a, b) error("attempt to compare " .. name_of(a) .. " <= " .. name_of(b), 2) end
meta.__len = function() error("attempt to get length of a vector value", 2) end
meta.__call = function() error("attempt to call a vector value", 2) end
meta.__tostring = function(v)
  return text_of(v.x) .. ", " .. text_of(v.y) .. ", " .. text_of(v.z)
end

local function key_text(k)
  if type(k) == "string" then return "'" .. k .. "'" end
  return (name_of(k))
end

-- The upper-case names of the components, compared one by one: a trace that reads `v.X` knows
-- the key, so the comparisons fold away and the field read is a constant offset.
-- A read takes its key as a string, as Luau's does: a number in its text, anything else refused.
meta.__index = function(v, k)
  if k == "X" then return v.x end
  if k == "Y" then return v.y end
  if k == "Z" then return v.z end
  local kind = type(k)
  if kind == "number" then k = text_of(k) end
  if kind == "string" or kind == "number" then error("attempt to index vector with '" .. k .. "'", 2) end
  error("invalid argument #2 (string expected, got " .. name_of(k) .. ")", 2)
end
meta.__newindex = function(_, k)
  error("attempt to index vector with " .. key_text(k), 2)
end
ffi.metatype(Vector, meta)

-- A number or string on the left of an operation asks its own metamethods (the runtime's error
-- texts) first: with a vector on the right the operation is made here, in Lua that LuaJIT
-- compiles, and every other operand goes on to the text.
for _, base in ipairs({ number_meta, string_meta }) do
  for _, op in ipairs({ "add", "sub", "mul", "div", "mod", "pow" }) do
    local event = "__" .. op
    local fallback = base[event]
    local f = (op == "mul" and mul) or (op == "div" and div)
    if fallback then
      base[event] = function(a, b)
        if istype(Vector, b) then
          if f then return (scale(op, a, b, f)) end
          arith_error(op, a, b)
        end
        return fallback(a, b)
      end
    end
  end
end

-- Library argument checks name the library function; an argument past the `count` given is
-- missing.
local function check(v, n, fname, count)
  if not istype(Vector, v) then
    if n > count then
      error("missing argument #" .. n .. " to '" .. fname .. "' (vector expected)", 3)
    end
    error("invalid argument #" .. n .. " to '" .. fname .. "' (vector expected, got " ..
      name_of(v) .. ")", 3)
  end
  return v
end

local function number(n, i, fname, count)
  if type(n) == "string" then n = tonumber(n) or n end
  if type(n) ~= "number" then
    if i > count then
      error("missing argument #" .. i .. " to '" .. fname .. "' (number expected)", 3)
    end
    error("invalid argument #" .. i .. " to '" .. fname .. "' (number expected, got " ..
      name_of(n) .. ")", 3)
  end
  return n
end

local lib = {}

-- x and y are needed, z is 0 when not given.
function lib.create(...)
  local count = select("#", ...)
  local x, y, z = ...
  x = number(x, 1, "create", count)
  y = number(y, 2, "create", count)
  if count < 3 then return (Vector(x, y, 0)) end
  return (Vector(x, y, number(z, 3, "create", count)))
end

-- The library computes in single precision, as Luau does: every product and sum of components
-- is rounded to a float (one rounding of the exact result, which double arithmetic gives).
local function dot(ax, ay, az, bx, by, bz)
  return (float(float(float(ax * bx) + float(ay * by)) + float(az * bz)))
end

local function crossed(a, b)
  return float(float(a.y * b.z) - float(a.z * b.y)), float(float(a.z * b.x) - float(a.x * b.z)),
    float(float(a.x * b.y) - float(a.y * b.x))
end

function lib.magnitude(...)
  local v = check((...), 1, "magnitude", select("#", ...))
  return (float(sqrt(dot(v.x, v.y, v.z, v.x, v.y, v.z))))
end

function lib.normalize(...)
  local v = check((...), 1, "normalize", select("#", ...))
  local inverse = float(1 / float(sqrt(dot(v.x, v.y, v.z, v.x, v.y, v.z))))
  return (Vector(v.x * inverse, v.y * inverse, v.z * inverse))
end

function lib.cross(...)
  local a, b = ...
  local count = select("#", ...)
  check(a, 1, "cross", count)
  check(b, 2, "cross", count)
  return (Vector(crossed(a, b)))
end

function lib.dot(...)
  local a, b = ...
  local count = select("#", ...)
  check(a, 1, "dot", count)
  check(b, 2, "dot", count)
  return (dot(a.x, a.y, a.z, b.x, b.y, b.z))
end

-- The angle between a and b in radians (in double precision from the float sine and cosine);
-- with an axis, negative when the turn from a to b is clockwise around it.
function lib.angle(...)
  local a, b, axis = ...
  local count = select("#", ...)
  check(a, 1, "angle", count)
  check(b, 2, "angle", count)
  local cx, cy, cz = crossed(a, b)
  local angle = atan2(float(sqrt(dot(cx, cy, cz, cx, cy, cz))), dot(a.x, a.y, a.z, b.x, b.y, b.z))
  if axis ~= nil then
    check(axis, 3, "angle", count)
    if dot(cx, cy, cz, axis.x, axis.y, axis.z) < 0 then angle = -angle end
  end
  return angle
end

local function each(fname, f)
  return function(...)
    local v = check((...), 1, fname, select("#", ...))
    return (Vector(f(v.x), f(v.y), f(v.z)))
  end
end

local function sign(n)
  if n > 0 then return 1 elseif n < 0 then return -1 end
  return 0
end

lib.floor = each("floor", floor)
lib.ceil = each("ceil", ceil)
lib.abs = each("abs", abs)
lib.sign = each("sign", sign)

local function clamp(n, low, high)
  if n < low then return low elseif n > high then return high end
  return n
end

function lib.clamp(...)
  local v, low, high = ...
  local count = select("#", ...)
  check(v, 1, "clamp", count)
  check(low, 2, "clamp", count)
  check(high, 3, "clamp", count)
  for _, c in ipairs({ "x", "y", "z" }) do
    if not (low[c] <= high[c]) then
      error("invalid argument #3 to 'clamp' (max." .. c .. " must be greater than or equal to min." ..
        c .. ")", 2)
    end
  end
  return (Vector(clamp(v.x, low.x, high.x), clamp(v.y, low.y, high.y),
    clamp(v.z, low.z, high.z)))
end

local function fold(fname, better)
  return function(...)
    local first = check((...), 1, fname, select("#", ...))
    local x, y, z = first.x, first.y, first.z
    for i = 2, select("#", ...) do
      local v = check((select(i, ...)), i, fname, i)
      if better(v.x, x) then x = v.x end
      if better(v.y, y) then y = v.y end
      if better(v.z, z) then z = v.z end
    end
    return (Vector(x, y, z))
  end
end

lib.min = fold("min", function(a, b) return a < b end)
lib.max = fold("max", function(a, b) return a > b end)

function lib.lerp(...)
  local a, b, t = ...
  local count = select("#", ...)
  check(a, 1, "lerp", count)
  check(b, 2, "lerp", count)
  t = float(number(t, 3, "lerp", count))
  if t == 1 then return b end
  local function part(x, y) return float(x + float(float(y - x) * t)) end
  return (Vector(part(a.x, b.x), part(a.y, b.y), part(a.z, b.z)))
end

lib.zero = Vector(0, 0, 0)
lib.one = Vector(1, 1, 1)

-- Table keys: equal vectors are one key, as Luau's vectors are values. The first vector stored
-- under a value stands for every vector equal to it for as long as anything holds it (the map
-- holds it weakly), -0 and 0 components alike. Other keys pass unchanged; in a trace the type
-- test folds away for keys of a known type. A `store` (an error level) refuses a vector with a
-- nan component, which no vector equals: as a lookup it finds nothing. `keep` makes a lookup
-- keep the vector as the key of its value when none is kept yet (for a loop variable that
-- stands for its round's key).
-- The map's key is a number mixed from the components, so that a lookup makes no string and
-- calls nothing; the vector found there is compared by its components. Vectors whose numbers
-- meet another's (rare: the factors keep whole grids apart, but a component far larger than
-- the others drowns them) are kept in a weak set of their own under that number; the first
-- stays in the map, and may go before them. A walk of such a set spends the budget as a loop
-- of scripts would: a script can make its sets as long as it likes.
-- LuaJIT's own next: the library's reads a vector key through this map.
local next, setmetatable = raw_next, setmetatable
local shared = {}  -- number -> weak set of the vectors past the first that mix to it
local shared_meta = { __mode = "k" }
local function other_key(k, h, x, y, z, kept)
  local set = shared[h]
  if set ~= nil then
    local walked = 0
    for v in next, set do
      if v.x == x and v.y == y and v.z == z then return v end
      walked = walked + 1
      if walked % 64 == 0 then charge() end
    end
  end
  if not kept then return k end
  if keys[h] == nil then
    keys[h] = k
    return k
  end
  if set == nil then
    set = setmetatable({}, shared_meta)
    shared[h] = set
  end
  set[k] = true
  return k
end
local function key(k, store, keep)
  if type(k) ~= "cdata" then return k end
  local x, y, z = k.x, k.y, k.z
  if x ~= x or y ~= y or z ~= z then
    if store then error("table index contains NaN", store) end
    return k
  end
  -- Adding zero makes a -0 number 0; infinite components mix to one number of their own.
  local h = (x * 1.6180339887498949 + y) * 2.6457513110645906 + z + 0
  if h - h ~= 0 then h = 0.5 end
  local found = keys[h]
  if found ~= nil then
    if found.x == x and found.y == y and found.z == z then return found end
  elseif shared[h] == nil then
    if store or keep then keys[h] = k end
    return k
  end
  return other_key(k, h, x, y, z, store or keep)
end

-- What getmetatable shows of a vector: a read-only table whose __index reads components, as
-- Luau's vector metatable has it (called directly, its errors carry no position).
local shown_index = function(v, k)
  if not istype(Vector, v) then
    error("invalid argument #1 (vector expected, got " .. name_of(v) .. ")", 0)
  end
  if k == "x" or k == "X" then return v.x end
  if k == "y" or k == "Y" then return v.y end
  if k == "z" or k == "Z" then return v.z end
  error("attempt to index vector with " .. key_text(k), 0)
end

return lib, meta, key, { __index = shown_index }
)lua";

// Charges 64 steps of a walk over vectors that share a key's number: one budget check.
int charge_walk(lua_State* lua) {
    // The chunk's other_key calls this after each 64 vectors that did not match, so the walk pays
    // as it goes: a set of 200 with no match charges at 64, 128 and 192, and a set of fewer than
    // 64 never gets here.
    charge(lua, Work::checks(1));
    return 0;
}

// Luau's text of a vector component.
int component_text(lua_State* lua) {
    // The chunk receives this function as `text_of`. It writes the components in __tostring, and
    // also the number keys in the error of __index, so both use the runtime's own number format.
    detail::push_tostring(lua, 1);
    return 1;
}

}  // namespace

namespace detail {

// Leaves the stack as it found it. It has to run after the registry holds ffi, the plain `type`
// and the plain `next`, after numbers and strings have their metatables, and after the globals
// `math`, `typeof` and `table.freeze` exist: the chunk copies the globals it uses into locals as
// it starts, so one set later would stay nil inside it.
void open_vector(lua_State* lua) {
    // The leading "=" makes Lua show the chunk's name as it is written, with no [string "..."]
    // around it. The length is counted up to the terminating zero, so the source must not contain
    // a zero byte.
    if (luaL_loadbuffer(lua, k_vector_source, std::char_traits<char>::length(k_vector_source),
                        "=[luau vector]") != 0) {
        // The loader left its message on top of the stack, and this raises it as it stands. It
        // does not return, so the pushes below always have the loaded chunk beneath them.
        lua_error(lua);
    }
    // From here to the call, the pushes follow the order of the chunk's first line: ffi, text_of,
    // type, number_meta, string_meta, keys, charge, raw_next. A push added or moved here needs the
    // same change there, since the arguments are matched by position alone.
    lua_getfield(lua, LUA_REGISTRYINDEX, k_ffi_key);
    lua_pushcfunction(lua, component_text);
    // LuaJIT's own type, which its compiler knows (the library's names vectors).
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    // The metatables of numbers and strings (see open_error_wording).
    lua_pushnumber(lua, 0);
    // This relies on numbers already having a metatable. Without one, lua_getmetatable pushes
    // nothing, and the lua_remove after it would take out the `type` function instead of the
    // number, shifting the later arguments.
    lua_getmetatable(lua, -1);
    // Drops the number that served to reach the metatable, so that just the metatable stays as the
    // fourth argument.
    lua_remove(lua, -2);
    // Any string would do here, because all strings of a state share one metatable. The chunk
    // wraps the arithmetic events it finds in it, so that an operation such as "2" * v reaches the
    // vector code.
    lua_pushliteral(lua, "");
    lua_getmetatable(lua, -1);
    lua_remove(lua, -2);
    // The `keys` map, from a component mix to the vector that stands for its value. For the vector
    // (1, 2, 3) the number is (1 * 1.618... + 2) * 2.645... + 3, about 12.5724.
    lua_newtable(lua);
    lua_newtable(lua);
    // Weak values: the map alone does not keep a vector alive. Once nothing else holds it, the
    // entry can be collected and a later equal vector may take its place. Strong values would keep
    // every vector ever used as a key of a store.
    lua_pushliteral(lua, "v");
    lua_setfield(lua, -2, "__mode");
    lua_setmetatable(lua, -2);
    lua_pushcfunction(lua, charge_walk);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_next_key);
    // Eight arguments go in and four results come back, from the bottom up: the library, the
    // metatable, the key function and the table that getmetatable shows. The call is unprotected,
    // so an error in the chunk passes on to the caller of open_vector.
    lua_call(lua, 8, 4);
    lua_getglobal(lua, "table");
    // The shown table is frozen through the library's own function, which is why the table library
    // has to be complete by now.
    lua_getfield(lua, -1, "freeze");
    lua_remove(lua, -2);
    // Moves `freeze` beneath the shown table, which makes the table its one argument. The other
    // three results lie untouched below.
    lua_insert(lua, -2);
    lua_call(lua, 1, 1);
    // A read-only table keeps metamethod fields in place, where a store would replace them;
    // this one is never a metatable, so its field stays only in the contents.
    lua_pushliteral(lua, "__index");
    lua_pushnil(lua);
    // The raw write clears the field in the outer table itself and runs no metamethod. With the
    // key and the nil pushed, the table is at -3.
    lua_rawset(lua, -3);
    // The results are taken from the top down, so these four lines run in the reverse of the
    // chunk's return order. Swapping two of them would file a value under the wrong name.
    lua_setfield(lua, LUA_REGISTRYINDEX, k_vector_shown_meta_key);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_vector_key_key);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_vector_meta_key);
    // The library was the first result and so is the last one popped.
    lua_setglobal(lua, "vector");
}

namespace {

// Gives a pointer straight into the vector's own memory, with x, y and z at 0, 1 and 2, or null
// for other types. The type number is the only test made. The pointer is good only while the value
// stays reachable, for instance in its stack slot.
const float* vector_components(lua_State* lua, int index) {
    return lua_type(lua, index) == k_vector_type
               ? static_cast<const float*>(lua_topointer(lua, index))
               : nullptr;
}

}  // namespace

// Replaces the value at `index` by the vector that stands for all vectors equal to it, so that a
// raw table access, which compares cdata by identity, finds the same entry. If (1, 2, 3) was
// stored through one object, a lookup with another object of the same components is switched to
// the first. Other types stay as they are, and the stack keeps its height. With `store`, a vector
// that has no equal yet is recorded as the one to use.
void vector_key(lua_State* lua, int index, bool store) {
    const float* v = vector_components(lua, index);
    // Keys of other types leave here without a call into Lua, so ordinary accesses pay just for
    // the type test.
    if (v == nullptr) return;
    // Tested before the call because the chunk's key function takes its `store` argument as an
    // error level, and the error here is to have no position.
    if (std::isnan(v[0]) || std::isnan(v[1]) || std::isnan(v[2])) {
        // As Luau's rawset: the text carries no position.
        if (store) {
            lua_pushliteral(lua, "table index contains NaN");
            lua_error(lua);
        }
        // A lookup keeps its nan vector in place: no vector equals it and none can be stored, so
        // the access finds nothing.
        return;
    }
    // The pushes below would shift what a negative index means, so it is made absolute first: with
    // 5 values on the stack, -2 becomes 5 - 2 + 1 = 4. This holds for real stack slots only, not
    // for pseudo-indices such as the registry's.
    if (index < 0) index = lua_gettop(lua) + index + 1;
    // The key function of the emitted code, which keeps the map (a store keeps its vector).
    lua_getfield(lua, LUA_REGISTRYINDEX, k_vector_key_key);
    lua_pushvalue(lua, index);
    // The key function's `store` parameter, an error level that matters only for nan, which was
    // dealt with above.
    lua_pushnil(lua);
    // The flag goes in as `keep`. The key function tests `store or keep` when it decides whether
    // to record a vector, so true here records it just as a store in emitted code does, and false
    // only looks.
    lua_pushboolean(lua, store);
    lua_call(lua, 3, 1);
    // Pops the result into the caller's slot. A pointer taken from the old value before this may
    // no longer be held by that slot.
    lua_replace(lua, index);
}

// Equality without metamethods, in which vectors count as values. Nothing is pushed, so both
// indices may be negative.
bool raw_equal(lua_State* lua, int a, int b) {
    const float* va = vector_components(lua, a);
    const float* vb = vector_components(lua, b);
    // Two separate objects with equal components are different to lua_rawequal, hence the
    // comparison by component, which agrees with the chunk's __eq. A component of -0 equals 0, and
    // a vector with a nan component is not equal even to itself.
    if (va != nullptr && vb != nullptr) return va[0] == vb[0] && va[1] == vb[1] && va[2] == vb[2];
    // Also reached when only one side is a vector, and the answer is then false because the types
    // differ.
    return lua_rawequal(lua, a, b) != 0;
}

}  // namespace detail
}  // namespace luau
