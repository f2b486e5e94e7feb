// The CPU budget: emitted code counts its checks down in one counter that all chunks of a state
// share, and calls the budget function when the count runs out. The budget function reads the
// clock, asks the interrupt callback, raises once the budget is spent (and at every later check
// until released), and otherwise hands out the next count, shorter as a deadline nears.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lib/luau/runtime/native_charge.h"
#include "lib/luau/runtime/state_impl.h"
#include "lib/sys/cpu_clock.h"

namespace luau {
namespace {

using State_Budget = State::Impl::Budget;

// The most checks one count covers: the interrupt callback runs at least this often.
constexpr std::uint64_t k_max_grant = 65536;
// Native work reads the clock at least after this many of its checks: its checks cost far more
// than the last measured cost of a script's check.
constexpr std::uint64_t k_native_checks_per_reading = 64;
// With a deadline, the count is sized to reach the budget function again within this much
// CPU time (or half the time left, whichever is shorter).
constexpr double k_grant_interval_ns = 100'000;

// The closure that holds the counter. It assigns the counter so that LuaJIT takes it as mutable:
// the compiler folds upvalues that are never assigned into constants.
constexpr const char* k_counter_source = "local __luau_c = 0 return function(v) __luau_c = v end";

void push_counter_closure(lua_State* lua) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, detail::impl_of(lua).budget.counter_slot);
}

double read_counter(lua_State* lua) {
    push_counter_closure(lua);
    lua_getupvalue(lua, -1, 1);
    double value = lua_tonumber(lua, -1);
    lua_pop(lua, 2);
    return value;
}

void write_counter(lua_State* lua, double value) {
    push_counter_closure(lua);
    lua_pushnumber(lua, value);
    lua_setupvalue(lua, -2, 1);
    lua_pop(lua, 1);
}

std::uint64_t checks_passed(const State_Budget& budget, double counter) {
    double passed = static_cast<double>(budget.base) - counter;
    return passed <= 0 ? 0 : static_cast<std::uint64_t>(passed);
}

std::chrono::nanoseconds clock_at(State::Impl& impl, std::uint64_t checks) {
    if (impl.options.check_time.count() > 0) return impl.options.check_time * checks;
    return impl.budget.clock.now();
}

// The next count for checks passed so far and the clock now.
std::uint64_t next_grant(State::Impl& impl, std::uint64_t checks, std::chrono::nanoseconds now) {
    State_Budget& budget = impl.budget;
    if (!budget.deadline) return k_max_grant;
    std::chrono::nanoseconds deadline = *budget.deadline;
    if (impl.options.check_time.count() > 0) {
        // The budget function runs again exactly at the check that reaches the deadline.
        auto step = impl.options.check_time.count();
        auto target = static_cast<std::uint64_t>((deadline.count() + step - 1) / step);
        return std::min<std::uint64_t>(target - checks - 1, k_max_grant);
    }
    if (checks > budget.last_checks && now > budget.last_clock) {
        budget.ns_per_check = static_cast<double>((now - budget.last_clock).count()) /
                              static_cast<double>(checks - budget.last_checks);
    }
    budget.last_clock = now;
    budget.last_checks = checks;
    double left = static_cast<double>((deadline - now).count());
    double grant = std::min(left / 2, k_grant_interval_ns) / std::max(budget.ns_per_check, 0.1);
    return static_cast<std::uint64_t>(std::clamp(grant, 0.0, static_cast<double>(k_max_grant)));
}

// Raises the spent budget's text with the counter below zero (`checks` passed, as counted):
// from here on every check, and every test of the counter, comes back to the budget function,
// which raises again, until the budget is released. So code that caught the error is stopped
// again at its next call or loop.
[[noreturn]] void raise_expired(lua_State* lua, std::uint64_t checks) {
    State_Budget& budget = detail::impl_of(lua).budget;
    budget.base = checks > 0 ? checks - 1 : 0;
    write_counter(lua, -1);
    const std::string& message = *budget.expired;
    lua_pushlstring(lua, message.data(), message.size());
    lua_error(lua);
    std::abort();
}

