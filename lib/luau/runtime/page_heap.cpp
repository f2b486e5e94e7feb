// A state's own allocator (see page_heap.h).

#include "lib/luau/runtime/page_heap.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace luau::detail {
namespace {

/// Freed large blocks kept mapped for the next large blocks: their bytes in all, and how many.
/// The collector frees the garbage of a cycle at once, up to the heap's live size, so the
/// blocks freed together can be many; past the first 8 MiB kept, their pages are given to the
/// system to take back when it needs them (until then they are used again without a fault).
constexpr std::size_t k_kept_large_bytes = std::size_t{32} << 20;
constexpr std::size_t k_kept_large_resident = std::size_t{8} << 20;
constexpr std::size_t k_kept_large_blocks = 256;
/// The freed large blocks all heaps of the process keep mapped together, in bytes.
constexpr std::size_t k_all_kept_large_bytes = std::size_t{64} << 20;
std::atomic<std::size_t> all_kept_large_bytes{0};
/// The empty pages all heaps keep mapped: heaps close and free on any thread.
std::atomic<std::size_t> all_kept_pages{0};

}  // namespace

// Powers of two to 256, so that objects made together (a table and its parts, a closure and
// its upvalues) share a page in the order they were made, as the collector then walks them;
// 64-byte steps to 1 KiB, then quarters of each power of two to 32 KiB.
const std::uint32_t PageHeap::k_class_bytes[k_classes] = {
    16,   32,   64,   128,  256,   320,   384,   448,   512,   576,   640,   704,   768,
    832,  896,  960,  1024, 1280,  1536,  1792,  2048,  2560,  3072,  3584,  4096,  5120,
    6144, 7168, 8192, 10240, 12288, 14336, 16384, 20480, 24576, 28672, 32768,
};

constexpr int PageHeap::compute_class_of(std::size_t bytes) {
    if (bytes <= 256) {
        int size_class = 0;
        while ((std::size_t{16} << size_class) < bytes) ++size_class;
        return size_class;
    }
    if (bytes <= 1024) return 4 + static_cast<int>((bytes - 256 + 63) / 64);
    // Quarters of the power of two at or above: 1280, 1536, 1792, 2048 for (1024, 2048].
    int shift = 63 - __builtin_clzll(static_cast<unsigned long long>(bytes - 1));  // 2^shift < bytes
    std::size_t quarter = (std::size_t{1} << shift) / 4;
    int step = static_cast<int>((bytes - (std::size_t{1} << shift) + quarter - 1) / quarter);
    return 17 + (shift - 10) * 4 + step - 1;
}

namespace {

constexpr std::size_t k_steps = PageHeap::k_small_max / 16 + 1;

}  // namespace

struct PageHeap::ClassSteps {
    std::uint8_t of[k_steps];
    constexpr ClassSteps() : of() {
        for (std::size_t step = 1; step < k_steps; ++step) {
            of[step] = static_cast<std::uint8_t>(compute_class_of(step * 16));
        }
    }
};

namespace {

constexpr PageHeap::ClassSteps k_class_steps{};

}  // namespace

constinit const std::uint8_t* const PageHeap::k_class_of_steps = k_class_steps.of;

void PageHeap::open(const HeapWindow& window) {
    window_ = &window;
    for (int& current : current_) current = -1;
    if (window.slot() < 0) return;
    begin_ = window.begin();
    span_ = window.end() - window.begin();
}

PageHeap::~PageHeap() {
    all_kept_pages.fetch_sub(empty_.size(), std::memory_order_relaxed);
    while (outside_ != nullptr) {
        OutsideLink* next = outside_->next;
        std::free(outside_);
        outside_ = next;
    }
    give_back_kept_large();
    if (window_ == nullptr || span_ == 0) return;
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        if (pages_[index].mapped) {
            HeapWindow::unmap(reinterpret_cast<void*>(begin_ + index * k_page_bytes), k_page_bytes);
        }
    }
}

std::size_t PageHeap::kept_pages_of_all() {
    return all_kept_pages.load(std::memory_order_relaxed);
}

bool PageHeap::may_keep_page() const {
    if (empty_.size() >= k_kept_pages) return false;
    if (all_kept_pages.fetch_add(1, std::memory_order_relaxed) < k_all_kept_pages) return true;
    all_kept_pages.fetch_sub(1, std::memory_order_relaxed);
    return false;
}

