#pragma once
// The one way native functions charge their work to the CPU budget of the code that called
// them: the library's functions, the script host's natives and the helpers both give to Lua.
// Work that grows with what a script handed over (a text walked, copied or built, a table's
// slots stepped over, a list's items read) is charged by its size before it is done, with
// `charge(lua, Work::bytes(n))` and its kin; a loop charges as it goes with `StepCharge`, a walk
// over one text's bytes with `TextCharge`. A script whose budget is spent is stopped at the
// charge, with the budget's error, before the work and its effects.
//
// What is short of a budget check is carried to the next charge, so short work costs an
// addition. Once the work charged adds up to a clock reading's worth, the charge reads the
// clock, so a native is stopped in time even where no check of the running code follows it
// (straight-line calls before a yield, a loop of constant bounds).

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct lua_State;

namespace luau {

/// A piece of native work by its size, in one of the budget's units.
class Work {
  public:
    enum class Unit : std::uint8_t {
        bytes,        ///< bytes of native work: a budget check per KiB
        checks,       ///< budget checks, as a loop of a script takes one a round
        nanoseconds,  ///< the native's estimate of the time the work takes
    };

    /// The native work one table slot stepped over counts as, in bytes.
    static constexpr std::uint64_t k_bytes_per_slot = 8;

    /// No work: its charge only stops a budget that is already spent.
    static constexpr Work none() { return Work(Unit::bytes, 0); }
    /// Work over `n` bytes (a text checked, copied, searched or built).
    static constexpr Work bytes(std::uint64_t n) { return Work(Unit::bytes, n); }
    /// A walk over `n` table slots, empty or not (LuaJIT's next steps over every one).
    static constexpr Work slots(std::uint64_t n) { return Work(Unit::bytes, n * k_bytes_per_slot); }
    /// A walk over every slot of the table at `index`, which must be a table (none where the
    /// runtime cannot tell its slots, see table_slots.h).
    static Work slots_of(lua_State* lua, int index);
    /// `n` budget checks' worth of work.
    static constexpr Work checks(std::uint64_t n) { return Work(Unit::checks, n); }
    /// Work of about `n` nanoseconds, the native's estimate over what a script handed it. The
    /// deterministic clock (`StateOptions::check_time`) counts it as that much CPU time, in
    /// checks of its length. On the thread's clock, which measures the work itself, it only
    /// paces the readings: one after about every 128 us of estimated work. Past a minute it
    /// counts as a minute: any budget ends there.
    static constexpr Work nanoseconds(std::uint64_t n) { return Work(Unit::nanoseconds, n); }

    constexpr Unit unit() const { return unit_; }
    constexpr std::uint64_t amount() const { return amount_; }

  private:
    constexpr Work(Unit unit, std::uint64_t amount) : amount_(amount), unit_(unit) {}
    std::uint64_t amount_;
    Unit unit_;
};

namespace detail {
// The budget's counts behind `charge` (budget.cpp, charge.cpp); natives call `charge`.
void spend_bytes(lua_State* lua, std::uint64_t bytes);
void spend_budget(lua_State* lua, std::uint64_t checks);
void spend_nanoseconds(lua_State* lua, std::uint64_t nanoseconds);
}  // namespace detail

/// Charges `work` before it is done: raises the budget's error when the budget is spent (or
/// already was), so that the work never starts. Call it where the native may still stop, with
/// no effect of the call made yet.
inline void charge(lua_State* lua, Work work) {
    switch (work.unit()) {
        case Work::Unit::bytes:
            detail::spend_bytes(lua, work.amount());
            return;
        case Work::Unit::checks:
            detail::spend_budget(lua, work.amount());
            return;
        case Work::Unit::nanoseconds:
            detail::spend_nanoseconds(lua, work.amount());
            return;
    }
}

/// Charges `work` that the native finishes whatever the budget (an embedding program's native
/// whose effects must not stop halfway): it never raises, and the running code's next budget
/// check raises when the budget is spent. A native that returns to code with no check left
/// before it yields or ends is not stopped by it: such work is charged with `charge`.
void charge_deferred(lua_State* lua, Work work);

/// A loop's work charged as it goes: `step` per unit (a slot, a callback, a comparison), a
/// budget check every `units_per_check` units. Making it stops a budget already spent.
class StepCharge {
  public:
    explicit StepCharge(lua_State* lua, std::uint32_t units_per_check = 1024)
        : lua_(lua), per_check_(units_per_check), left_(units_per_check) {
        charge(lua, Work::none());
    }
    void step(std::uint32_t units = 1) {
        if (left_ > units) {
            left_ -= units;
            return;
        }
        std::uint32_t over = units - left_;
        left_ = per_check_ - over % per_check_;
        charge(lua_, Work::checks(1 + over / per_check_));
    }

  private:
    lua_State* lua_;
    std::uint32_t per_check_;
    std::uint32_t left_;
};

/// A walk over the bytes of one text from `start`, charged a block at a time before the block
/// is walked, so that the deadline is met between blocks. Making it stops a budget already
/// spent.
class TextCharge {
  public:
    static constexpr std::size_t k_block = 64 * 1024;
    TextCharge(lua_State* lua, std::size_t start) : lua_(lua), charged_(start) {
        charge(lua, Work::none());
    }
    /// The walk reached `at` of a text of `end` bytes.
    void reach(std::size_t at, std::size_t end) {
        if (at < charged_) return;
        std::size_t block = std::min(end - at, k_block);
        charge(lua_, Work::bytes(block));
        charged_ = at + block;
    }

  private:
    lua_State* lua_;
    std::size_t charged_;
};

}  // namespace luau
