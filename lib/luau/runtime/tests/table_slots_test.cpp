// A table's slots as a walk meets them: every slot of its array and hash parts, empty or not.

#include "lib/luau/runtime/table_slots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"

namespace {

TEST(TableSlots, CountEmptySlotsAsAWalkMeetsThem) {
    struct Case {
        const char* source;
        std::uint64_t least_array, most_array, least_hash, most_hash;
    };
    const Case cases[] = {
        {"return {}", 0, 1, 1, 1},
        {"return {1, 2, 3}", 4, 4, 1, 1},
        {"return {a = 1, b = 2, c = 3}", 0, 1, 4, 4},
        // Every slot nil: a walk finds nothing but still steps over them all.
        {"return table.create(2 ^ 20)", 1 << 20, (1 << 20) + 1, 1, 1},
        {"local t = {} for i = 1, 2 ^ 17 do t['k' .. i] = true end "
         "for i = 1, 2 ^ 17 do t['k' .. i] = nil end return t",
         0, 1, 1 << 17, 1 << 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto state = luau::State::create({});
        ASSERT_TRUE(state.has_value());
        lua_State* lua = luau::raw_state(**state);
        auto loaded = (*state)->run(c.source, "t");
        ASSERT_TRUE(loaded && loaded->size() == 1) << (loaded ? "" : loaded.error().message);
        luau::push_ref(lua, std::get<luau::Ref>((*loaded)[0]));
        std::optional<luau::TableSlots> slots = luau::table_slots(lua, -1);
        lua_pop(lua, 1);
        ASSERT_TRUE(slots.has_value());
        EXPECT_GE(slots->array, c.least_array);
        EXPECT_LE(slots->array, c.most_array);
        EXPECT_GE(slots->hash, c.least_hash);
        EXPECT_LE(slots->hash, c.most_hash);
    }
}

}  // namespace