void PageHeap::unmap_page(std::size_t index) {
    HeapWindow::unmap(reinterpret_cast<void*>(begin_ + index * k_page_bytes), k_page_bytes);
    pages_[index].mapped = false;
}

void PageHeap::give_back_kept() {
    all_kept_pages.fetch_sub(empty_.size(), std::memory_order_relaxed);
    for (std::uint32_t index : empty_) unmap_page(index);
    empty_.clear();
    give_back_kept_large();
}

void PageHeap::give_back_kept_large() {
    for (const KeptLarge& kept : kept_large_) HeapWindow::unmap(kept.at, kept.length);
    all_kept_large_bytes.fetch_sub(kept_large_bytes_, std::memory_order_relaxed);
    kept_large_.clear();
    kept_large_bytes_ = 0;
}

void PageHeap::keep_ready(std::size_t pages) {
    std::vector<std::uint32_t> made;
    while (empty_.size() + made.size() < pages && span_ != 0) {
        if (!may_keep_page()) break;
        long index = map_page();
        if (index < 0) {
            all_kept_pages.fetch_sub(1, std::memory_order_relaxed);
            break;
        }
        auto* page = reinterpret_cast<volatile char*>(begin_ + static_cast<std::size_t>(index) *
                                                                   k_page_bytes);
        for (std::size_t offset = 0; offset < k_page_bytes; offset += 4096) page[offset] = 0;
        made.push_back(static_cast<std::uint32_t>(index));
    }
    // Taken from the back: the first page made is the first taken.
    empty_.insert(empty_.end(), made.rbegin(), made.rend());
}

long PageHeap::take_page() {
    if (!empty_.empty()) {
        std::uint32_t index = empty_.back();
        empty_.pop_back();
        all_kept_pages.fetch_sub(1, std::memory_order_relaxed);
        return index;
    }
    return map_page();
}

long PageHeap::map_page() {
    if (span_ == 0) return -1;
    void* mapped = window_->map(k_page_bytes);
    if (mapped == nullptr) return -1;
    auto at = reinterpret_cast<std::uintptr_t>(mapped);
    if (at - begin_ >= span_ || (at - begin_) % k_page_bytes != 0) {
        HeapWindow::unmap(mapped, k_page_bytes);
        return -1;
    }
    std::size_t index = (at - begin_) / k_page_bytes;
    if (index >= pages_.size()) pages_.resize(std::max(index + 1, pages_.size() * 2));
    pages_[index].mapped = true;
    return static_cast<long>(index);
}

void* PageHeap::new_small_slow(int size_class) {
    // A page of the class with freed blocks, else a page made or emptied before.
    auto& partial = partial_[size_class];
    while (!partial.empty()) {
        std::uint32_t index = partial.back();
        partial.pop_back();
        Page& page = pages_[index];
        page.listed = false;
        if (page.size_class != size_class || page.free == nullptr) continue;
        current_[size_class] = static_cast<int>(index);
        return new_small(size_class);
    }
    long taken = take_page();
    if (taken < 0) return new_outside(size_class);
    // The page given up is full: as its blocks are freed, it comes back by `partial_`.
    auto index = static_cast<std::size_t>(taken);
    Page& page = pages_[index];
    page.free = nullptr;
    page.bump = reinterpret_cast<char*>(begin_ + index * k_page_bytes);
    page.end = page.bump + (k_page_bytes / k_class_bytes[size_class]) * k_class_bytes[size_class];
    page.used = 0;
    page.size_class = static_cast<std::uint8_t>(size_class);
    page.listed = false;
    current_[size_class] = static_cast<int>(index);
    return new_small(size_class);
}

void PageHeap::page_emptied(std::size_t index) {
    Page& page = pages_[index];
    // Left on its class's list, it is passed over there (the class no longer matches).
    page.size_class = k_no_class;
    page.free = nullptr;
    page.listed = false;
    if (may_keep_page()) {
        empty_.push_back(static_cast<std::uint32_t>(index));
        return;
    }
    unmap_page(index);
}

