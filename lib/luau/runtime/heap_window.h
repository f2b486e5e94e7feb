#pragma once
// Where a state's memory lies (internal to lib/luau/runtime). LuaJIT's allocator asks the system
// for its segments and large blocks itself, and the system places them wherever its layout of
// the moment leaves room, which changes from run to run. Where objects lie decides how tables
// keyed by objects are laid out, which bytecode shares a hot counter of the compiler, and with
// those when the collector steps: so when a string made again revives the old one or makes a new
// one with the next id, and so the order of `pairs` over string keys. Each state's allocator
// therefore maps its memory inside a window of address space of its own, at the same address
// and in the same order in every run: the window of slot k lies at 32 TiB + k × 64 GiB, and a
// state takes the lowest free slot of its thread's lane (`luau::HeapLane`). What does not fit
// (the window full, the system refusing the reservation) goes where the system places it, as
// before.
//
// Rules of the module:
// - Only a thread that has a window current (`current_heap_slot`: `HeapWindow::Current`, or
//   `Memory::allocate` around the allocator's call) places mappings in it, and only anonymous
//   private mappings at no fixed address (a hint is overridden): everything else goes to the
//   system.
// - Unmapping and remapping go by address: a range inside a window goes back to the window's
//   reservation and free runs from whichever thread, so the allocator may free its memory
//   outside `Current` (closing its state).
// - A slot's reservation is kept for the life of the process; a slot is free again once its
//   state closed and gave back every mapping.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace luau::detail {

/// The free runs of pages of one window, placed first fit from the window's start so that the
/// same requests give the same addresses. Plain bookkeeping: it maps nothing itself.
class PageRuns {
  public:
    /// All of [begin, end) free; both whole pages.
    PageRuns(std::uintptr_t begin, std::uintptr_t end);

    /// Takes the lowest free run of `length` bytes (whole pages); none when no run is as long.
    std::optional<std::uintptr_t> take_first(std::size_t length);
    /// Takes [at, at + length) where all of it is free (growing a block in place).
    bool take(std::uintptr_t at, std::size_t length);
    /// Makes [at, at + length) free again; what lies outside the window is ignored.
    void give_back(std::uintptr_t at, std::size_t length);

    bool contains(std::uintptr_t at) const { return at >= begin_ && at < end_; }
    /// Whether all of [at, at + length) lies inside the window.
    bool holds(std::uintptr_t at, std::size_t length) const {
        return at >= begin_ && length <= end_ - at;
    }
    std::uintptr_t begin() const { return begin_; }
    std::uintptr_t end() const { return end_; }
    /// Bytes free in all.
    std::size_t free_bytes() const;
    /// Whether the whole window is free (nothing placed in it is still mapped).
    bool empty() const { return free_bytes() == end_ - begin_; }

  private:
    std::uintptr_t begin_;
    std::uintptr_t end_;
    std::map<std::uintptr_t, std::uintptr_t> free_;  ///< start of each free run to its end
};

/// The slot of the window that this thread's mappings go to, or -1 (see `HeapWindow::Current`).
extern thread_local constinit int current_heap_slot;
/// The lane whose slots the windows this thread opens come from (see `luau::HeapLane`).
extern thread_local constinit int current_heap_lane;

/// A state's window: a slot of the process's table, held from `open` until destruction.
class HeapWindow {
  public:
    HeapWindow() = default;
    HeapWindow(const HeapWindow&) = delete;
    HeapWindow& operator=(const HeapWindow&) = delete;
    /// Frees the slot; a window that still holds mappings (an allocator left open) is never
    /// handed out again.
    ~HeapWindow();

    /// Takes the lowest free slot of the thread's lane, reserving its window the first time;
    /// false (no window: the system places the state's memory) when every slot of the lane is
    /// taken or the system refuses.
    bool open();
    /// The slot held, or -1.
    int slot() const { return slot_; }
    /// The addresses of the window's free runs when it opened, [begin, end); 0 for none.
    std::uintptr_t begin() const;
    std::uintptr_t end() const;

    /// Sets the thread's current window for its lifetime (none when `window` holds no slot),
    /// and sets the one before back at its end. Inline: every allocation of a state makes one.
    class Current {
      public:
        explicit Current(const HeapWindow& window) : previous_(current_heap_slot) {
            current_heap_slot = window.slot_;
        }
        ~Current() { current_heap_slot = previous_; }
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;

      private:
        int previous_;
    };

  private:
    int slot_ = -1;
};

}  // namespace luau::detail
