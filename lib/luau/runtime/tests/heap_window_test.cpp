#include "lib/luau/runtime/heap_window.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lib/luau/runtime/heap_lane.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"

namespace {

using luau::detail::HeapWindow;
using luau::detail::PageRuns;

constexpr std::uintptr_t k_page = 4096;
constexpr std::uintptr_t k_base = std::uintptr_t{1} << 40;

// The lane a test takes for its thread: held for the test, given up at its end.
luau::HeapLane take_lane(int number) {
    auto lane = luau::HeapLane::take(number);
    if (!lane) ADD_FAILURE() << lane.error().to_string();
    return std::move(lane).value();
}

// The address of a new table of `state`.
std::uintptr_t first_table(luau::State& state) {
    lua_State* lua = luau::raw_state(state);
    lua_newtable(lua);
    auto at = reinterpret_cast<std::uintptr_t>(lua_topointer(lua, -1));
    lua_pop(lua, 1);
    return at;
}

TEST(PageRuns, PlacesFirstFitAndReusesWhatComesBack) {
    PageRuns runs(k_base, k_base + 16 * k_page);
    EXPECT_EQ(runs.take_first(2 * k_page), k_base);
    EXPECT_EQ(runs.take_first(3 * k_page), k_base + 2 * k_page);
    EXPECT_EQ(runs.take_first(k_page), k_base + 5 * k_page);
    // A freed run is used again by the first request it fits; a longer one goes past it.
    runs.give_back(k_base + 2 * k_page, 3 * k_page);
    EXPECT_EQ(runs.take_first(4 * k_page), k_base + 6 * k_page);
    EXPECT_EQ(runs.take_first(k_page), k_base + 2 * k_page);
    // Neighbouring runs join again: after everything comes back, the whole window is one run.
    runs.give_back(k_base, 2 * k_page);
    runs.give_back(k_base + 6 * k_page, 4 * k_page);
    runs.give_back(k_base + 3 * k_page, 3 * k_page);
    EXPECT_FALSE(runs.empty());
    runs.give_back(k_base + 2 * k_page, k_page);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(runs.take_first(16 * k_page), k_base);
    EXPECT_EQ(runs.take_first(k_page), std::nullopt);
    // What lies outside the window is never handed out, also when given back.
    runs.give_back(k_base - 4 * k_page, 6 * k_page);
    runs.give_back(k_base + 15 * k_page, 8 * k_page);
    EXPECT_EQ(runs.free_bytes(), 3 * k_page);
    EXPECT_EQ(runs.take_first(3 * k_page), std::nullopt);
}

TEST(PageRuns, TakesARangeOnlyWhereAllOfItIsFree) {
    PageRuns runs(k_base, k_base + 16 * k_page);
    ASSERT_EQ(runs.take_first(4 * k_page), k_base);
    struct Case {
        std::uintptr_t at;
        std::size_t length;
        bool taken;
    };
    const Case cases[] = {
        {k_base + 3 * k_page, 2 * k_page, false},   // starts inside the block
        {k_base + 4 * k_page, 2 * k_page, true},    // right after it: grows in place
        {k_base + 6 * k_page, 11 * k_page, false},  // runs past the window's end
        {k_base + 10 * k_page, 2 * k_page, true},   // inside a free run
        {k_base + 8 * k_page, 3 * k_page, false},   // ends inside what was just taken
        {k_base + 12 * k_page, 4 * k_page, true},   // up to the window's end
        {k_base - k_page, k_page, false},           // before the window
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runs.take(c.at, c.length), c.taken) << (c.at - k_base) / k_page;
    }
    EXPECT_EQ(runs.free_bytes(), 4 * k_page);
    EXPECT_EQ(runs.take_first(4 * k_page), k_base + 6 * k_page);
}

bool inside(const HeapWindow& window, const void* at, std::size_t length) {
    auto start = reinterpret_cast<std::uintptr_t>(at);
    return start >= window.begin() && start + length <= window.end();
}