// The counter's value, with the checks counted since the deadline's alarm set it below zero
// counted from what it held then.
double counter_now(lua_State* lua, State_Budget& budget) {
    double counter = read_counter(lua);
    double overwritten = 0;
    if (detail::CpuAlarm::take_fired(budget.alarm, budget.counter_value, overwritten) &&
        counter < 0) {
        counter = std::min(overwritten, overwritten + 1 + counter);
    }
    return counter;
}

// Called by emitted code when the counter has run below zero; returns the next count.
int budget_function(lua_State* lua) {
    State::Impl& impl = detail::impl_of(lua);
    State_Budget& budget = impl.budget;
    std::uint64_t checks = checks_passed(budget, counter_now(lua, budget));
    // Until something is granted, every check comes back here.
    budget.base = checks;
    write_counter(lua, 0);
    budget.native_checks = 0;
    if (budget.expired) raise_expired(lua, checks);
    if (budget.interrupt) {
        std::optional<std::string> verdict = budget.interrupt();
        if (verdict) {
            budget.expired = std::move(*verdict);
            raise_expired(lua, checks);
        }
    }
    std::chrono::nanoseconds now = clock_at(impl, checks);
    if (impl.vm.keep_up(lua, impl.memory.used, impl.memory.limit())) {
        // The collector's work on garbage of any age is not the running code's.
        now = detail::exclude_from_budget(impl, now);
    }
    if (budget.deadline && now >= *budget.deadline) {
        budget.expired = budget.deadline_message;
        raise_expired(lua, checks);
    }
    std::uint64_t grant = next_grant(impl, checks, now);
    budget.base = checks + grant;
    write_counter(lua, static_cast<double>(grant));
    lua_pushnumber(lua, static_cast<double>(grant));
    return 1;
}

// Ends an expiry. With the clock reading `now`, the next count is granted at once; without,
// the next check asks the budget function. The clock reading (given or read here) is where the
// cost of a check is next measured from, so time spent outside the state between a deadline's
// end and the next one never counts as checks' cost; without a deadline no reading is needed.
void release(lua_State* lua, State::Impl& impl, std::optional<std::chrono::nanoseconds> now) {
    State_Budget& budget = impl.budget;
    std::uint64_t checks = checks_passed(budget, counter_now(lua, budget));
    budget.base = checks;
    write_counter(lua, 0);
    budget.expired.reset();
    budget.last_checks = checks;
    if (!now) {
        if (budget.deadline) budget.last_clock = clock_at(impl, checks);
        return;
    }
    budget.last_clock = *now;
    if (budget.interrupt) return;  // the callback runs at the first check
    std::uint64_t grant = next_grant(impl, checks, *now);
    budget.base = checks + grant;
    write_counter(lua, static_cast<double>(grant));
}

// Arms the deadline's alarm on the thread's CPU clock (see cpu_alarm.h); the deterministic
// clock needs none, as its count reaches the deadline exactly.
void arm_alarm(State::Impl& impl) {
    State_Budget& budget = impl.budget;
    detail::CpuAlarm::disarm(budget.alarm, budget.counter_value);
    budget.alarm = nullptr;
    if (budget.counter_value == nullptr || impl.options.check_time.count() > 0) return;
    budget.alarm = detail::CpuAlarm::arm(budget.counter_value, *budget.deadline);
}

void disarm_alarm(State_Budget& budget) {
    detail::CpuAlarm::disarm(budget.alarm, budget.counter_value);
    budget.alarm = nullptr;
}

