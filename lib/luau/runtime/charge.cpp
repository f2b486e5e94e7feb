// Native work charged to the CPU budget (see charge.h).

#include "lib/luau/runtime/charge.h"

#include <algorithm>
#include <optional>

#include "lib/luau/runtime/state_impl.h"
#include "lib/luau/runtime/table_slots.h"

namespace luau {
namespace {

// On the thread's clock, the estimated work that one check of native work stands for: the
// budget reads the clock after 64 such checks (budget.cpp), so about every 128 us of work.
constexpr std::uint64_t k_clock_check_ns = 2000;
// The most work one charge counts.
constexpr std::uint64_t k_most_ns = 60'000'000'000;

// An estimate of native work as bytes of it, a check per `k_bytes_per_check`, so that what is
// short of a check carries over with the rest of the native work.
std::uint64_t bytes_of_estimate(lua_State* lua, std::uint64_t nanoseconds) {
    const State::Impl& impl = detail::impl_of(lua);
    const auto step = impl.options.check_time.count();
    const std::uint64_t per_check = step > 0 ? static_cast<std::uint64_t>(step) : k_clock_check_ns;
    const std::uint64_t work = std::min(nanoseconds, k_most_ns);
    return work * detail::k_bytes_per_check / per_check;
}

std::uint64_t bytes_of(lua_State* lua, Work work) {
    switch (work.unit()) {
        case Work::Unit::bytes:
            return work.amount();
        case Work::Unit::checks:
            return work.amount() * detail::k_bytes_per_check;
        case Work::Unit::nanoseconds:
            return bytes_of_estimate(lua, work.amount());
    }
    return 0;
}

}  // namespace

namespace detail {

void spend_nanoseconds(lua_State* lua, std::uint64_t nanoseconds) {
    spend_bytes(lua, bytes_of_estimate(lua, nanoseconds));
}

}  // namespace detail

Work Work::slots_of(lua_State* lua, int index) {
    const std::optional<TableSlots> slots = table_slots(lua, index);
    return slots ? Work::slots(slots->total()) : Work::none();
}

void charge_deferred(lua_State* lua, Work work) { charge_native_bytes(lua, bytes_of(lua, work)); }

}  // namespace luau