void* PageHeap::new_outside(int size_class) {
    // The window is full or has none: the C library places the block, behind its link.
    void* placed = std::malloc(sizeof(OutsideLink) + k_class_bytes[size_class]);
    if (placed == nullptr) return nullptr;
    auto* link = static_cast<OutsideLink*>(placed);
    link->previous = nullptr;
    link->next = outside_;
    if (outside_ != nullptr) outside_->previous = link;
    outside_ = link;
    return link + 1;
}

void PageHeap::free_outside(void* block) {
    auto* link = static_cast<OutsideLink*>(block) - 1;
    if (link->previous != nullptr) {
        link->previous->next = link->next;
    } else {
        outside_ = link->next;
    }
    if (link->next != nullptr) link->next->previous = link->previous;
    std::free(link);
}

namespace {

std::size_t large_bytes(std::size_t bytes) {
    constexpr std::size_t mask = PageHeap::k_page_bytes - 1;
    return bytes > ~mask ? 0 : (bytes + mask) & ~mask;
}

}  // namespace

void* PageHeap::take_kept_large(std::size_t length) {
    // The latest freed block of that length, else the shortest longer one, cut to it.
    std::size_t best = kept_large_.size();
    for (std::size_t i = kept_large_.size(); i-- > 0;) {
        const std::size_t kept = kept_large_[i].length;
        if (kept == length) {
            best = i;
            break;
        }
        if (kept > length && (best == kept_large_.size() || kept < kept_large_[best].length))
            best = i;
    }
    if (best == kept_large_.size()) return nullptr;
    KeptLarge taken = kept_large_[best];
    kept_large_.erase(kept_large_.begin() + static_cast<std::ptrdiff_t>(best));
    kept_large_bytes_ -= taken.length;
    all_kept_large_bytes.fetch_sub(taken.length, std::memory_order_relaxed);
    if (taken.length > length)
        HeapWindow::unmap(static_cast<char*>(taken.at) + length, taken.length - length);
    return taken.at;
}

void* PageHeap::new_large(std::size_t bytes) {
    std::size_t length = large_bytes(bytes);
    if (length == 0) return nullptr;
    if (void* kept = take_kept_large(length)) return kept;
    if (span_ != 0) {
        if (void* mapped = window_->map(length)) return mapped;
    }
    return HeapWindow::map_outside(length);
}

void PageHeap::free_large(void* block, std::size_t bytes) {
    const std::size_t length = large_bytes(bytes);
    if (length > k_kept_large_bytes) return HeapWindow::unmap(block, length);
    // The block freed last is kept; the earliest kept go back to make room for it.
    std::size_t dropped = 0;
    while (kept_large_.size() - dropped >= k_kept_large_blocks ||
           kept_large_bytes_ + length > k_kept_large_bytes) {
        HeapWindow::unmap(kept_large_[dropped].at, kept_large_[dropped].length);
        kept_large_bytes_ -= kept_large_[dropped].length;
        all_kept_large_bytes.fetch_sub(kept_large_[dropped].length, std::memory_order_relaxed);
        ++dropped;
    }
    kept_large_.erase(kept_large_.begin(), kept_large_.begin() + static_cast<std::ptrdiff_t>(dropped));
    // Past what all heaps keep together, the block goes back to the system.
    if (all_kept_large_bytes.fetch_add(length, std::memory_order_relaxed) + length >
        k_all_kept_large_bytes) {
        all_kept_large_bytes.fetch_sub(length, std::memory_order_relaxed);
        return HeapWindow::unmap(block, length);
    }
    kept_large_.push_back({block, length});
    kept_large_bytes_ += length;
    if (kept_large_bytes_ > k_kept_large_resident) madvise(block, length, MADV_FREE);
}

void* PageHeap::resize(void* block, std::size_t old_size, std::size_t new_size) {
    if (old_size > k_small_max && new_size > k_small_max) {
        std::size_t old_length = large_bytes(old_size);
        std::size_t new_length = large_bytes(new_size);
        if (new_length == 0) return nullptr;
        if (old_length == new_length) return block;
        return HeapWindow::remap(block, old_length, new_length);
    }
    if (old_size <= k_small_max && new_size <= k_small_max &&
        class_of(old_size) == class_of(new_size) && in_pages(block)) {
        return block;
    }
    void* moved = new_block(new_size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, std::min(old_size, new_size));
    free_block(block, old_size);
    return moved;
}

}  // namespace luau::detail
