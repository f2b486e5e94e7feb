// Random menus against a bot's menu answers over many ticks, and random block events against
// the course, tutorial and prediction tallies with their report texts: whatever the game
// sends, a bot answers or waits, and the tallies count or skip; nothing crashes.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-playtest/behaviour/menu_answers.h"
#include "morva/morva-playtest/tally/course.h"
#include "morva/morva-playtest/tally/prediction.h"
#include "morva/morva-playtest/tally/tutorial.h"
#include "morva/morva-world/blocks/world_events.h"

namespace {

using namespace morva;
namespace body = dravo::net::ui::menu_body;
using schema::Value;

std::string text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(24); }

// Picks one kind of body and fills it with 0 to 6 entries, so empty lists turn up as well as full
// ones. Ids are random text and may be empty or repeat within one menu.
gameui::OpenMenu random_menu(FuzzedDataProvider& in) {
    gameui::OpenMenu m;
    m.menu = in.ConsumeIntegral<std::uint32_t>();
    const int n = in.ConsumeIntegralInRange(0, 6);
    // Draws 0 to 6 have their own case and 7 falls to the default, the panel, whose items mix
    // buttons with plain texts.
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: {
            body::Inventory b;
            for (int i = 0; i < n; ++i) {
                dravo::net::ui::InventoryItem item;
                item.id = text(in);
                for (int k = in.ConsumeIntegralInRange(0, 3); k > 0; --k) item.actions.push_back({text(in), ""});
                b.items.push_back(std::move(item));
            }
            m.body = std::move(b);
            break;
        }
        case 1: {
            body::Shop b;
            b.stack = in.ConsumeBool();
            for (int i = 0; i < n; ++i) b.items.push_back({.id = text(in), .owned = in.ConsumeBool(), .locked = text(in)});
            m.body = std::move(b);
            break;
        }
        case 2: {
            body::Crafting b;
            for (int i = 0; i < n; ++i) b.recipes.push_back({.id = text(in)});
            m.body = std::move(b);
            break;
        }
        case 3: {
            body::Choice b;
            b.required = in.ConsumeBool();
            for (int i = 0; i < n; ++i) b.cards.push_back({.id = text(in)});
            m.body = std::move(b);
            break;
        }
        case 4: {
            body::Dialog b;
            for (int i = 0; i < n; ++i) b.replies.push_back({text(in), ""});
            m.body = std::move(b);
            break;
        }
        case 5: {
            body::List b;
            for (int i = 0; i < n; ++i) b.rows.push_back({.id = text(in), .pickable = in.ConsumeBool()});
            m.body = std::move(b);
            break;
        }
        case 6:
            m.body = body::Confirm{};
            break;
        default: {
            body::Panel b;
            for (int i = 0; i < n; ++i) {
                if (in.ConsumeBool()) {
                    b.items.push_back(dravo::net::ui::panel_item::Button{text(in), ""});
                } else {
                    b.items.push_back(dravo::net::ui::panel_item::Text{text(in)});
                }
            }
            m.body = std::move(b);
            break;
        }
    }
    return m;
}

// The type is drawn without regard to the event that will carry the value, so payloads often have
// a type or length the tallies do not expect. Entities stay in 0 to 4 so that some match bots 1
// and 2.
Value random_value(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: return Value::entity(in.ConsumeIntegralInRange<std::uint32_t>(0, 4));
        case 1: return Value::integer(in.ConsumeIntegral<std::int64_t>());
        case 2: return Value::string(text(in));
        case 3: return Value::number(in.ConsumeFloatingPoint<double>());
        default: return Value::vec3(in.ConsumeFloatingPoint<float>(), 0, 0);
    }
}

// Events at a few made-up places of a block list, now and then an action press; the tallies'
// events are among them.
blocks::BlockEvent random_event(FuzzedDataProvider& in) {
    blocks::BlockEvent e;
    // One drawn bit decides between an action press and a place in the block list; places 0 to 5
    // are the ones in `watched`, 6 belongs to the checkpoint and the tutorial.
    e.block_index = in.ConsumeBool() ? world::action_events : in.ConsumeIntegralInRange(0u, 6u);
    e.event_index = in.ConsumeIntegralInRange(0u, 4u);
    for (int k = in.ConsumeIntegralInRange(0, 4); k > 0; --k) e.payload.push_back(random_value(in));
    return e;
}