TEST(HeapWindow, PlacesFreesGrowsAndMovesMappingsInsideTheWindow) {
    const luau::HeapLane lane = take_lane(0);
    HeapWindow window;
    ASSERT_TRUE(window.open(lane));
    const std::size_t segment = 128 * 1024;
    char* first = static_cast<char*>(window.map(segment));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first), window.begin());
    char* second = static_cast<char*>(window.map(segment));
    EXPECT_EQ(second, first + segment);
    std::memset(first, 7, segment);

    // Freed and asked for again: the same place.
    HeapWindow::unmap(second, segment);
    EXPECT_EQ(window.map(segment), second);

    // The last block grows in place, keeping its bytes; shrunk, it gives its tail back.
    second[0] = 42;
    ASSERT_EQ(HeapWindow::remap(second, segment, 4 * segment), second);
    EXPECT_EQ(second[0], 42);
    second[4 * segment - 1] = 1;
    ASSERT_EQ(HeapWindow::remap(second, 4 * segment, 2 * segment), second);
    char* after = static_cast<char*>(window.map(segment));
    EXPECT_EQ(after, second + 2 * segment);

    // The first block cannot grow in place: it moves to the window's lowest free run that fits,
    // with its bytes, and its old place is free again.
    char* moved = static_cast<char*>(HeapWindow::remap(first, segment, 2 * segment));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved, after + segment);
    EXPECT_EQ(moved[segment - 1], 7);
    EXPECT_EQ(window.map(segment), first);

    // A window that holds no slot maps nothing.
    EXPECT_EQ(HeapWindow{}.map(segment), nullptr);

    for (void* block :
         {static_cast<void*>(first), static_cast<void*>(second), static_cast<void*>(after)}) {
        HeapWindow::unmap(block, segment);
    }
    HeapWindow::unmap(second + segment, segment);
    HeapWindow::unmap(moved, 2 * segment);
    // Everything given back, the next mapping starts the window again.
    void* again = window.map(segment);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again), window.begin());
    HeapWindow::unmap(again, segment);
}

TEST(HeapWindow, AFullWindowLeavesTheSystemToPlace) {
    const luau::HeapLane lane = take_lane(0);
    HeapWindow window;
    ASSERT_TRUE(window.open(lane));
    // Untouched pages take no memory: the whole window, a GiB at a time.
    const std::size_t gib = std::size_t{1} << 30;
    std::vector<void*> chunks;
    while (void* chunk = window.map(gib)) chunks.push_back(chunk);
    ASSERT_EQ(chunks.size() * gib, window.end() - window.begin());
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(chunks[0]), window.begin());
    EXPECT_EQ(window.map(4096), nullptr);
    // A block that cannot move inside the window moves where the system puts it.
    HeapWindow::unmap(chunks[0], gib);
    void* block = window.map(4096);
    void* rest = window.map(gib - 4096);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block), window.begin());
    ASSERT_NE(rest, nullptr);
    static_cast<char*>(block)[0] = 5;
    char* moved = static_cast<char*>(HeapWindow::remap(block, 4096, 8192));
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(inside(window, moved, 8192));
    EXPECT_EQ(moved[0], 5);
    // Its old place came back to the window.
    EXPECT_EQ(window.map(4096), block);
    HeapWindow::unmap(block, 4096);
    HeapWindow::unmap(rest, gib - 4096);
    for (std::size_t i = 1; i < chunks.size(); ++i) HeapWindow::unmap(chunks[i], gib);
    HeapWindow::unmap(moved, 8192);
}

// The process keeps the C library's own mapping calls: a program that links the runtime (a
// profiler or a sanitizer that hooks them included) meets no definition of the runtime's.
TEST(HeapWindow, TheCLibrarysMappingCallsAreItsOwn) {
    void* libc = ::dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libc, nullptr);
    for (const char* name : {"mmap", "mmap64", "munmap", "mremap"}) {
        SCOPED_TRACE(name);
        Dl_info info{};
        ASSERT_NE(::dladdr(::dlsym(RTLD_DEFAULT, name), &info), 0);
        // Resolved first in the C library, or in a sanitizer's interceptor: never in this
        // program's own code.
        EXPECT_EQ(std::string(info.dli_fname).find("luau_tests"), std::string::npos)
            << info.dli_fname;
    }
    ::dlclose(libc);
}

TEST(HeapWindow, StatesTakeTheLowestFreeSlotAndHoldTheirObjectsThere) {
    const luau::HeapLane lane = take_lane(0);
    auto open = [&] {
        auto state = luau::State::create({.heap_lane = &lane});
        EXPECT_TRUE(state.has_value());
        return std::move(*state);
    };
    std::uintptr_t lowest_begin = 0;
    std::uintptr_t lowest_end = 0;
    int lowest = -1;
    {
        HeapWindow probe;
        ASSERT_TRUE(probe.open(lane));
        lowest = probe.slot();
        lowest_begin = probe.begin();
        lowest_end = probe.end();
    }
    auto first = open();
    auto second = open();
    const std::uintptr_t table = first_table(*first);
    EXPECT_GE(table, lowest_begin);
    EXPECT_LT(table, lowest_end);
    const std::uintptr_t other = first_table(*second);
    EXPECT_GE(other, lowest_end);
    // A block large enough to be mapped for itself, made after the state opened.
    lua_State* lua = luau::raw_state(*first);
    const std::string text(1 << 20, 'x');
    lua_pushlstring(lua, text.data(), text.size());
    auto block = reinterpret_cast<std::uintptr_t>(lua_tostring(lua, -1));
    EXPECT_GE(block, lowest_begin);
    EXPECT_LT(block, lowest_end);
    lua_pop(lua, 1);

    // Closed, the first state's slot is the lowest free one again, and its memory all came
    // back: the next state's objects land where the first one's did.
    first.reset();
    auto third = open();
    EXPECT_EQ(first_table(*third), table);
    HeapWindow next;
    ASSERT_TRUE(next.open(lane));
    EXPECT_EQ(next.slot(), lowest + 2);
}

