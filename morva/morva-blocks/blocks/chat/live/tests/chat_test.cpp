// The chat block: cleaning of chat texts, the per-player token bucket over ticks, refusals of
// empty, bot and muted lines, system posts, and mutes with their events.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/chat/chat_text.h"
#include "morva/morva-blocks/blocks/chat/chat_settings.h"
#include "morva/morva-blocks/blocks/chat/live/speaker.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

// A chat function called straight through its bound native, past the argument fitting of
// script calls: the block's own checks of what it is handed.
BlockCallResult native(world::World& world, std::string_view function, ValueList args) {
    const BlockBehaviour* chat = block_behaviours().find("chat");
    if (!chat) return std::unexpected(std::string("no chat behaviour"));
    for (const auto& [name, view] : chat->views) {
        if (name == function) return view(world, args);
    }
    return std::unexpected(std::string("no native ") + std::string(function));
}

std::string chat_blocks(const std::string& settings = "") {
    std::string text = "[blocks.chat]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.chat.settings]\n" + settings + "\n";
    return text;
}

TEST(ChatText, CleanChatText) {
    const std::string two_byte = "\xC3\xA9";  // é
    struct Case {
        std::string text;
        std::size_t max_len;
        std::string want;
    };
    const Case cases[] = {
        {"", 120, ""},
        {"   \t\n ", 120, ""},
        {"  hi there \n", 120, "hi there"},
        // U+3000 and U+00A0 are white space too.
        {"\xE3\x80\x80hi\xC2\xA0", 120, "hi"},
        {std::string(300, 'a'), 120, std::string(120, 'a')},
        // The second byte of é would be byte 121: é is left out whole.
        {std::string(119, 'a') + two_byte + "b", 120, std::string(119, 'a')},
        {std::string(118, 'a') + two_byte + "b", 120, std::string(118, 'a') + two_byte},
        // White space the cut leaves at the end goes.
        {"abc   def", 5, "abc"},
        {two_byte, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clean_chat_text(c.text, c.max_len), c.want) << c.text;
    }
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
ChatSettings former_chat_settings(std::span<const Value> settings) {
    ChatSettings out{120, 1.0, 3};
    if (const Value* v = item_at(settings, 0); v && v->as_int()) {
        out.max_len = std::max<std::int64_t>(*v->as_int(), 1);
    }
    if (const auto v = number_of(item_at(settings, 1))) out.per_second = *v;
    if (const Value* v = item_at(settings, 2); v && v->as_int()) {
        out.burst = std::max<std::int64_t>(*v->as_int(), 1);
    }
    return out;
}

// The table holds every number to its declared range, where the former reader held the counts
// only from below and the rate not at all.
TEST(ChatText, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(chat_settings_table(), former_chat_settings,
                                  {"max_len", "per_second", "burst"});
}

TEST(ChatText, AllowanceOverTicks) {
    const ChatSettings defaults = chat_settings_table().defaults();
    // No record: the burst.
    EXPECT_EQ(speaker_allowance(std::nullopt, defaults, 30, 7), 3.0);
    struct Case {
        Speaker speaker;
        std::uint32_t tick_hz;
        std::uint32_t now;
        double want;
    };
    const Case cases[] = {
        {{0, 100}, 30, 100, 0},
        {{0, 100}, 30, 115, 0.5},
        {{0.5, 100}, 30, 130, 1.5},
        {{2.5, 100}, 30, 160, 3},  // capped at the burst
        {{0, 10}, 0, 11, 1},        // a rate of 0 counts as 1
        // The tick wrapped: an unsigned difference of 20 ticks.
        {{0, 0xFFFFFFF6u}, 20, 10, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(speaker_allowance(c.speaker, defaults, c.tick_hz, c.now), c.want)
            << c.speaker.tokens << " at " << c.speaker.tick << " now " << c.now;
    }
}

TEST(Chat, SayAnnouncesCleanedLinesWithinTheRate) {
    EconomyWorld w(chat_blocks());
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    w.world.events.clear();
    w.world.tick = 50;
    // A 300-byte line is announced cut to 120 bytes.
    EXPECT_TRUE(bool_result(w.call("chat", "say", {p, Value::string(std::string(300, 'x'))})));
    EXPECT_TRUE(bool_result(w.call("chat", "say", {p, Value::string(" two ")})));
    EXPECT_TRUE(bool_result(w.call("chat", "say", {p, Value::string("three")})));
    // The fourth in the same tick is refused.
    EXPECT_FALSE(bool_result(w.call("chat", "say", {p, Value::string("four")})));
    const auto events = w.events("chat");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(w.event("chat", "Message").matches(events[0]));
    EXPECT_EQ(events[0].payload, (ValueList{p, Value::string(std::string(120, 'x'))}));
    EXPECT_EQ(events[1].payload, (ValueList{p, Value::string("two")}));
    // One second later, with no call between, a line goes through; a second one does not.
    w.world.tick = 80;
    EXPECT_TRUE(bool_result(w.call("chat", "say", {p, Value::string("later")})));
    EXPECT_FALSE(bool_result(w.call("chat", "say", {p, Value::string("again")})));
    const auto speaker = read_speaker(w.world, ann);
    ASSERT_TRUE(speaker);
    EXPECT_EQ(speaker->tick, 80u);
    EXPECT_DOUBLE_EQ(speaker->tokens, 0);
}

TEST(Chat, RefusedLinesStillBankTheRefill) {
    EconomyWorld w(chat_blocks("burst = 2\nper_second = 2.0"));
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    w.world.events.clear();
    EXPECT_EQ(read_speaker(w.world, ann), std::nullopt);
    w.world.tick = 10;
    EXPECT_TRUE(bool_result(w.call("chat", "say", {p, Value::string("a")})));
    EXPECT_TRUE(bool_result(w.call("chat", "say", {p, Value::string("b")})));
    // Spaces only, and a text that is no string: refused, nothing emitted, the refill stored.
    w.world.tick = 16;  // 0.2 s at 30 ticks: 0.4 lines
    EXPECT_FALSE(bool_result(w.call("chat", "say", {p, Value::string("    ")})));
    EXPECT_DOUBLE_EQ(read_speaker(w.world, ann)->tokens, 0.4);
    EXPECT_EQ(read_speaker(w.world, ann)->tick, 16u);
    w.world.tick = 25;  // 0.3 s more: 1.0
    EXPECT_FALSE(bool_result(native(w.world, "say", {p, Value::integer(5)})));
    EXPECT_DOUBLE_EQ(read_speaker(w.world, ann)->tokens, 1.0);
    EXPECT_TRUE(bool_result(w.call("chat", "say", {p, Value::string("c")})));
    EXPECT_EQ(w.events("chat").size(), 3u);
}

TEST(Chat, BotsAndMutedPlayersAreRefused) {
    EconomyWorld w(chat_blocks());
    const ScriptId ann = w.join();
    auto bot = world::join_fill_bot(w.world, 1);
    ASSERT_TRUE(bot);
    w.world.events.clear();
    EXPECT_FALSE(bool_result(w.call("chat", "say", {Value::entity(bot->second), Value::string("hi")})));
    EXPECT_TRUE(error_of(w.call("chat", "mute", {Value::entity(ann), Value::boolean(true)})).empty());
    EXPECT_FALSE(bool_result(w.call("chat", "say", {Value::entity(ann), Value::string("hi")})));
    EXPECT_EQ(w.event_names("chat"), (std::vector<std::string>{"MuteChanged"}));
}

TEST(Chat, MuteChangesAndAnnouncesOnlyChanges) {
    EconomyWorld w(chat_blocks());
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    const world::KindIndex muted = w.kind("Muted");
    w.world.events.clear();
    EXPECT_TRUE(error_of(w.call("chat", "mute", {p, Value::boolean(false)})).empty());
    EXPECT_TRUE(error_of(w.call("chat", "mute", {p, Value::boolean(true)})).empty());
    EXPECT_TRUE(world::has_component(w.world, ann, muted));
    EXPECT_TRUE(error_of(w.call("chat", "mute", {p, Value::boolean(true)})).empty());
    // A `muted` that is no bool counts as false.
    EXPECT_TRUE(error_of(native(w.world, "mute", {p, Value::string("yes")})).empty());
    EXPECT_FALSE(world::has_component(w.world, ann, muted));
    const auto events = w.events("chat");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].payload, (ValueList{p, Value::boolean(true)}));
    EXPECT_EQ(events[1].payload, (ValueList{p, Value::boolean(false)}));
}

