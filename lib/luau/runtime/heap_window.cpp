// The windows of the states' memory: reservations of address space at fixed addresses, and the
// mappings that a state's allocator (page_heap.h) places in its window, gives back and grows.
//
// Replacing part of a window's reservation by a mapping with MAP_FIXED is atomic; a range
// that the kernel has unmapped (a block moved away) is reserved again with
// MAP_FIXED_NOREPLACE, so that nothing another thread was given there meanwhile is ever
// overwritten: such a range simply stays out of the window's free runs.

#include "lib/luau/runtime/heap_window.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include "lib/base/assert.h"
#include "lib/luau/runtime/heap_lane.h"

namespace luau::detail {

namespace {

constexpr std::uintptr_t k_first_window = std::uintptr_t{1} << 45;  ///< 32 TiB
constexpr std::uintptr_t k_window_bytes = std::uintptr_t{1} << 36;  ///< 64 GiB, far past any limit
/// The last GiB of each window is never placed in: two windows' blocks are never neighbours.
constexpr std::uintptr_t k_guard_bytes = std::uintptr_t{1} << 30;
/// 512 windows end at 64 TiB: below where the system puts programs (85 TiB and up) and the
/// address sanitizer its heap (96 TiB).
constexpr int k_slots = 512;
constexpr int k_lane_slots = k_slots / k_heap_lanes;
constexpr std::uintptr_t k_windows_end = k_first_window + k_slots * k_window_bytes;

constexpr int k_reserve_flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;

struct Window {
    std::optional<PageRuns> runs;  ///< made with the reservation
    bool refused = false;          ///< the system refused the reservation: never asked again
    bool taken = false;            ///< held by a state
};

/// Who holds a lane: the thread of its `HeapLane` value while one lives, and its states' windows
/// still open.
struct Lane {
    bool taken = false;  ///< a `HeapLane` of it lives
    std::thread::id holder;
    int open = 0;  ///< windows of the lane held now
};

struct Windows {
    std::mutex mutex;
    std::array<Window, k_slots> slots;
    std::array<Lane, k_heap_lanes> lanes;
};

/// Never destroyed: an allocator may give memory back while the process exits.
Windows& windows() {
    static Windows* all = new Windows();
    return *all;
}

std::uintptr_t page_bytes() {
    static const auto bytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return bytes;
}

/// `bytes` up to whole pages; 0 when that overflows.
std::size_t whole_pages(std::size_t bytes) {
    std::uintptr_t mask = page_bytes() - 1;
    return bytes > ~mask ? 0 : (bytes + mask) & ~mask;
}

void* system_map(void* at, std::size_t length, int prot, int flags, int fd, off_t offset) {
    return reinterpret_cast<void*>(::syscall(SYS_mmap, at, length, prot, flags, fd, offset));
}

void* system_remap(void* at, std::size_t old_length, std::size_t new_length, int flags,
                   void* new_at) {
    return reinterpret_cast<void*>(
        ::syscall(SYS_mremap, at, old_length, new_length, flags, new_at));
}

int system_unmap(void* at, std::size_t length) {
    return static_cast<int>(::syscall(SYS_munmap, at, length));
}

void* address(std::uintptr_t at) { return reinterpret_cast<void*>(at); }

/// Where the window of `slot` starts.
std::uintptr_t window_base(int slot) {
    return k_first_window + static_cast<std::uintptr_t>(slot) * k_window_bytes;
}

/// The window that holds all of [at, at + length), or null; called under the mutex.
Window* window_holding(std::uintptr_t at, std::size_t length) {
    if (at < k_first_window || at >= k_windows_end || length == 0) return nullptr;
    Window& window = windows().slots[(at - k_first_window) / k_window_bytes];
    return window.runs && window.runs->holds(at, length) ? &window : nullptr;
}

/// Reserves again a range that the kernel unmapped and frees it in the window; where something
/// else took it meanwhile, it stays out of the free runs.
void reserve_again(Window& window, std::uintptr_t at, std::size_t length) {
    void* reserved =
        system_map(address(at), length, PROT_NONE, k_reserve_flags | MAP_FIXED_NOREPLACE, -1, 0);
    if (reserved == address(at)) {
        window.runs->give_back(at, length);
    } else if (reserved != MAP_FAILED) {
        system_unmap(reserved, length);  // a kernel that knows no MAP_FIXED_NOREPLACE
    }
}

/// Puts the reservation back over a mapped range of the window and frees it there.
int give_back(Window& window, std::uintptr_t at, std::size_t length) {
    if (system_map(address(at), length, PROT_NONE, k_reserve_flags | MAP_FIXED, -1, 0) ==
        address(at)) {
        window.runs->give_back(at, length);
        return 0;
    }
    // Splitting the mapping was refused (too many mappings): unmap, then reserve the hole.
    if (system_unmap(address(at), length) != 0) return -1;
    reserve_again(window, at, length);
    return 0;
}

/// Maps `length` bytes in the window of `slot`, first fit; null where no run is as long or the
/// system refuses.
void* map_in(int slot, std::size_t length) {
    std::size_t bytes = whole_pages(length);
    if (slot < 0 || bytes == 0) return nullptr;
    std::lock_guard lock(windows().mutex);
    Window& window = windows().slots[static_cast<std::size_t>(slot)];
    auto placed = window.runs->take_first(bytes);
    if (!placed) return nullptr;
    void* mapped = system_map(address(*placed), bytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (mapped != MAP_FAILED) return mapped;
    // Refused (the system's commit limit); the reservation may be gone from the range after a
    // failed MAP_FIXED.
    reserve_again(window, *placed, bytes);
    return nullptr;
}

int unmap(void* at, std::size_t length) {
    auto start = reinterpret_cast<std::uintptr_t>(at);
    if (start >= k_first_window && start < k_windows_end && start % page_bytes() == 0) {
        std::size_t bytes = whole_pages(length);
        std::lock_guard lock(windows().mutex);
        if (Window* window = window_holding(start, bytes)) return give_back(*window, start, bytes);
    }
    return system_unmap(at, length);
}

/// Resizes a block of a window: shrinks in place, grows in place where the pages after it are
/// free, else moves to the window's lowest free run that fits (where the caller lets it move),
/// else lets the system move it out of the window. Called under the mutex.
void* remap_in(Window& window, std::uintptr_t at, std::size_t old_bytes, std::size_t new_bytes,
               int flags) {
    if (new_bytes <= old_bytes) {
        if (new_bytes < old_bytes &&
            give_back(window, at + new_bytes, old_bytes - new_bytes) != 0) {
            return MAP_FAILED;
        }
        return address(at);
    }
    std::size_t more = new_bytes - old_bytes;
    if (window.runs->take(at + old_bytes, more)) {
        // The kernel grows the block's own mapping (one mapping, so that it can move later)
        // into the pages that the reservation leaves.
        if (system_unmap(address(at + old_bytes), more) == 0) {
            void* grown = system_remap(address(at), old_bytes, new_bytes, 0, nullptr);
            if (grown != MAP_FAILED) return grown;
        }
        reserve_again(window, at + old_bytes, more);
    }
    if ((flags & MREMAP_MAYMOVE) == 0) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    void* moved = MAP_FAILED;
    if (auto to = window.runs->take_first(new_bytes)) {
        moved = system_remap(address(at), old_bytes, new_bytes, MREMAP_MAYMOVE | MREMAP_FIXED,
                             address(*to));
        // A failed move may have unmapped the target already.
        if (moved == MAP_FAILED) reserve_again(window, *to, new_bytes);
    }
    if (moved == MAP_FAILED)
        moved = system_remap(address(at), old_bytes, new_bytes, flags, nullptr);
    if (moved != MAP_FAILED) reserve_again(window, at, old_bytes);
    return moved;
}

void* remap(void* at, std::size_t old_length, std::size_t new_length, int flags, void* new_at) {
    auto start = reinterpret_cast<std::uintptr_t>(at);
    if (start >= k_first_window && start < k_windows_end && start % page_bytes() == 0 &&
        (flags & ~MREMAP_MAYMOVE) == 0) {
        std::size_t old_bytes = whole_pages(old_length);
        std::size_t new_bytes = whole_pages(new_length);
        std::lock_guard lock(windows().mutex);
        Window* window = window_holding(start, old_bytes);
        if (window != nullptr && new_bytes != 0) {
            int saved = errno;
            void* result = remap_in(*window, start, old_bytes, new_bytes, flags);
            if (result != MAP_FAILED) errno = saved;
            return result;
        }
    }
    return system_remap(at, old_length, new_length, flags, new_at);
}

/// Under a limit of address space, reservations would take from what the program may map.
bool windows_allowed() {
    static const bool allowed = [] {
        rlimit limit{};
        return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
    }();
    return allowed;
}

}  // namespace

PageRuns::PageRuns(std::uintptr_t begin, std::uintptr_t end) : begin_(begin), end_(end) {
    if (begin < end) free_.emplace(begin, end);
}

std::optional<std::uintptr_t> PageRuns::take_first(std::size_t length) {
    for (auto run = free_.begin(); run != free_.end(); ++run) {
        auto [start, end] = *run;
        if (end - start < length) continue;
        free_.erase(run);
        if (end - start > length) free_.emplace(start + length, end);
        return start;
    }
    return std::nullopt;
}

bool PageRuns::take(std::uintptr_t at, std::size_t length) {
    if (!holds(at, length)) return false;
    auto run = free_.upper_bound(at);
    if (run == free_.begin()) return false;
    --run;
    auto [start, end] = *run;
    if (at >= end || end - at < length) return false;
    free_.erase(run);
    if (start < at) free_.emplace(start, at);
    if (at + length < end) free_.emplace(at + length, end);
    return true;
}

void PageRuns::give_back(std::uintptr_t at, std::size_t length) {
    if (at >= end_) return;
    std::uintptr_t end = at + std::min<std::uintptr_t>(length, end_ - at);
    std::uintptr_t start = std::max(at, begin_);
    if (start >= end) return;
    // Joins every run that overlaps or touches [start, end).
    auto run = free_.upper_bound(start);
    if (run != free_.begin() && std::prev(run)->second >= start) --run;
    while (run != free_.end() && run->first <= end) {
        start = std::min(start, run->first);
        end = std::max(end, run->second);
        run = free_.erase(run);
    }
    free_.emplace(start, end);
}

std::size_t PageRuns::free_bytes() const {
    std::size_t bytes = 0;
    for (auto [start, end] : free_) bytes += end - start;
    return bytes;
}

bool HeapWindow::open(const HeapLane& lane) {
    TOVLEN_ASSERT(slot_ < 0, "a window is opened once");
    if (!windows_allowed()) return false;
    // Only the owning thread opens states in a lane: a state of another thread taking a slot in
    // between would move where the owner's next states lie.
    if (!lane.owned_here()) return false;
    const int first = lane.number() * k_lane_slots;
    std::lock_guard lock(windows().mutex);
    Lane& held = windows().lanes[static_cast<std::size_t>(lane.number())];
    if (!held.taken || held.holder != std::this_thread::get_id()) return false;
    for (int slot = first; slot < first + k_lane_slots; ++slot) {
        Window& window = windows().slots[static_cast<std::size_t>(slot)];
        if (window.taken || window.refused) continue;
        if (!window.runs) {
            std::uintptr_t base = window_base(slot);
            void* reserved = system_map(address(base), k_window_bytes, PROT_NONE,
                                        k_reserve_flags | MAP_FIXED_NOREPLACE, -1, 0);
            if (reserved != address(base)) {
                if (reserved != MAP_FAILED) system_unmap(reserved, k_window_bytes);
                window.refused = true;
                continue;
            }
            window.runs.emplace(base, base + k_window_bytes - k_guard_bytes);
        }
        if (!window.runs->empty()) continue;
        window.taken = true;
        slot_ = slot;
        ++held.open;
        return true;
    }
    return false;
}

std::uintptr_t HeapWindow::begin() const {
    return slot_ < 0 ? 0 : window_base(slot_);
}

std::uintptr_t HeapWindow::end() const {
    return slot_ < 0 ? 0 : begin() + k_window_bytes - k_guard_bytes;
}

void* HeapWindow::map(std::size_t length) const { return map_in(slot_, length); }

void* HeapWindow::map_outside(std::size_t length) {
    void* mapped = system_map(nullptr, length, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

void HeapWindow::unmap(void* at, std::size_t length) { detail::unmap(at, length); }

void* HeapWindow::remap(void* at, std::size_t old_length, std::size_t new_length) {
    void* moved = detail::remap(at, old_length, new_length, MREMAP_MAYMOVE, nullptr);
    return moved == MAP_FAILED ? nullptr : moved;
}

HeapWindow::~HeapWindow() {
    if (slot_ < 0) return;
    std::lock_guard lock(windows().mutex);
    windows().slots[static_cast<std::size_t>(slot_)].taken = false;
    --windows().lanes[static_cast<std::size_t>(slot_ / k_lane_slots)].open;
}

}  // namespace luau::detail

namespace luau {

base::Result<HeapLane> HeapLane::take(int number) {
    if (number < 0 || number >= k_heap_lanes) {
        return base::fail("heap lane {} does not exist (lanes are 0 to {})", number,
                          k_heap_lanes - 1);
    }
    using detail::windows;
    std::lock_guard lock(windows().mutex);
    detail::Lane& lane = windows().lanes[static_cast<std::size_t>(number)];
    if (lane.taken) {
        return base::fail("heap lane {} is held already by {}", number,
                          lane.holder == std::this_thread::get_id() ? "this thread"
                                                                     : "another thread");
    }
    if (lane.open > 0) {
        return base::fail("heap lane {} still has {} state(s) open of its last holder", number,
                          lane.open);
    }
    lane.taken = true;
    lane.holder = std::this_thread::get_id();
    return HeapLane(number);
}

std::optional<HeapLane> take_lane_or_warn(int number, std::string_view what) {
    auto lane = HeapLane::take(number);
    if (lane) return std::move(*lane);
    std::fprintf(stderr, "warning: %.*s runs without a heap lane of its own: %s\n",
                 static_cast<int>(what.size()), what.data(), lane.error().to_string().c_str());
    return std::nullopt;
}

HeapLane::HeapLane(HeapLane&& other) noexcept
    : number_(std::exchange(other.number_, -1)), owner_(other.owner_) {}

HeapLane& HeapLane::operator=(HeapLane&& other) noexcept {
    if (this != &other) {
        give_up();
        number_ = std::exchange(other.number_, -1);
        owner_ = other.owner_;
    }
    return *this;
}

HeapLane::~HeapLane() { give_up(); }

void HeapLane::give_up() {
    if (number_ < 0) return;
    using detail::windows;
    std::lock_guard lock(windows().mutex);
    windows().lanes[static_cast<std::size_t>(number_)].taken = false;
    number_ = -1;
}

}  // namespace luau
