#pragma once
// Where a state's memory lies (internal to lib/luau/runtime). The system places mappings
// wherever its layout of the moment leaves room, which changes from run to run. Where objects
// lie decides how tables keyed by objects are laid out, which bytecode shares a hot counter of
// the compiler, and with those when the collector steps: so when a string made again revives
// the old one or makes a new one with the next id, and so the order of `pairs` over string
// keys. Each state's own allocator (page_heap.h) therefore maps its memory inside a window of
// address space of its own, at the same address and in the same order in every run: the window
// of slot k lies at 32 TiB + k × 64 GiB, and a state takes the lowest free slot of the lane its
// host hands it when it makes the state (`StateOptions::heap_lane`, a lane the making thread
// owns: heap_lane.h). A state whose host hands it no lane, and what does not fit (the lane's
// slots all taken, the window full, the system refusing the reservation), goes where the system
// places it.
//
// Rules of the module:
// - Only a state's allocator maps in its window (`HeapWindow::map`), and only anonymous private
//   memory; nothing of the C library's is replaced, so every other mapping of the process goes
//   where the system places it.
// - Unmapping and remapping go by address: a range inside a window goes back to the window's
//   reservation and free runs from whichever thread, so the allocator may free its memory
//   from any thread (closing its state).
// - A slot's reservation is kept for the life of the process; a slot is free again once its
//   state closed and gave back every mapping.
// - A lane is one thread's: its `HeapLane`'s owner opens windows in it, no other thread does, and
//   it is taken again only once its value is given up and its windows are all closed, so that
//   no thread's timing ever moves where another thread's states lie.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace luau {
class HeapLane;
}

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

/// A state's window: a slot of the process's table, held from `open` until destruction.
class HeapWindow {
  public:
    HeapWindow() = default;
    HeapWindow(const HeapWindow&) = delete;
    HeapWindow& operator=(const HeapWindow&) = delete;
    /// Frees the slot; a window that still holds mappings (an allocator left open) is never
    /// handed out again.
    ~HeapWindow();

    /// Takes the lowest free slot of `lane`, reserving its window the first time; false (no
    /// window: the system places the state's memory) when the calling thread does not own the
    /// lane, when every slot of the lane is taken or when the system refuses.
    bool open(const HeapLane& lane);
    /// The slot held, or -1.
    int slot() const { return slot_; }
    /// The addresses of the window's free runs when it opened, [begin, end); 0 for none.
    std::uintptr_t begin() const;
    std::uintptr_t end() const;

    /// Maps `length` bytes (whole pages) of fresh memory at the lowest free run of the window
    /// that fits; null where the window has none (or holds no slot) or the system refuses.
    void* map(std::size_t length) const;
    /// Maps `length` bytes wherever the system places them; null when it refuses.
    static void* map_outside(std::size_t length);
    /// Unmaps [at, at + length) of a mapping made here: back to its window's reservation and
    /// free runs where it lies in one, else to the system.
    static void unmap(void* at, std::size_t length);
    /// Resizes a mapping made here: shrinks in place, grows in place where the window's pages
    /// after it are free, else moves to the window's lowest free run that fits, else lets the
    /// system move it out of the window. Null (the mapping unchanged) when the system refuses.
    static void* remap(void* at, std::size_t old_length, std::size_t new_length);

  private:
    int slot_ = -1;
};

}  // namespace luau::detail
