// The jobs block: hiring with caps and teams (all or nothing), quitting, the holders of a job
// and salaries paid through the currency block on pay ticks.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/jobs/jobs_settings.h"
#include "morva/morva-blocks/blocks/jobs/live/job_ops.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::int_result;

std::string job_blocks(const std::string& settings = "") {
    std::string text =
        "[blocks.teams]\nversion = \"1\"\n[blocks.teams.settings]\nteams = [\"red\", \"blue\"]\n"
        "[blocks.currency]\nversion = \"1\"\n[blocks.jobs]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.jobs.settings]\n" + settings + "\n";
    return text;
}

// The hand-written reader the settings table replaced, kept to check that both read alike. Its
// fallbacks for a missing value (no jobs, a pay interval of 0) were never reached, since a
// block's resolved settings hold every value; here a missing value reads as declared.
JobsSettings former_jobs_settings(std::span<const Value> values) {
    if (values.size() < jobs_settings_table().size()) {
        std::vector<Value> filled(values.begin(), values.end());
        const auto fields = jobs_settings_table().fields();
        for (std::size_t i = filled.size(); i < fields.size(); ++i)
            filled.push_back(fields[i].default_value);
        return former_jobs_settings(filled);
    }
    auto ints = [&](std::size_t at) {
        std::vector<std::int64_t> out;
        const Value* list = item_at(values, at);
        if (list && list->as_list()) {
            for (const Value& v : *list->as_list()) out.push_back(int_of(&v));
        }
        return out;
    };
    return {list_texts(item_at(values, 0)), list_texts(item_at(values, 1)), ints(2), ints(3),
            std::max<std::int64_t>(int_of(item_at(values, 4)), 0)};
}

// The table gives the declared defaults for a job list that is no list and a pay interval
// that is no integer, where the former reader read no jobs and a pay interval of 0 (never
// paying), and holds the interval to its declared range.
TEST(JobsSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDefaultsAndRange) {
    testing::expect_readers_agree(jobs_settings_table(), former_jobs_settings,
                                  {"jobs", "pay_seconds"});
}

const std::string mine_and_guard =
    "jobs = [\"miner\", \"guard\", \"spy\"]\nteams = [\"\", \"red\", \"green\"]\nmax = [2]\n"
    "salary = [10]\npay_seconds = 5";

struct Jobs {
    explicit Jobs(const std::string& settings = "") : w(job_blocks(settings)) {}
    EconomyWorld w;

    bool take(ScriptId p, const char* job) {
        return bool_result(w.call("jobs", "take", {Value::entity(p), Value::string(job)}));
    }
    std::string of(ScriptId p) {
        auto answer = w.call("jobs", "of", {Value::entity(p)});
        return answer && *answer && (*answer)->as_str() ? *(*answer)->as_str() : "?";
    }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const BlockEvent& e : w.events("jobs")) {
            std::string text = world::testing::event_name(w.world, e);
            for (std::size_t i = 1; i < e.payload.size(); ++i) {
                if (const auto* s = e.payload[i].as_str()) text += " " + *s;
                if (const auto* n = e.payload[i].as_int()) text += " " + std::to_string(*n);
            }
            out.push_back(text);
        }
        w.world.events.clear();
        return out;
    }
};

using Names = std::vector<std::string>;

TEST(Jobs, DefaultCitizen) {
    Jobs j;
    const ScriptId ann = j.w.join();
    j.events();
    EXPECT_EQ(j.of(ann), "");
    auto all = j.w.call("jobs", "players", {Value::string("")});
    EXPECT_EQ(**all, Value::list({Value::entity(ann)}));
    EXPECT_TRUE(j.take(ann, "citizen"));
    EXPECT_EQ(j.events(), (Names{"Hired citizen"}));
    EXPECT_TRUE(j.take(ann, "citizen"));
    EXPECT_EQ(j.events(), Names{});
    EXPECT_FALSE(j.take(ann, "baker"));
    EXPECT_FALSE(
        bool_result(j.w.call("jobs", "take", {testing::no_entity(), Value::string("citizen")})));
    EXPECT_FALSE(bool_result(j.w.call("jobs", "quit", {Value::entity(9999)})));
    EXPECT_EQ(j.of(9999), "");
    EXPECT_TRUE(bool_result(j.w.call("jobs", "quit", {Value::entity(ann)})));
    EXPECT_EQ(j.events(), (Names{"Quit citizen"}));
    EXPECT_FALSE(bool_result(j.w.call("jobs", "quit", {Value::entity(ann)})));
}

TEST(Jobs, CapsTeamsAndSwitching) {
    Jobs j(mine_and_guard);
    const ScriptId a = j.w.join({0, 0.91f, 0}, "a");
    const ScriptId b = j.w.join({2, 0.91f, 0}, "b");
    const ScriptId c = j.w.join({4, 0.91f, 0}, "c");
    j.events();
    EXPECT_TRUE(j.take(a, "miner"));
    EXPECT_TRUE(j.take(b, "miner"));
    EXPECT_FALSE(j.take(c, "miner"));
    EXPECT_EQ(**j.w.call("jobs", "players", {Value::string("miner")}),
              Value::list({Value::entity(a), Value::entity(b)}));
    j.events();
    // Switching: Quit of the old job, then Hired, and the team move.
    EXPECT_TRUE(j.take(a, "guard"));
    EXPECT_EQ(j.events(), (Names{"Quit miner", "Hired guard"}));
    EXPECT_EQ(**j.w.call("teams", "of", {Value::entity(a)}), Value::string("red"));
    EXPECT_TRUE(j.take(c, "miner"));
    // A team the teams block refuses: the job stays as it was and nothing fires.
    j.events();
    EXPECT_FALSE(j.take(b, "spy"));
    EXPECT_EQ(j.of(b), "miner");
    EXPECT_EQ(j.events(), Names{});
}

TEST(Jobs, SalariesOnPayTicks) {
    Jobs j(mine_and_guard);
    const ScriptId a = j.w.join({0, 0.91f, 0}, "a");
    const ScriptId b = j.w.join({2, 0.91f, 0}, "b");
    ASSERT_TRUE(j.take(a, "miner"));
    ASSERT_TRUE(j.take(b, "guard"));
    j.events();
    // 5 seconds at 30 ticks a second: pay on tick 150 and 300 only.
    std::vector<std::uint32_t> paid_ticks;
    const world::EventHandle paid = j.w.event("jobs", "Paid");
    while (j.w.world.tick < 310) {
        for (const BlockEvent& e : j.w.step()) {
            if (!paid.matches(e)) continue;
            EXPECT_EQ(e.payload.at(0), Value::entity(a));
            EXPECT_EQ(e.payload.at(1), Value::string("miner"));
            EXPECT_EQ(e.payload.at(2), Value::integer(10));
            paid_ticks.push_back(j.w.world.tick);
        }
    }
    EXPECT_EQ(paid_ticks.size(), 2u);
    if (paid_ticks.size() == 2) {
        EXPECT_EQ(paid_ticks[1] - paid_ticks[0], 150u);
    }
    EXPECT_EQ(int_result(j.w.call("currency", "balance", {Value::entity(a)})), 20);
    EXPECT_EQ(int_result(j.w.call("currency", "balance", {Value::entity(b)})), 0);
}

}  // namespace
}  // namespace morva::blocks
