#pragma once
// A state's memory (internal to lib/luau/runtime): the state's own allocator (page_heap.h) does
// the work in the state's window of address space (heap_window.h); this layer counts the bytes
// against the memory limit.

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" {
#include <lua.h>
}

#include "lib/luau/runtime/heap_window.h"
#include "lib/luau/runtime/page_heap.h"

namespace luau::detail {

class Memory {
  public:
    Memory() = default;
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    /// Releases what the allocator holds still: the state must be closed first.
    ~Memory() = default;

    /// Opens a window of its own for the state in `lane` (where one is free; none without a
    /// lane); true (without a window, the system places the state's blocks).
    bool open(const HeapLane* lane);
    /// Keeps `pages` of the allocator's pages made and touched ahead of use (PageHeap::keep_ready).
    void keep_pages_ready(std::size_t pages) { heap_.keep_ready(pages); }
    /// Gives the emptied pages the allocator keeps back to the system (PageHeap::give_back_kept).
    void give_back_kept_pages() { heap_.give_back_kept(); }
    /// Emptied pages the allocator keeps mapped.
    std::size_t kept_pages() const { return heap_.kept_pages(); }
    /// The allocator function of the state (`lua_newstate`); `data` is the state's `Impl`.
    /// Inside a protected call or resume (`Guarded`) it refuses growth past the limit, which
    /// LuaJIT raises as its out-of-memory error in the running code. Outside one, where such an
    /// error would have nothing to catch it, growth is counted but never refused: the host's
    /// own small work (references, pushed arguments, new threads) always completes, and the
    /// script meets the limit at its next allocation. Shrinking and freeing never fail.
    static void* allocate(void* data, void* block, std::size_t old_size, std::size_t new_size);
    /// Counts the bytes again from what `lua` holds and the owned storage (`other_bytes`):
    /// after the system refused memory, the count holds the growth that never happened.
    void recount(lua_State* lua, std::uint64_t other_bytes);

    /// Most bytes the state may hold (0: no limit).
    std::uint64_t limit() const { return ceiling_ == k_no_limit ? 0 : ceiling_; }
    void set_limit(std::uint64_t bytes) {
        ceiling_ = bytes == 0 ? k_no_limit : bytes;
        refuse_above_ = guarded_ > 0 ? ceiling_ : k_no_limit;
    }

    /// A protected call or resume starts or ends (see `Guarded`).
    void enter_guarded() {
        if (guarded_++ == 0) refuse_above_ = ceiling_;
    }
    void leave_guarded() {
        if (--guarded_ == 0) refuse_above_ = k_no_limit;
    }

    std::uint64_t used = 0;  ///< bytes the state holds now
    std::uint64_t made = 0;  ///< bytes of growth ever asked of the allocator
    std::uint64_t made_by_last_run = 0;  ///< of `made`, by the last call or resume

  private:
    static constexpr std::uint64_t k_no_limit = ~std::uint64_t{0};
    std::uint64_t ceiling_ = k_no_limit;  ///< the limit, or the most bytes there can be
    /// The count past which growth is refused: the limit inside a protected call or resume,
    /// never outside one. One comparison in `allocate` checks both.
    std::uint64_t refuse_above_ = k_no_limit;
    int guarded_ = 0;    ///< protected calls and resumes running now
    HeapWindow window_;  ///< where the allocator's mappings go; given up after it closed
    PageHeap heap_;      ///< the allocator, destroyed before the window
};

/// Marks a protected call or resume of the state for as long as it lives.
class Guarded {
  public:
    explicit Guarded(Memory& memory) : memory_(memory) { memory_.enter_guarded(); }
    ~Guarded() { memory_.leave_guarded(); }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

  private:
    Memory& memory_;
};

}  // namespace luau::detail
