// The host bot over scripted ticks at 10 ticks a second with a fixed seed: the quiet start,
// the gap between lines, ranks, lifetimes, busy chat, mentions, spacing of mentions and
// invites, the decks across reshuffles, and forgetting players.
#include <gtest/gtest.h>

#include <algorithm>

#include "morva/morva-zib/host.h"

namespace morva::zib {
namespace {

constexpr std::uint32_t hz = 10;
constexpr std::uint32_t s = hz;  // one second in ticks

struct Said {
    std::uint32_t tick;
    std::string line;
};

// Every line the bot says from tick `from` up to `to`, asking once per tick.
std::vector<Said> run(HostBot& bot, std::uint32_t from, std::uint32_t to) {
    std::vector<Said> out;
    for (std::uint32_t t = from; t < to; ++t) {
        if (auto line = next_line(bot, t, hz)) out.push_back({t, *line});
    }
    return out;
}

// A plain substring search, so a test name must not occur in the phrases themselves: `eve`, for
// one, would also match "everyone".
bool mentions_name(const std::string& line, const std::string& name) {
    return line.find(name) != std::string::npos;
}

bool pool_waits(const HostBot& bot, Pool pool) {
    return std::any_of(bot.pending.begin(), bot.pending.end(),
                       [&](const PendingLine& l) { return l.pool == pool; });
}

TEST(HostBot, SplitMix64IsThePublishedStream) {
    // The second expected value depends on the state having been carried over from the first call.
    std::uint64_t state = 0;
    EXPECT_EQ(split_mix64(state), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(split_mix64(state), 0x6E789E6AA1B965F4ull);
}

TEST(HostBot, NewBotHasADeckForEveryPoolAndADisplayName) {
    const HostBot bot = host_bot_new(9);
    EXPECT_EQ(bot.rng, 9u);
    ASSERT_EQ(bot.decks.size(), pool_count);
    // These numbers mirror the phrase tables, so adding a phrase to one of these pools means
    // changing its number here.
    EXPECT_EQ(bot.decks.at(Pool::Mentioned).size, 7u);
    EXPECT_EQ(bot.decks.at(Pool::Welcome).size, 8u);
    EXPECT_EQ(bot.decks.at(Pool::Invite).size, 6u);
    EXPECT_FALSE(bot.started);
    EXPECT_EQ(bot_display_name(), "[BOT] Zib");
}

TEST(HostBot, WelcomesFiveThreeSaidTwoDropped) {
    HostBot bot = host_bot_new(1);
    // Never activated: silent whatever waits.
    observe(bot, bot_event::Joined{"early"}, 0, hz);
    EXPECT_TRUE(run(bot, 0, 10 * s).empty());
    // A fresh bot is needed because `early` is still waiting in the old one: that welcome is due
    // at tick 20 and lives until tick 620.
    bot = host_bot_new(1);
    const std::vector<std::string> names = {"ann", "bob", "cid", "dee", "eve"};
    activate(bot, names, 100, hz);
    const auto said = run(bot, 100, 100 + 300 * s);
    // All five welcomes are due 2 s after activation. The quiet start holds the first back to 5 s,
    // and the 20 s gap puts the next at 25 s and 45 s. A fourth could come at 65 s, but the 60 s
    // lifetime ended at 62 s.
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0].tick, 100 + 5 * s);
    EXPECT_EQ(said[1].tick, 100 + 25 * s);
    EXPECT_EQ(said[2].tick, 100 + 45 * s);
    for (std::size_t i = 0; i < said.size(); ++i) {
        // Pool and due tick are equal for all the names, so the order in which they were passed to
        // `activate` decides.
        EXPECT_TRUE(mentions_name(said[i].line, names[i])) << said[i].line;
    }
    EXPECT_TRUE(bot.pending.empty());
}

TEST(HostBot, LowerRankFirstAndLateOccasionsDropped) {
    HostBot bot = host_bot_new(2);
    activate(bot, {}, 0, hz);
    observe(bot, bot_event::Joined{"ann"}, 10 * s, hz);  // due at 12 s
    observe(bot, bot_event::Won{"bob"}, 12 * s, hz);
    const auto said = run(bot, 12 * s, 60 * s);
    // At 12 s both lines are due and the welcome outranks the win. The gap then blocks the bot
    // until 32 s, while the win is sayable only until 20 s.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(mentions_name(said[0].line, "ann"));
    EXPECT_TRUE(bot.pending.empty());
    // Two wins in quick succession leave only the newer one.
    observe(bot, bot_event::Won{"cid"}, 60 * s, hz);
    observe(bot, bot_event::Won{"dee"}, 61 * s, hz);
    ASSERT_EQ(bot.pending.size(), 1u);
    EXPECT_EQ(bot.pending[0].name, "dee");
}

TEST(HostBot, Lifetimes) {
    struct Case {
        Pool pool;
        std::uint32_t lifetime;
    };
    const Case cases[] = {{Pool::Mentioned, 10}, {Pool::Welcome, 60}, {Pool::Win, 8},
                          {Pool::Finish, 8},     {Pool::Checkpoint, 8}, {Pool::Respawn, 8},
                          {Pool::Invite, 30}};
    for (const Case& c : cases) {
        // The last tick on which a line may be said and the first on which it is too late, so for
        // a mention 100 and 101 ticks after it is due.
        for (const std::uint32_t late : {c.lifetime * s, c.lifetime * s + 1}) {
            // A new bot for each case keeps the general gap and the pool's spacing from silencing
            // the line, leaving its age as the one thing tested.
            HostBot bot = host_bot_new(3);
            activate(bot, {}, 0, hz);
            const std::uint32_t due = 10 * s;
            // Put in by hand because checkpoints, respawns and invites depend on a chance when
            // they go through `observe`.
            bot.pending.push_back({"ann", due, c.pool});
            const auto line = next_line(bot, due + late, hz);
            EXPECT_EQ(line.has_value(), late == c.lifetime * s)
                << static_cast<int>(c.pool) << " after " << late;
        }
    }
}

TEST(HostBot, BusyChatKeepsItQuiet) {
    HostBot bot = host_bot_new(4);
    activate(bot, {}, 0, hz);
    // Four lines are exactly the number at which `next_line` counts the chat as busy.
    for (std::uint32_t t : {10 * s, 12 * s, 14 * s, 16 * s}) {
        observe(bot, bot_event::Chat{"ann", "hello"}, t, hz);
    }
    // The bot's own lines and lines without a speaker are no player chat.
    observe(bot, bot_event::Chat{"[BOT] Zib", "hi"}, 16 * s, hz);
    observe(bot, bot_event::Chat{"", "ann waves"}, 16 * s, hz);
    EXPECT_EQ(bot.recent_chat.size(), 4u);
    // This invite stays sayable until 50 s, so up to then chat is what holds it back, not its age.
    bot.pending.push_back({"", 20 * s, Pool::Invite});
    EXPECT_EQ(next_line(bot, 20 * s, hz), std::nullopt);
    // One tick short of 30 s, the line from 10 s is 299 ticks old and still counts, so four
    // remain.
    EXPECT_EQ(next_line(bot, 40 * s - 1, hz), std::nullopt);
    // The oldest chat line is 30 s old: three remain and the invite is said.
    EXPECT_TRUE(next_line(bot, 40 * s, hz));
}

TEST(HostBot, Mentions) {
    struct Case {
        const char* text;
        bool mentioned;
    };
    // The cases cover letter case, punctuation as a word border, and letters or digits that make a
    // longer word. "Zib's here" counts because the apostrophe ends the word before the `s`.
    const Case cases[] = {
        {"zib", true},           {"hey ZIB!", true},     {"(zIb)", true},
        {"Zib's here", true},    {"is it you,zib?", true}, {"zibby", false},
        {"zib2", false},         {"xzib", false},        {"z i b", false},
        {"\xC3\xA9zib", false},  // é joins the word
        {"zib\xE2\x80\x94ok", true},  // an em dash splits it
        {"", false},
    };
    for (const Case& c : cases) {
        HostBot bot = host_bot_new(5);
        activate(bot, {}, 0, hz);
        observe(bot, bot_event::Chat{"ann", c.text}, 10 * s, hz);
        // Looks at the waiting lines instead of calling `next_line`, so the result doesn't depend
        // on timing or the phrase drawn.
        EXPECT_EQ(pool_waits(bot, Pool::Mentioned), c.mentioned) << c.text;
        if (c.mentioned) {
            EXPECT_EQ(bot.pending.back().name, "");
            EXPECT_EQ(bot.pending.back().due, 10 * s);
        }
    }
}

TEST(HostBot, MentionsOnceAMinuteInvitesOnceInThreeMinutes) {
    HostBot bot = host_bot_new(6);
    activate(bot, {}, 0, hz);
    observe(bot, bot_event::Chat{"ann", "zib"}, 10 * s, hz);
    ASSERT_TRUE(next_line(bot, 10 * s, hz));
    // 30 s later the general gap has passed but the minute has not.
    observe(bot, bot_event::Chat{"ann", "zib?"}, 40 * s, hz);
    EXPECT_EQ(next_line(bot, 40 * s, hz), std::nullopt);
    // This mention replaces the one waiting since 40 s. It is said exactly 60 s after the line at
    // 10 s, which shows that the spacing check accepts equality.
    observe(bot, bot_event::Chat{"ann", "zib!"}, 70 * s, hz);
    EXPECT_TRUE(next_line(bot, 70 * s, hz));

    // 30 s after the last mention the general gap is over, and no invite has been said yet, so no
    // spacing applies.
    bot.pending.push_back({"", 100 * s, Pool::Invite});
    ASSERT_TRUE(next_line(bot, 100 * s, hz));
    bot.pending.push_back({"", 200 * s, Pool::Invite});
    EXPECT_EQ(next_line(bot, 200 * s, hz), std::nullopt);
    // The invite from 200 s has outlived its 30 s by now, so a new one is needed. 280 s is exactly
    // 180 s after the invite said at 100 s.
    bot.pending.push_back({"", 280 * s, Pool::Invite});
    EXPECT_TRUE(next_line(bot, 280 * s, hz));
}

TEST(HostBot, ChanceOccasionsFollowTheStream) {
    // Each chance draws one output; the outcome matches the draw's remainder.
    const std::uint64_t seed = 11;
    for (int round = 0; round < 20; ++round) {
        HostBot bot = host_bot_new(seed + round);
        activate(bot, {}, 0, hz);
        // Starts equal to `bot.rng` and is advanced once for each expected chance. `next_line`
        // must not be called in this test, since shuffling a deck would draw from the bot's stream
        // as well.
        std::uint64_t mirror = seed + round;
        observe(bot, bot_event::CheckpointReached{"ann"}, 10, hz);
        EXPECT_EQ(pool_waits(bot, Pool::Checkpoint), split_mix64(mirror) % 3 == 0);
        observe(bot, bot_event::Respawned{"ann"}, 10, hz);
        EXPECT_EQ(pool_waits(bot, Pool::Respawn), split_mix64(mirror) % 3 == 0);
        observe(bot, bot_event::RoundOver{}, 10, hz);
        EXPECT_EQ(pool_waits(bot, Pool::Invite), split_mix64(mirror) % 2 == 0);
        // An invite left by `RoundOver` would otherwise still be waiting and hide whether
        // `Finished` queued one.
        bot.pending.clear();
        observe(bot, bot_event::Finished{"ann"}, 10, hz);
        EXPECT_TRUE(pool_waits(bot, Pool::Finish));
        EXPECT_EQ(pool_waits(bot, Pool::Invite), split_mix64(mirror) % 3 == 0);
        // Equal states show that the four chances took one output each and that queuing the finish
        // line itself took none.
        EXPECT_EQ(bot.rng, mirror);
    }
}

TEST(HostBot, DecksUseEveryPhraseBeforeARepeatAndNeverRepeatAcrossReshuffles) {
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        // A deck of one has to repeat itself, which is why the check below asks for `size > 1`.
        // Two is the smallest size at which a repeat can be avoided.
        for (const std::uint32_t size : {1u, 2u, 6u, 8u}) {
            Deck deck{{}, size, 0};
            std::uint64_t rng = seed;
            std::optional<std::uint32_t> previous;
            // Each pass makes exactly `size` draws from a deck that started fresh, so every pass
            // begins at a reshuffle.
            for (int pass = 0; pass < 6; ++pass) {
                std::vector<std::uint32_t> seen;
                for (std::uint32_t i = 0; i < size; ++i) {
                    const std::uint32_t index = draw_phrase(deck, rng);
                    if (i == 0 && previous && size > 1) {
                        EXPECT_NE(index, *previous) << "seed " << seed << " size " << size;
                    }
                    seen.push_back(index);
                }
                previous = seen.back();
                std::sort(seen.begin(), seen.end());
                // After sorting, position `i` holding `i` means that each index was drawn exactly
                // once in the pass.
                for (std::uint32_t i = 0; i < size; ++i) EXPECT_EQ(seen[i], i);
            }
        }
    }
}