TEST(Chat, PostAnnouncesCleanedSystemLines) {
    EconomyWorld w(chat_blocks("max_len = 10"));
    w.world.events.clear();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(error_of(w.call("chat", "post", {Value::string(" the round is over ")})).empty());
    }
    EXPECT_TRUE(error_of(w.call("chat", "post", {Value::string("   ")})).empty());
    EXPECT_TRUE(error_of(native(w.world, "post", {})).empty());
    EXPECT_TRUE(error_of(native(w.world, "post", {Value::integer(3)})).empty());
    const auto events = w.events("chat");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_TRUE(w.event("chat", "System").matches(events[0]));
    EXPECT_EQ(events[0].payload, (ValueList{Value::string("the round")}));
}

TEST(Chat, PlayerArgumentErrors) {
    EconomyWorld w(chat_blocks());
    const ScriptId ann = w.join();
    const ScriptId stone = w.spawn({{"Transform", {Value::vec3(0, 0, 0)}}});
    w.world.events.clear();
    struct Case {
        const char* function;
        ValueList args;
        std::string want;
    };
    const Case cases[] = {
        {"say", {}, "argument 0: expected a player entity"},
        {"say", {Value::entity(std::nullopt), Value::string("hi")},
         "argument 0: expected a player entity"},
        {"say", {Value::entity(stone), Value::string("hi")},
         "entity " + std::to_string(stone) + " is not a player"},
        {"mute", {Value::string("ann"), Value::boolean(true)},
         "argument 0: expected a player entity"},
        {"mute", {Value::entity(stone), Value::boolean(true)},
         "entity " + std::to_string(stone) + " is not a player"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(native(w.world, c.function, c.args)), c.want) << c.function;
    }
    EXPECT_TRUE(w.events("chat").empty());
    EXPECT_EQ(read_speaker(w.world, ann), std::nullopt);
}

TEST(Chat, MuteWithoutAMutedKindDoesNothing) {
    // A world that does not pin chat has no `Muted`; the bound native still answers.
    EconomyWorld w("");
    const ScriptId ann = w.join();
    w.world.events.clear();
    EXPECT_TRUE(error_of(native(w.world, "mute", {Value::entity(ann), Value::boolean(true)})).empty());
    EXPECT_TRUE(w.world.events.empty());
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `ChatSettings{}` reads what a game that sets nothing
// gets.
TEST(MadeSettings, Chat) { EXPECT_EQ(ChatSettings{}, chat_settings_table().defaults()); }

}  // namespace
}  // namespace morva::blocks
