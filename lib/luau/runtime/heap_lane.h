#pragma once
// A heap lane: a run of windows of address space (heap_window.h) whose lowest free window holds
// each new state's memory, owned by one thread at a time. A state's objects lie alike, and its
// tables are walked alike, in every run where the states of its lane open and close in the same
// order; states of one lane opened by two threads at once would take its windows in whatever
// order the threads ran. So a thread that hosts states takes its lane once, as a value, and hands
// a reference down to where its states are made: while it holds the lane, no other thread can
// take it, and a state made on a thread that does not own the lane it names is refused.

#include <optional>
#include <string_view>
#include <thread>

#include "lib/base/error.h"

namespace luau {

/// The lanes: 0 to 3, 128 windows each.
inline constexpr int k_heap_lanes = 4;

class HeapLane {
  public:
    /// Takes lane `number` (0 to `k_heap_lanes` - 1) for the calling thread. Refused for a number
    /// out of range and while the lane is held: by another value (of this thread or another), or
    /// by states still open in it since its last value was given up.
    static base::Result<HeapLane> take(int number);

    HeapLane(HeapLane&& other) noexcept;
    HeapLane& operator=(HeapLane&& other) noexcept;
    HeapLane(const HeapLane&) = delete;
    HeapLane& operator=(const HeapLane&) = delete;
    /// Gives the lane up; it is free to take again once its states still open have closed.
    ~HeapLane();

    /// The lane's number; -1 once moved from.
    int number() const { return number_; }
    /// The thread that took it (the only one whose states it places).
    std::thread::id owner() const { return owner_; }
    /// Whether the calling thread owns the lane (false once moved from).
    bool owned_here() const { return number_ >= 0 && owner_ == std::this_thread::get_id(); }

  private:
    explicit HeapLane(int number) : number_(number), owner_(std::this_thread::get_id()) {}
    void give_up();

    int number_ = -1;
    std::thread::id owner_;
};

/// Takes lane `number` for the calling thread; where that is refused, says so on stderr in a
/// `warning:` line, "<what> runs without a heap lane of its own" with the reason, and gives none
/// (the system then places the states' memory).
std::optional<HeapLane> take_lane_or_warn(int number, std::string_view what);

}  // namespace luau