// The slot of the counter's value in its upvalue, found by the values it takes; null where it
// was not found (the budget then holds by its count alone).
double* locate_counter(lua_State* lua) {
    push_counter_closure(lua);
    const auto* upvalue = static_cast<const unsigned char*>(lua_upvalueid(lua, -1, 1));
    lua_pop(lua, 1);
    if (upvalue == nullptr) return nullptr;
    constexpr double k_marks[] = {1234.5678125, -9876.25};
    double* found = nullptr;
    for (std::size_t offset = 0; offset + sizeof(double) <= 64; offset += alignof(double)) {
        bool matches = true;
        for (double mark : k_marks) {
            write_counter(lua, mark);
            double value = 0;
            std::memcpy(&value, upvalue + offset, sizeof value);
            matches = matches && value == mark;
        }
        if (matches) {
            found = reinterpret_cast<double*>(const_cast<unsigned char*>(upvalue + offset));
            break;
        }
    }
    write_counter(lua, 0);
    return found;
}

// Counts `checks` of native work that must not raise: the next budget check runs the budget
// function when the count ran out or the work adds up to a clock reading's worth, and the
// checks passed stay as counted (the counter is never left above zero then).
void charge_checks(lua_State* lua, std::uint64_t checks) {
    State_Budget& budget = detail::impl_of(lua).budget;
    double counter = read_counter(lua) - static_cast<double>(checks);
    budget.native_checks += checks;
    if (counter > 0 && budget.native_checks >= k_native_checks_per_reading) {
        budget.base -= static_cast<std::uint64_t>(counter);
        counter = 0;
    }
    write_counter(lua, counter);
}

}  // namespace

namespace detail {

std::chrono::nanoseconds exclude_from_budget(State::Impl& impl, std::chrono::nanoseconds since) {
    State_Budget& budget = impl.budget;
    if (impl.options.check_time.count() > 0) return since;
    std::chrono::nanoseconds now = budget.clock.now();
    std::chrono::nanoseconds spent = std::max(now - since, std::chrono::nanoseconds{0});
    budget.excluded += spent;
    if (budget.deadline) {
        *budget.deadline += spent;
        if (budget.alarm != nullptr) {
            budget.alarm = detail::CpuAlarm::arm(budget.counter_value, *budget.deadline);
        }
    }
    // What the checks since the last grant cost is measured without it.
    budget.last_clock += spent;
    return now;
}

void stop_if_spent(lua_State* lua) {
    if (impl_of(lua).budget.expired) budget_function(lua);
}

const std::string* expire_past_deadline(lua_State* lua) {
    State::Impl& impl = impl_of(lua);
    State_Budget& budget = impl.budget;
    if (!budget.deadline || budget.expired) return nullptr;
    const double counter = counter_now(lua, budget);
    std::uint64_t checks = checks_passed(budget, counter);
    if (clock_at(impl, checks) < *budget.deadline) {
        // What the alarm overwrote (and `counter_now` took back) stays counted.
        if (counter != read_counter(lua)) write_counter(lua, counter);
        return nullptr;
    }
    budget.expired = budget.deadline_message;
    // The counter below zero, as a raised check leaves it: every later check raises again.
    budget.base = checks > 0 ? checks - 1 : 0;
    write_counter(lua, -1);
    return &*budget.expired;
}

void spend_budget(lua_State* lua, std::uint64_t checks) {
    State_Budget& budget = impl_of(lua).budget;
    // A spent budget is met by every spend, however small.
    if (budget.expired) budget_function(lua);
    double counter = read_counter(lua) - static_cast<double>(checks);
    write_counter(lua, counter);
    budget.native_checks += checks;
    if (counter >= 0 && budget.native_checks < k_native_checks_per_reading) return;
    budget_function(lua);
    lua_pop(lua, 1);
}

void spend_bytes(lua_State* lua, std::uint64_t bytes) {
    State_Budget& budget = impl_of(lua).budget;
    if (budget.expired) budget_function(lua);
    budget.native_bytes += bytes;
    if (budget.native_bytes < k_bytes_per_check) return;
    std::uint64_t checks = budget.native_bytes / k_bytes_per_check;
    budget.native_bytes %= k_bytes_per_check;
    spend_budget(lua, checks);
}

void open_budget(lua_State* lua) {
    State::Impl& impl = impl_of(lua);
    if (luaL_loadbuffer(lua, k_counter_source, std::char_traits<char>::length(k_counter_source),
                        "=[luau budget]") != 0) {
        lua_error(lua);
    }
    lua_call(lua, 0, 1);
    impl.budget.counter_slot = luaL_ref(lua, LUA_REGISTRYINDEX);
    impl.budget.counter_value = locate_counter(lua);
    lua_pushcfunction(lua, budget_function);
    impl.budget.function_slot = luaL_ref(lua, LUA_REGISTRYINDEX);
}

int push_chunk(lua_State* lua, std::string_view lua_text, const char* chunk_name, int env_index) {
    State::Impl& impl = impl_of(lua);
    if (env_index != 0) env_index = abs_index(lua, env_index);
    int status = luaL_loadbuffer(lua, lua_text.data(), lua_text.size(), chunk_name);
    if (status != 0) return status;
    if (env_index != 0) {
        lua_pushvalue(lua, env_index);
        lua_setfenv(lua, -2);
    }
    lua_rawgeti(lua, LUA_REGISTRYINDEX, impl.helpers_slot);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, impl.budget.function_slot);
    lua_call(lua, 2, 2);
    if (lua_istable(lua, -1)) remember_function_names(lua, chunk_name, -1);
    lua_pop(lua, 1);
    note_imports(lua, -1);
    // The chunk's function (and every closure it makes) counts in the state's one counter.
    join_budget_counter(lua, -1);
    return 0;
}

