// A state's own allocator: blocks of a class carved in order from one page, freed blocks and
// emptied pages used again, large blocks mapped in the window and grown there, the same
// addresses for the same requests, and a state that runs on it.

#include "lib/luau/runtime/page_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "lib/luau/runtime/heap_window.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "lib/luau/runtime/state_memory.h"
#include "lib/luau/runtime/tests/test_lane.h"

namespace {

using luau::detail::HeapWindow;
using luau::detail::PageHeap;

struct Heap {
    HeapWindow window;
    PageHeap heap;
    Heap() {
        const luau::HeapLane* lane = luau::testing::test_lane();
        EXPECT_TRUE(lane != nullptr && window.open(*lane));
        heap.open(window);
    }
    std::uintptr_t offset(const void* block) const {
        return reinterpret_cast<std::uintptr_t>(block) - window.begin();
    }
};

TEST(PageHeap, CarvesAClassInOrderAndUsesFreedBlocksAndPagesAgain) {
    Heap h;
    // One page per class, blocks one after the other; sizes of one class share a page.
    void* a = h.heap.allocate(nullptr, 0, 40);
    void* b = h.heap.allocate(nullptr, 0, 48);
    void* c = h.heap.allocate(nullptr, 0, 1000);
    EXPECT_EQ(h.offset(a), 0u);
    EXPECT_EQ(h.offset(b), 64u);
    EXPECT_EQ(h.offset(c), PageHeap::k_page_bytes);
    std::memset(b, 1, 48);
    // Resized within its class, a block stays; past it, it moves with its bytes.
    EXPECT_EQ(h.heap.allocate(b, 48, 33), b);
    void* grown = h.heap.allocate(b, 33, 200);
    EXPECT_EQ(static_cast<unsigned char*>(grown)[32], 1);
    // Freed, the same block comes back first.
    h.heap.allocate(a, 40, 0);
    EXPECT_EQ(h.heap.allocate(nullptr, 0, 40), a);

    // A page whose blocks are all freed serves another class.
    std::vector<void*> small;
    for (int i = 0; i < 5000; ++i) small.push_back(h.heap.allocate(nullptr, 0, 16));
    for (void* block : small) h.heap.allocate(block, 16, 0);
    void* other = h.heap.allocate(nullptr, 0, 4000);
    EXPECT_LT(h.offset(other), 8 * PageHeap::k_page_bytes);

    // Large blocks are mappings of the window, grown in place where nothing follows.
    auto* large = static_cast<char*>(h.heap.allocate(nullptr, 0, 100000));
    ASSERT_NE(large, nullptr);
    EXPECT_LT(h.offset(large), h.window.end() - h.window.begin());
    large[99999] = 9;
    auto* larger = static_cast<char*>(h.heap.allocate(large, 100000, 1 << 20));
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(larger[99999], 9);
    h.heap.allocate(larger, 1 << 20, 0);
}

// Freed large blocks stay mapped for the next ones: the one freed last comes back first, with
// what it held (a block mapped afresh would be zeros), and a longer one is cut to a shorter
// request. Past what is kept, the earliest freed go back to the window.
TEST(PageHeap, KeepsFreedLargeBlocksForTheNextOnes) {
    Heap h;
    constexpr std::size_t bytes = 40000;
    auto* first = static_cast<unsigned char*>(h.heap.allocate(nullptr, 0, bytes));
    auto* second = static_cast<unsigned char*>(h.heap.allocate(nullptr, 0, 300000));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::memset(first, 7, bytes);
    std::memset(second, 8, 300000);
    h.heap.allocate(first, bytes, 0);
    h.heap.allocate(second, 300000, 0);
    auto* again = static_cast<unsigned char*>(h.heap.allocate(nullptr, 0, bytes));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again[bytes - 1], 7);
    auto* cut = static_cast<unsigned char*>(h.heap.allocate(nullptr, 0, 100000));
    EXPECT_EQ(cut, second);
    EXPECT_EQ(cut[99999], 8);
    h.heap.allocate(again, bytes, 0);
    h.heap.allocate(cut, 100000, 0);

