#pragma once
// A state's own allocator (internal to lib/luau/runtime), over the state's window of address
// space (heap_window.h): the state is made with it (`lua_newstate`), so all of its memory is
// placed here, at the same addresses in every run where the state makes and frees the same
// blocks, and nothing of the C library's is replaced.
//
// Blocks of up to 32 KiB are carved from pages of 64 KiB, each page holding blocks of one size
// class; every page keeps its own list of freed blocks, and a class takes blocks from one page
// until that page is used up, so that blocks made together lie together, as the collector's
// sweep frees them page by page. A page with nothing left in it goes to a short list of empty
// pages that any class takes again (at most `k_kept_pages` a heap, and `k_all_kept_pages` all
// heaps of the process together), and past that list back to the window. Larger blocks are
// mappings of their own in the window, grown in place where the window allows; freed ones are
// kept mapped (up to 32 MiB a heap and 64 MiB all heaps together, past 8 MiB a heap with their
// pages left to the system to take back, and all given back with the kept pages)
// for the next large blocks, so that a table made and dropped again and again maps, faults in
// and unmaps no pages. LuaJIT passes every block's size with it, so the window's blocks carry
// no header.
//
// Where the state has no window (the system refused the reservation, a limit of address
// space, a host that names no lane) or its window is full, small blocks come from the C
// library's allocator instead, as they would anywhere; each carries a link in front of it, by
// which the heap keeps them all in a list of its own until they are freed, and frees those left
// when it closes. LuaJIT reaches some of its blocks only by pointers moved off them (its IR
// buffer by one biased below its start), which a leak checker would read as lost while the
// state lives; the list keeps each one reachable. Linking and unlinking take the same few
// steps however many blocks there are: a set of them all grew by walking them all again, some
// milliseconds at a time for a heap of a few MiB, charged to whatever code made the block.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/luau/runtime/heap_window.h"

namespace luau::detail {

class PageHeap {
  public:
    static constexpr std::size_t k_page_bytes = std::size_t{1} << 16;
    static constexpr std::size_t k_small_max = 32768;

    PageHeap() = default;
    PageHeap(const PageHeap&) = delete;
    PageHeap& operator=(const PageHeap&) = delete;
    /// Gives every page and block still held back to the window.
    ~PageHeap();

    /// Serves the blocks of `window` (opened or not) from now on.
    void open(const HeapWindow& window);
    /// Emptied pages one heap keeps mapped (4 MiB), and all heaps of the process together
    /// (32 MiB): what is freed past them goes back to the system at once.
    static constexpr std::size_t k_kept_pages = 64;
    static constexpr std::size_t k_all_kept_pages = 512;

    /// Makes empty pages, their memory touched, until `pages` are kept ready (none without a
    /// window, and never past the bounds of kept pages): the first touch of a page faults, and
    /// under memory pressure a fault can cost the thread tens of microseconds, which the code
    /// that first used the page would pay.
    void keep_ready(std::size_t pages);
    /// Gives every empty page and freed large block kept back to the window (and so its memory
    /// to the system).
    void give_back_kept();
    /// Empty pages this heap keeps mapped.
    std::size_t kept_pages() const { return empty_.size(); }
    /// Empty pages all heaps of the process keep mapped.
    static std::size_t kept_pages_of_all();

    /// Lua's allocator contract: a new block (`block` null), a block resized (its old size
    /// given), or freed (`new_size` 0, null returned). Null when the system refuses memory,
    /// the block then unchanged.
    void* allocate(void* block, std::size_t old_size, std::size_t new_size) {
        if (new_size == 0) {
            if (block != nullptr) free_block(block, old_size);
            return nullptr;
        }
        if (block == nullptr) return new_block(new_size);
        return resize(block, old_size, new_size);
    }

    struct ClassSteps;

  private:
    struct Free {
        Free* next;
    };
    struct Page {
        Free* free = nullptr;     ///< blocks freed on this page
        char* bump = nullptr;     ///< the first block never handed out
        char* end = nullptr;      ///< past the page's last whole block
        std::uint32_t used = 0;   ///< blocks handed out and not freed
        std::uint8_t size_class = k_no_class;
        bool listed = false;      ///< on its class's list of pages with freed blocks
        bool mapped = false;      ///< the page is mapped (in use or kept empty)
    };
    static constexpr std::uint8_t k_no_class = 0xff;
    static constexpr int k_classes = 37;