void join_budget_counter(lua_State* lua, int function_index) {
    function_index = abs_index(lua, function_index);
    for (int i = 1;; ++i) {
        const char* name = lua_getupvalue(lua, function_index, i);
        if (name == nullptr) return;
        lua_pop(lua, 1);
        if (std::string_view(name) == "__luau_c") {
            push_counter_closure(lua);
            lua_upvaluejoin(lua, function_index, i, -1, 1);
            lua_pop(lua, 1);
            return;
        }
    }
}

void push_budget_function(lua_State* lua) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, impl_of(lua).budget.function_slot);
}

}  // namespace detail

void charge_native_bytes(lua_State* lua, std::uint64_t bytes) {
    State_Budget& budget = detail::impl_of(lua).budget;
    budget.native_bytes += bytes;
    if (budget.native_bytes < detail::k_bytes_per_check) return;
    std::uint64_t checks = budget.native_bytes / detail::k_bytes_per_check;
    budget.native_bytes %= detail::k_bytes_per_check;
    charge_checks(lua, checks);
}

void State::set_interrupt(InterruptCallback callback) {
    impl_->budget.interrupt = std::move(callback);
    release(impl_->lua, *impl_, std::nullopt);
}

void State::clear_interrupt() {
    impl_->budget.interrupt = nullptr;
    release(impl_->lua, *impl_, std::nullopt);
}

void State::set_deadline(std::chrono::nanoseconds deadline, std::string_view message) {
    impl_->budget.deadline = deadline;
    impl_->budget.deadline_message = std::string(message);
    release(impl_->lua, *impl_, std::nullopt);
    arm_alarm(*impl_);
}

void State::set_deadline_at(std::chrono::nanoseconds deadline, std::chrono::nanoseconds now) {
    impl_->budget.deadline = deadline;
    impl_->budget.deadline_message = std::string(k_budget_exceeded);
    release(impl_->lua, *impl_, now);
    arm_alarm(*impl_);
}

void State::clear_deadline() {
    disarm_alarm(impl_->budget);
    impl_->budget.deadline.reset();
    release(impl_->lua, *impl_, std::nullopt);
}

bool State::budget_expired() const { return impl_->budget.expired.has_value(); }

std::uint64_t State::budget_checks() const {
    return checks_passed(impl_->budget, read_counter(impl_->lua));
}

std::chrono::nanoseconds State::excluded_time() const { return impl_->budget.excluded; }

void State::exclude_host_work(std::chrono::nanoseconds since) {
    detail::exclude_from_budget(*impl_, since);
}

std::chrono::nanoseconds State::cpu_time() const { return clock_at(*impl_, budget_checks()); }

}  // namespace luau