    // Given back with the kept pages (a reload, a close): the next block is fresh memory.
    h.heap.give_back_kept();
    auto* fresh = static_cast<unsigned char*>(h.heap.allocate(nullptr, 0, bytes));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh[bytes - 1], 0);
    h.heap.allocate(fresh, bytes, 0);

    // Many more freed than are kept: every block is still whole and writable when it comes
    // back, and the heap gives them all back when it closes.
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 600; ++i) {
        blocks.push_back(static_cast<unsigned char*>(h.heap.allocate(nullptr, 0, 200000)));
        ASSERT_NE(blocks.back(), nullptr);
        blocks.back()[199999] = 1;
    }
    for (unsigned char* block : blocks) h.heap.allocate(block, 200000, 0);
    for (int i = 0; i < 600; ++i) {
        auto* block = static_cast<unsigned char*>(h.heap.allocate(nullptr, 0, 200000));
        ASSERT_NE(block, nullptr);
        block[0] = 2;
        block[199999] = 2;
        blocks[static_cast<std::size_t>(i)] = block;
    }
    for (unsigned char* block : blocks) h.heap.allocate(block, 200000, 0);
}

TEST(PageHeap, TheSameRequestsGiveTheSameAddresses) {
    auto run = [] {
        Heap h;
        std::vector<std::uintptr_t> offsets;
        std::vector<std::pair<void*, std::size_t>> live;
        std::uint32_t seed = 7;
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1103515245 + 12345;
            std::size_t size = 8 + (seed >> 8) % 3000;
            if ((seed >> 20) % 3 == 0 && !live.empty()) {
                auto [block, old] = live[(seed >> 4) % live.size()];
                h.heap.allocate(block, old, 0);
                live.erase(live.begin() + static_cast<long>((seed >> 4) % live.size()));
                continue;
            }
            void* block = h.heap.allocate(nullptr, 0, size);
            offsets.push_back(h.offset(block));
            live.emplace_back(block, size);
        }
        for (auto [block, size] : live) h.heap.allocate(block, size, 0);
        return offsets;
    };
    EXPECT_EQ(run(), run());
}

