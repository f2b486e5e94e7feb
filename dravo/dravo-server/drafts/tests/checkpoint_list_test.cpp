/*
 * Checks the rules of the in-memory checkpoint list without a room or a platform: each test pushes
 * small made-up checkpoints and compares the reported ids with what stays listed. Local entries go
 * to a session list bounded by bytes, versions to a separate platform list. An id is reported once
 * neither list holds it any more.
 */
#include "dravo/dravo-server/drafts/checkpoint_list.h"

#include <gtest/gtest.h>

namespace dravo::server {
namespace {

constexpr std::uint64_t mib = 1'048'576;

Checkpoint local(std::string id, std::uint64_t size) {
    return Checkpoint{std::move(id), "l", CheckpointKind::Run, 0, 0, size};
}
Checkpoint version(std::string id) {
    return Checkpoint{std::move(id), "v", CheckpointKind::Version, 1, 0, 0};
}

std::vector<std::string> ids(const std::vector<Checkpoint>& entries) {
    std::vector<std::string> out;
    for (const Checkpoint& entry : entries) out.push_back(entry.id);
    return out;
}

using Ids = std::vector<std::string>;

// Each case pushes its checkpoints in order; the ids each push reports and the lists after.
TEST(CheckpointList, EvictionTable) {
    // The n-th entry of reported belongs to the n-th push, so a table row needs as many id lists
    // as pushes, empty ones included.
    struct Case {
        const char* name;
        std::vector<Checkpoint> pushes;
        std::vector<Ids> reported;
        Ids session;
        Ids platform;
    };
    // The sizes sit around the byte limit: two entries of 20 MiB are too much together, while 20
    // MiB plus one byte fits. In the third case the last push makes 40 MiB and one byte, the old
    // "a" goes, and the newer "a" keeps the id from being reported.
    const Case cases[] = {
        {"three of 20 MiB: one remains after each push",
         {local("a", 20 * mib), local("b", 20 * mib), local("c", 20 * mib)},
         {{}, {"a"}, {"b"}},
         {"c"},
         {}},
        {"one of 40 MiB stays", {local("a", 40 * mib)}, {{}}, {"a"}, {}},
        {"a newer entry with the evicted id keeps it",
         {local("a", 20 * mib), local("b", 1), local("a", 20 * mib)},
         {{}, {}, {}},
         {"b", "a"},
         {}},
        {"a version with the evicted id keeps it",
         {version("a"), local("a", 20 * mib), local("b", 20 * mib)},
         {{}, {}, {}},
         {"b"},
         {"a"}},
        {"the same state twice in a row is added once",
         {local("a", 1), local("a", 1), local("b", 1), local("a", 1)},
         {{}, {}, {}, {}},
         {"a", "b", "a"},
         {}},
    };
    for (const Case& c : cases) {
        CheckpointList list;
        std::vector<Ids> reported;
        for (const Checkpoint& push : c.pushes)
            reported.push_back(add_to_checkpoint_list(list, push));
        EXPECT_EQ(reported, c.reported) << c.name;
        EXPECT_EQ(ids(list.session), c.session) << c.name;
        EXPECT_EQ(ids(list.platform), c.platform) << c.name;
    }
}

TEST(CheckpointList, VersionsAreNeverBoundedAndListLast) {
    CheckpointList list;
    for (int i = 0; i < 20; ++i) add_to_checkpoint_list(list, local(std::to_string(i), mib));
    EXPECT_EQ(add_to_checkpoint_list(list, version("v1")), Ids{});
    EXPECT_EQ(add_to_checkpoint_list(list, version("v2")), Ids{});
    EXPECT_EQ(list.session.size(), 20u);

    CheckpointList abc;
    for (const char* id : {"A", "B", "C"}) add_to_checkpoint_list(abc, local(id, 1));
    add_to_checkpoint_list(abc, version("V1"));
    add_to_checkpoint_list(abc, version("V2"));
    // Session entries come out reversed, but versions keep the order in which they were added.
    EXPECT_EQ(ids(checkpoints_newest_first(abc)), (Ids{"C", "B", "A", "V1", "V2"}));
}

TEST(CheckpointList, RevertToAVersionKeepsItsId) {
    CheckpointList list;
    add_to_checkpoint_list(list, version("t"));
    // Now both lists hold "t", and the 20 MiB pushed next leave no room for this local copy.
    add_to_checkpoint_list(list, local("t", 20 * mib));
    // The present state evicts the local copy of the target; the target is never reported.
    auto reverted = add_revert_checkpoint(list, "t", local("now", 20 * mib));
    ASSERT_TRUE(reverted);
    EXPECT_EQ(*reverted, Ids{});
    EXPECT_EQ(ids(list.session), Ids{"now"});
    EXPECT_EQ(list.session.back().kind, CheckpointKind::Revert);
    // A target nobody holds changes nothing.
    EXPECT_FALSE(add_revert_checkpoint(list, "gone", local("x", 1)));
    EXPECT_EQ(ids(list.session), Ids{"now"});
}

TEST(CheckpointList, RunLabelEdges) {
    EXPECT_EQ(checkpoint_label(CheckpointKind::Run, 0, "   "), "Before \u201c\u201d");
    const std::string hundred = std::string(50, 'a') + std::string(50, 'b');
    // Trimming comes before the cut to 60 characters; the other way round, the three leading
    // blanks would use up places and leave seven b's instead of ten.
    EXPECT_EQ(checkpoint_label(CheckpointKind::Run, 0, "\n\t " + hundred + " \r\n"),
              "Before \u201c" + std::string(50, 'a') + std::string(10, 'b') + "\u201d");
}

}  // namespace
}  // namespace dravo::server
