#pragma once
// Stack budget for the recursive passes: deeply nested input must end in an error, never in a
// stack overflow, whatever the stack of the calling thread (server threads have small ones).

#include <cstdint>

namespace luau {

/// Watches the current thread's stack from where it is made; `exhausted()` turns true once the
/// stack below that point is used beyond the given share of what was left.
class StackGuard {
  public:
    /// `share` of the remaining stack (0..1) that the guarded work may use.
    explicit StackGuard(double share);

    /// True when the frame calling it lies past the budget.
    bool exhausted() const {
        auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        return here < limit_;
    }

  private:
    std::uintptr_t limit_ = 0;
};

}  // namespace luau