TEST(HeapWindow, EachLaneHandsOutItsOwnSlots) {
    // Slots of one lane, taken and given up, never move the slots of another.
    const luau::HeapLane main = take_lane(0);
    const luau::HeapLane tools_lane = take_lane(1);
    HeapWindow main_first;
    ASSERT_TRUE(main_first.open(main));
    int lane_one_slot = -1;
    {
        HeapWindow tools;
        ASSERT_TRUE(tools.open(tools_lane));
        lane_one_slot = tools.slot();
        EXPECT_GE(lane_one_slot, 128);
        EXPECT_LT(lane_one_slot, 256);
        HeapWindow main_second;
        ASSERT_TRUE(main_second.open(main));
        EXPECT_EQ(main_second.slot(), main_first.slot() + 1);
    }
    HeapWindow again;
    ASSERT_TRUE(again.open(tools_lane));
    EXPECT_EQ(again.slot(), lane_one_slot);
}

// A lane is one value that one thread holds: a second take, on any thread, is refused while it
// lives or while states it placed are open; a moved value holds the lane still, and the lane is
// free again once its last value is gone and its states closed.
TEST(HeapLane, OneThreadHoldsALaneAndEveryOtherTakeIsRefused) {
    const auto refusal = [](int number) {
        auto lane = luau::HeapLane::take(number);
        return lane ? std::string() : lane.error().to_string();
    };
    const auto refusal_elsewhere = [&](int number) {
        std::string text;
        std::thread([&] { text = refusal(number); }).join();
        return text;
    };
    EXPECT_EQ(refusal(-1), "heap lane -1 does not exist (lanes are 0 to 3)");
    EXPECT_EQ(refusal(luau::k_heap_lanes), "heap lane 4 does not exist (lanes are 0 to 3)");
    std::optional<luau::HeapLane> held(take_lane(2));
    EXPECT_EQ(held->number(), 2);
    EXPECT_EQ(held->owner(), std::this_thread::get_id());
    EXPECT_TRUE(held->owned_here());
    EXPECT_EQ(refusal(2), "heap lane 2 is held already by this thread");
    EXPECT_EQ(refusal_elsewhere(2), "heap lane 2 is held already by another thread");
    EXPECT_EQ(refusal_elsewhere(1), "") << "another lane is free";

    luau::HeapLane moved = std::move(*held);
    EXPECT_EQ(held->number(), -1);
    EXPECT_FALSE(held->owned_here());
    held.reset();
    EXPECT_EQ(refusal_elsewhere(2), "heap lane 2 is held already by another thread");
    EXPECT_TRUE(moved.owned_here());

    // Given up while a state it placed is open, the lane waits for the state.
    auto state = luau::State::create({.heap_lane = &moved});
    ASSERT_TRUE(state.has_value());
    { luau::HeapLane gone = std::move(moved); }
    EXPECT_EQ(refusal(2), "heap lane 2 still has 1 state(s) open of its last holder");
    state->reset();
    EXPECT_EQ(refusal_elsewhere(2), "");
    EXPECT_EQ(refusal(2), "");
}

// A state made on a thread that does not own the lane it is handed is refused, and the owner's
// states go on taking the lane's slots in order: no other thread's state ever takes one.
TEST(HeapLane, AStateOfAThreadThatDoesNotOwnItsLaneIsRefused) {
    constexpr std::uintptr_t k_lane_begin = (std::uintptr_t{1} << 45) + (std::uintptr_t{256} << 36);
    constexpr std::uintptr_t k_slot = std::uintptr_t{1} << 36;
    const luau::HeapLane lane = take_lane(2);
    auto held = luau::State::create({.heap_lane = &lane});
    ASSERT_TRUE(held.has_value());
    const std::uintptr_t slot_of_held = (first_table(**held) - k_lane_begin) / k_slot;
    std::string refused;
    std::thread([&] {
        auto state = luau::State::create({.heap_lane = &lane});
        refused = state ? "made" : state.error().to_string();
    }).join();
    EXPECT_EQ(refused, "opening a Luau state: heap lane 2 belongs to another thread");
    {
        luau::HeapLane from = take_lane(1);
        const luau::HeapLane to = std::move(from);
        auto state = luau::State::create({.heap_lane = &from});
        ASSERT_FALSE(state.has_value());
        EXPECT_EQ(state.error().to_string(), "opening a Luau state: its heap lane was given up");
    }
    // The owner's next state takes the slot after its first.
    auto next = luau::State::create({.heap_lane = &lane});
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ((first_table(**next) - k_lane_begin) / k_slot, slot_of_held + 1);
    // A window asked for on a thread that does not own the lane is refused as well.
    bool opened = true;
    std::thread([&] {
        HeapWindow window;
        opened = window.open(lane);
    }).join();
    EXPECT_FALSE(opened);
}