    /// The class of blocks of `bytes` (1 to k_small_max), by a table of 16-byte steps.
    static int class_of(std::size_t bytes) { return k_class_of_steps[(bytes + 15) >> 4]; }
    static constexpr int compute_class_of(std::size_t bytes);
    bool in_pages(const void* block) const {
        auto at = reinterpret_cast<std::uintptr_t>(block);
        return at - begin_ < span_;
    }
    std::size_t page_index(const void* block) const {
        return (reinterpret_cast<std::uintptr_t>(block) - begin_) >> 16;
    }

    void* new_block(std::size_t bytes) {
        if (bytes > k_small_max) return new_large(bytes);
        return new_small(class_of(bytes));
    }
    void* new_small(int size_class) {
        int current = current_[size_class];
        if (current >= 0) {
            Page& page = pages_[static_cast<std::size_t>(current)];
            if (page.free != nullptr) {
                Free* block = page.free;
                page.free = block->next;
                ++page.used;
                return block;
            }
            if (page.bump < page.end) {
                void* block = page.bump;
                page.bump += k_class_bytes[size_class];
                ++page.used;
                return block;
            }
        }
        return new_small_slow(size_class);
    }
    void free_block(void* block, std::size_t bytes) {
        if (bytes > k_small_max) return free_large(block, bytes);
        if (!in_pages(block)) return free_outside(block);
        std::size_t index = page_index(block);
        Page& page = pages_[index];
        auto* freed = static_cast<Free*>(block);
        freed->next = page.free;
        page.free = freed;
        --page.used;
        if (current_[page.size_class] == static_cast<int>(index)) return;
        if (page.used == 0) return page_emptied(index);
        if (!page.listed) {
            page.listed = true;
            partial_[page.size_class].push_back(static_cast<std::uint32_t>(index));
        }
    }

    void* new_small_slow(int size_class);
    /// A small block of the C library's (no window, or the window full).
    void* new_outside(int size_class);
    void* new_large(std::size_t bytes);
    void free_large(void* block, std::size_t bytes);
    void free_outside(void* block);
    void page_emptied(std::size_t index);
    void* resize(void* block, std::size_t old_size, std::size_t new_size);
    /// A page of the window, fresh or emptied; -1 where the window has none left.
    long take_page();
    /// A fresh page mapped in the window; -1 where the window has none left.
    long map_page();
    /// Counts one more empty page kept, where both bounds allow it.
    bool may_keep_page() const;
    /// Unmaps the page at `index`, which holds no block.
    void unmap_page(std::size_t index);

    static const std::uint32_t k_class_bytes[k_classes];
    static const std::uint8_t* const k_class_of_steps;

    const HeapWindow* window_ = nullptr;
    std::uintptr_t begin_ = 0;  ///< the window's first address (0: none)
    std::uintptr_t span_ = 0;   ///< the window's length (0: none)
    std::vector<Page> pages_;   ///< by index from the window's start, grown as pages are made
    int current_[k_classes];    ///< the page each class carves from, -1 for none
    std::vector<std::uint32_t> partial_[k_classes];  ///< pages with freed blocks, per class
    std::vector<std::uint32_t> empty_;               ///< emptied pages kept mapped

    /// A freed large block kept mapped: its address and length (whole pages).
    struct KeptLarge {
        void* at;
        std::size_t length;
    };
    /// A kept block of `length` bytes or more (cut to `length`), or null.
    void* take_kept_large(std::size_t length);
    void give_back_kept_large();
    std::vector<KeptLarge> kept_large_;  ///< the latest freed last
    std::size_t kept_large_bytes_ = 0;
    /// What comes in front of a small block the C library placed: the neighbours in the list
    /// of them; as long as the C library's alignment, so that the block keeps it.
    struct alignas(alignof(std::max_align_t)) OutsideLink {
        OutsideLink* previous;
        OutsideLink* next;
    };
    /// The small blocks the C library placed, until they are freed (the latest first).
    OutsideLink* outside_ = nullptr;
};

}  // namespace luau::detail
