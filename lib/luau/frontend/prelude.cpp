// The helpers that emitted code reaches through `__luau`, written in Lua 5.1.
#include "lib/luau/frontend/compile.h"

namespace luau {
namespace {

constexpr std::string_view prelude_source = R"lua(
local tostring_fn = ... or tostring
local type, next, rawget, error, tonumber, floor = type, next, rawget, error, tonumber, math.floor
-- The real metatable even when __metatable hides it.
local getmetatable = (debug and debug.getmetatable) or getmetatable

local helpers = {}

local function metamethod(value, name)
  local mt = getmetatable(value)
  if type(mt) == "table" then return rawget(mt, name) end
  return nil
end

-- Floor division: floor of the quotient, strings coerced like other arithmetic, then __idiv.
function helpers.idiv(a, b)
  local ta, tb = type(a), type(b)
  if ta == "number" and tb == "number" then return floor(a / b) end
  if (ta == "number" or ta == "string") and (tb == "number" or tb == "string") then
    local na, nb = tonumber(a), tonumber(b)
    if na and nb then return floor(na / nb) end
  end
  local handler = metamethod(a, "__idiv") or metamethod(b, "__idiv")
  if handler then return (handler(a, b)) end
  if ta == tb then error("attempt to perform arithmetic (idiv) on " .. ta, 2) end
  error("attempt to perform arithmetic (idiv) on " .. ta .. " and " .. tb, 2)
end

-- Generalized iteration: functions iterate as usual, __iter is called, callables are called,
-- plain tables walk their array part in order and then the rest.
function helpers.iter(f, s, c)
  if type(f) == "function" then return f, s, c end
  local iter = metamethod(f, "__iter")
  if iter then
    local g, state, control = iter(f)
    return g, state, control
  end
  if metamethod(f, "__call") then return f, s, c end
  if type(f) == "table" then return next, f, nil end
  error("attempt to iterate over a " .. type(f) .. " value", 2)
end

-- A part of an interpolated string.
function helpers.tostr(v)
  if type(v) == "string" then return v end
  local s = tostring_fn(v)
  if type(s) ~= "string" then error("'__tostring' must return a string", 2) end
  return s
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