TEST(HeapWindow, ThreadsThatHoldLanesOfTheirOwnPlaceTheirStatesAlikeEveryRound) {
    // Where each new state's first table lies, relative to the lowest slot of its thread's lane
    // (none: the system placed it, outside every window).
    constexpr std::uintptr_t k_windows_begin = std::uintptr_t{1} << 45;
    constexpr std::uintptr_t k_windows_end = std::uintptr_t{1} << 46;
    struct Placed {
        std::vector<std::uintptr_t> tables;
        bool opened = true;
        std::uintptr_t lane_begin = 0;
    };
    const auto open_states = [](std::optional<int> number, Placed& placed) {
        std::optional<luau::HeapLane> lane;
        if (number) {
            auto taken = luau::HeapLane::take(*number);
            if (!taken) {
                placed.opened = false;
                return;
            }
            lane.emplace(std::move(*taken));
            HeapWindow probe;
            if (probe.open(*lane)) placed.lane_begin = probe.begin();
        }
        std::vector<std::unique_ptr<luau::State>> states;
        for (int i = 0; i < 6; ++i) {
            auto state = luau::State::create({.heap_lane = lane ? &*lane : nullptr});
            if (!state) {
                placed.opened = false;
                return;
            }
            placed.tables.push_back(first_table(**state));
            // Every other state closes at once: its slot is the lowest free one again.
            if (i % 2 == 0) states.push_back(std::move(*state));
        }
    };
    const luau::HeapLane main = take_lane(0);
    std::vector<std::vector<std::uintptr_t>> first_round;
    for (int round = 0; round < 3; ++round) {
        // Lanes 1 and 2 and a thread that holds none, all at once, while lane 0 holds a state.
        auto held = luau::State::create({.heap_lane = &main});
        ASSERT_TRUE(held.has_value());
        const std::uintptr_t held_table = first_table(**held);
        Placed placed[3];
        std::vector<std::thread> threads;
        threads.emplace_back(open_states, 1, std::ref(placed[0]));
        threads.emplace_back(open_states, 2, std::ref(placed[1]));
        threads.emplace_back(open_states, std::nullopt, std::ref(placed[2]));
        for (std::thread& thread : threads) thread.join();
        std::vector<std::vector<std::uintptr_t>> offsets;
        for (int lane = 0; lane < 2; ++lane) {
            ASSERT_TRUE(placed[lane].opened);
            ASSERT_NE(placed[lane].lane_begin, 0u);
            std::vector<std::uintptr_t> of_lane;
            for (std::uintptr_t table : placed[lane].tables) {
                ASSERT_GE(table, placed[lane].lane_begin);
                ASSERT_LT(table, placed[lane].lane_begin + (std::uintptr_t{128} << 36));
                of_lane.push_back(table - placed[lane].lane_begin);
            }
            offsets.push_back(std::move(of_lane));
        }
        ASSERT_TRUE(placed[2].opened);
        for (std::uintptr_t table : placed[2].tables) {
            EXPECT_TRUE(table < k_windows_begin || table >= k_windows_end) << std::hex << table;
        }
        // Lane 0's next state still takes the slot after the held one.
        auto next = luau::State::create({.heap_lane = &main});
        ASSERT_TRUE(next.has_value());
        const std::uintptr_t table = first_table(**next);
        constexpr std::uintptr_t k_slot = std::uintptr_t{1} << 36;
        const std::uintptr_t held_window = held_table & ~(k_slot - 1);
        EXPECT_GE(table, held_window + k_slot);
        EXPECT_LT(table, held_window + 2 * k_slot);
        if (round == 0) first_round = offsets;
        EXPECT_EQ(offsets, first_round);
    }
}

// A fresh state's first code takes pages made and touched when the state opened: a MiB of small
// objects faults in no new pages of the thread, where each page of 64 KiB would fault 16 times.
TEST(PageHeap, AFreshStatesFirstMiBOfSmallObjectsFaultsNoNewPages) {
    const luau::HeapLane lane = take_lane(0);
    auto state = luau::State::create({.heap_lane = &lane});
    ASSERT_TRUE(state.has_value());
    auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    };
    auto list = (*state)->load("local head = nil for i = 1, 12000 do head = {head} end", "list");
    ASSERT_TRUE(list) << list.error().message;
    const long before = faults();
    auto result = (*state)->call(*list);
    const long made = faults() - before;
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_LT(made, 48) << "minor faults";
}

}  // namespace
