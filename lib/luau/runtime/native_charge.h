#pragma once
// The former names of two charges of native work, kept until every call site charges through
// charge.h: `spend_native_work(lua, ns)` is `charge(lua, Work::nanoseconds(ns))`, and
// `charge_native_bytes(lua, n)` is `charge_deferred(lua, Work::bytes(n))`.

#include <cstdint>

#include "lib/luau/runtime/charge.h"

namespace luau {

inline void spend_native_work(lua_State* lua, std::uint64_t nanoseconds) {
    charge(lua, Work::nanoseconds(nanoseconds));
}
void charge_native_bytes(lua_State* lua, std::uint64_t bytes);

}  // namespace luau
