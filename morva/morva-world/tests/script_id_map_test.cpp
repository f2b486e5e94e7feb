// The id map against a plain ordered map: the same answers and the same walk after every step,
// for id patterns that fill the hash index in different ways.

#include "morva/morva-world/script_id_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace morva::world {
namespace {

using Plain = std::map<ScriptId, ecs::Entity>;

ecs::Entity entity_for(ScriptId id) { return ecs::Entity{id * 7 + 1, id % 3}; }

// Every answer of the map matches the plain map, its walk included.
void expect_same(const ScriptIdMap& map, const Plain& plain, const std::vector<ScriptId>& probes) {
    ASSERT_EQ(map.size(), plain.size());
    ASSERT_EQ(map.empty(), plain.empty());
    ASSERT_TRUE(std::equal(map.begin(), map.end(), plain.begin(), plain.end()));
    for (ScriptId id : probes) {
        const auto want = plain.find(id);
        const ecs::Entity* got = map.entity_of(id);
        ASSERT_EQ(got != nullptr, want != plain.end()) << "id " << id;
        ASSERT_EQ(map.contains(id), want != plain.end()) << "id " << id;
        const auto found = map.find(id);
        ASSERT_EQ(found == map.end(), want == plain.end()) << "id " << id;
        if (got) {
            EXPECT_EQ(*got, want->second);
            EXPECT_EQ(found->first, id);
            EXPECT_EQ(found->second, want->second);
        }
    }
}

struct Pattern {
    std::string name;
    std::vector<ScriptId> ids;
};

std::vector<Pattern> patterns() {
    std::vector<Pattern> out;
    Pattern sequential{"sequential", {}};
    for (ScriptId id = 1; id <= 300; ++id) sequential.ids.push_back(id);
    out.push_back(sequential);
    // Ids far apart with the same low bits, and ids at both ends of the number range.
    Pattern strided{"strided", {}};
    for (ScriptId i = 0; i < 200; ++i) strided.ids.push_back(i * 65536u + 3);
    out.push_back(strided);
    Pattern edges{"mirror and edges", {0, 1, 4294967295u, 2147483648u, 2147483649u}};
    for (ScriptId i = 0; i < 100; ++i) edges.ids.push_back(2147483650u + i);
    out.push_back(edges);
    return out;
}

TEST(ScriptIdMap, MatchesAnOrderedMapThroughAddsAndRemovals) {
    for (const Pattern& p : patterns()) {
        SCOPED_TRACE(p.name);
        ScriptIdMap map;
        Plain plain;
        std::vector<ScriptId> probes = p.ids;
        probes.push_back(12345);
        for (ScriptId id : p.ids) {
            const auto [entry, added] = map.emplace(id, entity_for(id));
            EXPECT_TRUE(added);
            EXPECT_EQ(entry->first, id);
            plain.emplace(id, entity_for(id));
        }
        expect_same(map, plain, probes);
        // A repeated id keeps its first entity.
        const auto [entry, added] = map.emplace(p.ids[0], ecs::Entity{999, 9});
        EXPECT_FALSE(added);
        EXPECT_EQ(entry->second, entity_for(p.ids[0]));
        // Every third id by key, then every other remaining one through its entry, checking
        // after each removal: a removal in the middle of a probe run must not hide the rest.
        for (std::size_t i = 0; i < p.ids.size(); i += 3) {
            EXPECT_EQ(map.erase(p.ids[i]), 1u);
            plain.erase(p.ids[i]);
            expect_same(map, plain, probes);
        }
        EXPECT_EQ(map.erase(p.ids[0]), 0u);
        for (std::size_t i = 1; i < p.ids.size(); i += 2) {
            const auto found = map.find(p.ids[i]);
            if (found == map.end()) continue;
            const auto next = map.erase(found);
            const auto plain_next = plain.erase(plain.find(p.ids[i]));
            EXPECT_EQ(next == map.end(), plain_next == plain.end());
            if (next != map.end()) {
                EXPECT_EQ(next->first, plain_next->first);
            }
        }
        expect_same(map, plain, probes);
        // Ids come back after removal.
        for (ScriptId id : p.ids) {
            map.emplace(id, entity_for(id));
            plain.emplace(id, entity_for(id));
        }
        expect_same(map, plain, probes);
    }
}

TEST(ScriptIdMap, CopiesMovesAndClears) {
    ScriptIdMap map;
    Plain plain;
    std::vector<ScriptId> probes;
    for (ScriptId id = 5; id < 80; id += 2) {
        map.emplace(id, entity_for(id));
        plain.emplace(id, entity_for(id));
        probes.push_back(id);
        probes.push_back(id + 1);
    }
    ScriptIdMap copy = map;
    EXPECT_TRUE(copy == map);
    copy.erase(5);
    EXPECT_FALSE(copy == map);
    expect_same(map, plain, probes);  // the copy's removal leaves the original alone

    ScriptIdMap moved = std::move(map);
    expect_same(moved, plain, probes);
    ScriptIdMap assigned;
    assigned.emplace(1, entity_for(1));
    assigned = moved;
    expect_same(assigned, plain, probes);
    assigned = std::move(moved);
    expect_same(assigned, plain, probes);

    EXPECT_EQ(assigned.at(7), entity_for(7));
    EXPECT_THROW((void)assigned.at(8), std::out_of_range);
    assigned.clear();
    expect_same(assigned, {}, probes);
    assigned.emplace(9, entity_for(9));
    expect_same(assigned, {{9, entity_for(9)}}, probes);
}

}  // namespace
}  // namespace morva::world
