// The tagger block on real physics: fresh presses, the cooldown in ticks, the teams that may
// tag and be tagged, reach, and a wall that takes the ray first.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/tagger/reads/tagger_context.h"
#include "morva/morva-blocks/blocks/tagger/tagger_records.h"
#include "morva/morva-blocks/blocks/tagger/tagger_settings.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;

std::string tagger_blocks(const std::string& settings = "") {
    std::string text =
        "[blocks.teams]\nversion = \"1\"\n[blocks.teams.settings]\nteams = [\"seekers\", "
        "\"hiders\"]\n"
        "[blocks.tagger]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.tagger.settings]\n" + settings + "\n";
    return text;
}

struct TagWorld : MechanismWorld {
    explicit TagWorld(const std::string& settings = "") : MechanismWorld(tagger_blocks(settings)) {
        ground();
        seeker = join(0, 0);
        hider = join(0, -40);
        step();
        EXPECT_TRUE(set_team(world, seeker, "seekers"));
        EXPECT_TRUE(set_team(world, hider, "hiders"));
    }
    ScriptId seeker = 0, hider = 0;
    Vec3 chest(ScriptId id) {
        const auto t = world::transform_of(world, id);
        return t ? t->position : Vec3{};
    }
    // Aims `who` at `target` and holds (or releases) the primary button for the next tick.
    void hold(ScriptId who, ScriptId target, bool down) {
        testing::ControlInput in = looking_at(who, chest(target));
        in.primary = down ? 1 : 0;
        input(who, in);
        step();
    }
    std::size_t tags() {
        std::size_t n = 0;
        const TaggerContext* c = tagger_context(world);
        for (const BlockEvent& e : events) n += c && c->tag.matches(e);
        return n;
    }
};

TEST(Tagger, FreshPressesAndTheCooldown) {
    TagWorld w;
    w.hold(w.seeker, w.hider, true);
    ASSERT_EQ(w.tags(), 1u);
    const BlockEvent* tag = nullptr;
    for (const BlockEvent& e : w.events) {
        if (tagger_context(w.world)->tag.matches(e)) tag = &e;
    }
    ASSERT_TRUE(tag);
    EXPECT_EQ(read_record<TagRecord>(tag->payload), (TagRecord{w.seeker, w.hider}));
    for (int i = 0; i < 40; ++i) w.hold(w.seeker, w.hider, true);  // held: once only
    EXPECT_EQ(w.tags(), 1u);

    // Cooldown 0.5 s is 10 ticks at 20 Hz; a press inside it is spent.
    TagWorld c;
    c.hold(c.seeker, c.hider, true);
    for (int i = 0; i < 4; ++i) c.hold(c.seeker, c.hider, false);
    c.hold(c.seeker, c.hider, true);  // tick 6 after the tag
    for (int i = 0; i < 8; ++i) c.hold(c.seeker, c.hider, true);
    EXPECT_EQ(c.tags(), 1u);
    c.hold(c.seeker, c.hider, false);
    c.hold(c.seeker, c.hider, true);
    EXPECT_EQ(c.tags(), 2u);
}

TEST(Tagger, TeamsReachAndWalls) {
    struct Case {
        const char* name;
        std::string settings;
        bool swap_roles;
        float hider_z;
        bool wall;
        std::size_t want;
    };
    const Case cases[] = {
        {"a hider's press never tags", "", true, -40, false, 0},
        {"any team may tag", "from_team = \"\"\nto_team = \"\"", true, -40, false, 1},
        {"within reach", "", false, -49.0f, false, 1},
        {"beyond reach", "", false, -50.5f - 0.35f, false, 0},
        {"behind a wall", "", false, -40, true, 0},
        {"no cooldown", "cooldown = 0", false, -40, false, 1},
    };
    for (const Case& c : cases) {
        TagWorld w(c.settings);
        world::teleport_player(w.world, w.hider, {0, 0.91f, c.hider_z});
        if (c.wall) w.part({0, 1, -20}, {6, 4, 0.5f});
        w.step();
        if (c.swap_roles) {
            w.hold(w.hider, w.seeker, true);
        } else {
            w.hold(w.seeker, w.hider, true);
        }
        EXPECT_EQ(w.tags(), c.want) << c.name;
    }
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
TaggerSettings former_tagger_settings(std::span<const Value> settings) {
    auto text_setting = [&](std::size_t at) {
        const Value* v = item_at(settings, at);
        return v && v->as_str() ? *v->as_str() : std::string();
    };
    TaggerSettings s;
    s.range = number_of(item_at(settings, 0)).value_or(50);
    s.cooldown = number_of(item_at(settings, 1)).value_or(0.5);
    s.from_team = text_setting(2);
    s.to_team = text_setting(3);
    return s;
}

// The table holds the numbers to their declared ranges and gives the declared teams for a
// missing text, where the former reader took any number (an integer too) and the empty text.
TEST(Tagger, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // "" names the cases of whole lists: with every value missing they differ too.
    testing::expect_readers_agree(tagger_settings_table(), former_tagger_settings,
                                  {"range", "cooldown", "from_team", "to_team", ""});
}

}  // namespace
}  // namespace morva::blocks
