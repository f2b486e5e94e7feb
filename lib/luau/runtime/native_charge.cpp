// Native work spent from the CPU budget, by its estimated time (see native_charge.h).

#include "lib/luau/runtime/native_charge.h"

#include <algorithm>

#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// On the thread's clock, the estimated work that one check of native work stands for: the
// budget reads the clock after 64 such checks (budget.cpp), so about every 128 us of work.
constexpr std::uint64_t k_clock_check_ns = 2000;
// The most work one call counts.
constexpr std::uint64_t k_most_ns = 60'000'000'000;

}  // namespace

void spend_native_work(lua_State* lua, std::uint64_t nanoseconds) {
    const State::Impl& impl = detail::impl_of(lua);
    const auto step = impl.options.check_time.count();
    const std::uint64_t per_check = step > 0 ? static_cast<std::uint64_t>(step) : k_clock_check_ns;
    // As bytes of native work, a check per `k_bytes_per_check`, so that what is short of a check
    // carries over with the runtime's own native work. Work past a minute is as good as a
    // minute: any budget ends there.
    const std::uint64_t work = std::min(nanoseconds, k_most_ns);
    detail::spend_bytes(lua, work * detail::k_bytes_per_check / per_check);
}

}  // namespace luau