// A heap without a window: the C library places its small blocks, aligned as its own, each
// keeping its bytes while others around it are freed and moved (the latest made, the first made,
// one in between) and those left freed when the heap closes.
TEST(PageHeap, WithoutAWindowTheCLibraryPlacesSmallBlocks) {
    HeapWindow window;
    PageHeap heap;
    heap.open(window);
    struct Block {
        void* at;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Block> blocks;
    for (std::size_t size : {1, 16, 17, 100, 1000, 1024, 5000, 32768}) {
        for (int k = 0; k < 3; ++k) {
            const auto fill = static_cast<unsigned char>(blocks.size() + 1);
            void* at = heap.allocate(nullptr, 0, size);
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignof(std::max_align_t), 0u);
            std::memset(at, fill, size);
            blocks.push_back({at, size, fill});
        }
    }
    auto intact = [](const Block& b) {
        const auto* bytes = static_cast<const unsigned char*>(b.at);
        for (std::size_t i = 0; i < b.size; ++i) {
            if (bytes[i] != b.fill) return false;
        }
        return true;
    };
    for (std::size_t k : {blocks.size() - 1, std::size_t{0}, std::size_t{7}}) {
        heap.allocate(blocks[k].at, blocks[k].size, 0);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // Grown, shrunk and kept in its class: each moves and keeps what it held.
    for (auto [k, size] : {std::pair{0, 20000}, std::pair{4, 8}, std::pair{10, 1000}}) {
        Block& b = blocks[static_cast<std::size_t>(k)];
        void* moved = heap.allocate(b.at, b.size, size);
        ASSERT_NE(moved, nullptr);
        b.size = std::min(b.size, static_cast<std::size_t>(size));
        b.at = moved;
        EXPECT_TRUE(intact(b)) << k;
        std::memset(b.at, b.fill, static_cast<std::size_t>(size));
        b.size = static_cast<std::size_t>(size);
    }
    for (const Block& b : blocks) EXPECT_TRUE(intact(b)) << b.size;
    for (std::size_t k = 0; k < blocks.size(); k += 2) {
        heap.allocate(blocks[k].at, blocks[k].size, 0);
    }
    for (std::size_t k = 1; k < blocks.size(); k += 2) EXPECT_TRUE(intact(blocks[k])) << k;
}

TEST(PageHeap, AStateRunsOnItAndGivesItAllBack) {
    std::uintptr_t first_table = 0;
    for (int round = 0; round < 2; ++round) {
        auto state = luau::State::create(
            {.memory_limit = 64u << 20, .heap_lane = luau::testing::test_lane()});
        ASSERT_TRUE(state.has_value());
        ASSERT_TRUE((*state)->sandbox());
        auto ran = (*state)->run(
            "local t = {} for i = 1, 50000 do t[i] = {i, tostring(i), buffer.create(i % 300)} end "
            "local s = string.rep('x', 3e6) t = nil collectgarbage() return #s",
            "fill");
        ASSERT_TRUE(ran) << ran.error().message;
        lua_State* lua = luau::raw_state(**state);
        lua_newtable(lua);
        auto table = reinterpret_cast<std::uintptr_t>(lua_topointer(lua, -1));
        lua_pop(lua, 1);
        // Closed and opened again, the state's objects lie where they did.
        if (round == 0) first_table = table;
        if (round == 1) {
            EXPECT_EQ(table, first_table);
        }
    }
}

// Emptied pages are kept for blocks to come only up to a heap's bound and all heaps' bound,
// and go back to the system when the heap is told to give them back or closes: a state that
// made and freed 96 MiB of small tables holds little more than it counts.
TEST(PageHeap, KeepsFewEmptiedPagesAndGivesThemBack) {
    const std::size_t before = PageHeap::kept_pages_of_all();
    {
        std::vector<std::unique_ptr<Heap>> heaps;
        for (int h = 0; h < 12; ++h) {
            heaps.push_back(std::make_unique<Heap>());
            std::vector<void*> blocks;
            for (int i = 0; i < 200 * 1024; ++i) blocks.push_back(heaps.back()->heap.allocate(nullptr, 0, 64));
            for (void* block : blocks) heaps.back()->heap.allocate(block, 64, 0);
            EXPECT_LE(heaps.back()->heap.kept_pages(), PageHeap::k_kept_pages);
            EXPECT_LE(PageHeap::kept_pages_of_all(), PageHeap::k_all_kept_pages);
        }
        EXPECT_GT(heaps.front()->heap.kept_pages(), 0u);
        heaps.front()->heap.give_back_kept();
        EXPECT_EQ(heaps.front()->heap.kept_pages(), 0u);
    }
    EXPECT_EQ(PageHeap::kept_pages_of_all(), before);

    auto state = luau::State::create(
        {.memory_limit = 128u << 20, .heap_lane = luau::testing::test_lane()});
    ASSERT_TRUE(state.has_value());
    auto ran = (*state)->run(
        "local t = {} for i = 1, 1200000 do t[i] = {i} end t = nil collectgarbage()", "fill");
    ASSERT_TRUE(ran) << ran.error().message;
    (*state)->collect_garbage();
    EXPECT_LT((*state)->memory_used(), 4u << 20);
    EXPECT_LE(luau::kept_bytes(**state), PageHeap::k_kept_pages * PageHeap::k_page_bytes);
    luau::start_anew(**state);
    // What a new state starts with: the few pages made ready.
    EXPECT_LE(luau::kept_bytes(**state), 2u << 20);
    EXPECT_LE(luau::kept_bytes_of_all_states(),
              PageHeap::k_all_kept_pages * PageHeap::k_page_bytes);
}

}  // namespace