TEST(HostBot, PhrasesAreSaidWithTheName) {
    HostBot bot = host_bot_new(8);
    activate(bot, {}, 0, hz);
    std::vector<std::string> lines;
    for (std::uint32_t k = 0; k < 7; ++k) {
        // Steps of 21 s clear the 20 s gap, and starting at 10 s clears the quiet start, so each
        // win can be said in the tick it is reported.
        const std::uint32_t t = 10 * s + k * 21 * s;
        observe(bot, bot_event::Won{"Ann"}, t, hz);
        auto line = next_line(bot, t, hz);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->find("{name}"), std::string::npos);
        EXPECT_TRUE(mentions_name(*line, "Ann")) << *line;
        lines.push_back(*line);
    }
    // Six win phrases: the first six lines are all different.
    std::vector<std::string> first(lines.begin(), lines.begin() + 6);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(std::unique(first.begin(), first.end()), first.end());
    // The seventh line is the first after the reshuffle and must differ from the one just before
    // it.
    EXPECT_NE(lines[6], lines[5]);
}

TEST(HostBot, ForgettingAPlayer) {
    HostBot bot = host_bot_new(7);
    activate(bot, {"ann", "bob"}, 0, hz);
    observe(bot, bot_event::Won{"ann"}, 1, hz);
    forget_player(bot, "ann");
    // Both of ann's lines are gone, the welcome and the win, because lines are matched by name
    // whatever their pool.
    ASSERT_EQ(bot.pending.size(), 1u);
    EXPECT_EQ(bot.pending[0].name, "bob");
    EXPECT_FALSE(bot.greeted.contains("ann"));
    const auto said = run(bot, 0, 100 * s);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(mentions_name(said[0].line, "bob"));
    // A player who comes back is welcomed again; a name already greeted is not.
    observe(bot, bot_event::Joined{"bob"}, 100 * s, hz);
    EXPECT_TRUE(bot.pending.empty());
    observe(bot, bot_event::Joined{"ann"}, 100 * s, hz);
    EXPECT_EQ(bot.pending.size(), 1u);
}

TEST(HostBot, WelcomeDueSaturates) {
    HostBot bot = host_bot_new(1);
    // The welcome delay is 20 ticks at this rate, but just 15 are left before the largest value,
    // so the due tick stops there. The bot was not activated, which queuing doesn't need.
    observe(bot, bot_event::Joined{"ann"}, 0xFFFFFFF0u, hz);
    ASSERT_EQ(bot.pending.size(), 1u);
    EXPECT_EQ(bot.pending[0].due, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace morva::zib