// The pairs fill the struct by position, so their order has to follow its fields. Event numbers
// run from 0 to 4, so a pair such as {5, 3} can be drawn that matches none of these.
const playtest::PredictionEvents watched{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 0},
                                         {3, 1}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {5, 0}};
// Shares block 6 with the tutorial events below, so event 0 there reaches both the course tally
// and the tutorial tally.
constexpr world::EventHandle checkpoint_reached{6, 0};
const std::vector<std::string> action_names{"jump", "primary", "interact", "wave"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The bot's seed comes from the input, and bot and tallies start anew on each call, so a
    // failing input replays by itself.
    playtest::BotState bot = playtest::new_bot_state(in.ConsumeIntegral<std::uint64_t>());
    bot.fill_bot = in.ConsumeBool();
    if (in.ConsumeBool()) bot.card_hint = text(in);
    // Zero is in the range, so the bot and the report texts are also run with a tick rate that
    // cannot be divided by.
    const std::uint32_t hz = in.ConsumeIntegralInRange<std::uint32_t>(0, 240);
    playtest::CourseTally course;
    playtest::TutorialTally tutorial;
    playtest::PredictionTally prediction;
    // Starts anywhere in 32 bits, so the increments below can wrap from 4294967295 to 0 in the
    // middle of a run.
    std::uint32_t tick = in.ConsumeIntegral<std::uint32_t>();
    // Each round eats input, so the loop ends. When the bytes run out within a round, integer
    // draws give the low end of their range and the round still finishes.
    while (in.remaining_bytes() > 0) {
        const gameui::OpenMenu menu = random_menu(in);
        const bool open = in.ConsumeBool();
        // The same menu is shown for 1 to 40 ticks in a row, which lets the bot's waits go on from
        // tick to tick. The bot is kept between rounds, so its state from one menu meets the next.
        for (int i = in.ConsumeIntegralInRange(1, 40); i > 0; --i) {
            (void)playtest::answer_menu(bot, open ? &menu : nullptr, tick++, hz);
        }
        std::vector<blocks::BlockEvent> events;
        for (int k = in.ConsumeIntegralInRange(0, 4); k > 0; --k) events.push_back(random_event(in));
        // Bot 1 has a position and bot 2 has none, so the course tally meets both cases on each
        // tick.
        std::vector<playtest::CourseBot> bots = {{1, schema::Vec3{in.ConsumeFloatingPoint<float>(), 0, 0}}, {2, std::nullopt}};
        playtest::tally_course_tick(course, bots, tick, checkpoint_reached, events);
        for (const auto& e : events) {
            // Event numbers reach 4, and the remainder folds 4 back to 0, which keeps the cast
            // within values 0 to 3.
            if (e.block_index == 6)
                playtest::tally_tutorial_event(tutorial, playtest::TutorialEvent(e.event_index % 4),
                                               e.payload, tick);
        }
        playtest::note_tick_events(prediction, watched, action_names, tick, 1, {bots[0].position, {}},
                                   events);
        playtest::note_snapshot(prediction, tick,
                                {in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>(),
                                 in.ConsumeFloatingPoint<float>(), in.ConsumeIntegral<std::uint32_t>()});
    }
    (void)playtest::tutorial_lines(tutorial, hz);
    (void)playtest::tutorial_skip_findings(tutorial);
    (void)playtest::course_report(std::move(course), tick, hz);
    // Gives the report texts below a fixed span of 60 seconds, set once all the tallying is done.
    prediction.summary.seconds = 60.0f;
    (void)playtest::prediction_line(prediction.summary);
    (void)playtest::cause_line(prediction.summary);
    (void)playtest::prediction_fixes(prediction.summary);
    (void)playtest::jank_finding(prediction.summary);
    // No answer or text is checked here; a failure shows as a crash or a sanitizer report, and
    // zero is libFuzzer's normal return.
    return 0;
}
