/*
 * Keeps the room's bot players in step with its people. Before a game step, fill_bots_step
 * compares people with bots and then takes bots out, joins one or does nothing, and
 * drive_fill_bots hands the game an input and any menu replies for each bot. After the step,
 * keep_fill_bot_ui stores the tick's UI messages in the bots' menu copies, which the next drive
 * reads to find something to answer. The functions share room.fill_bots, the time of the last
 * join, the bot serial and the persona's player id.
 */
#include "dravo/dravo-server/tick/fill_bots.h"

#include <fmt/format.h>

#include <limits>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/room/fill_bots.h"
#include "dravo/dravo-server/room/give_avatar.h"
#include "dravo/dravo-server/room/join.h"
#include "morva/morva-avatar/starter/starter_draw.h"
#include "dravo/dravo-server/tick/host_persona.h"
#include "morva/morva-moderation/fill_seats.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-playtest/bots.h"

namespace dravo::server {
namespace {

// The limit is tested by subtraction, so the test itself cannot wrap: 4294967295 playing and 1
// spectating compare 4294967295 with 4294967294 and give the largest value instead of 0.
std::uint32_t people_of(const PlayCounts& counts) {
    return counts.playing > std::numeric_limits<std::uint32_t>::max() - counts.spectating
               ? std::numeric_limits<std::uint32_t>::max()
               : counts.playing + counts.spectating;
}

// The ids a client holds for the game's actions: the game's own, then the engine's move
// actions and the blocks' own, as the action bar lists them.
std::vector<std::string> game_action_ids(Room& room) {
    morva::world::World& world = room.host.world;
    return morva::playtest::bot_action_ids(world, morva::world::game_actions(world));
}

// The join time is stored before the join is tried, so a failed attempt also counts as the last
// join for the fill rule. The serial moves on only after a success, so the next attempt uses the
// same number again.
void join_one_bot(Room& room, std::uint32_t now, std::uint32_t people) {
    const std::uint32_t n = room.bot_serial;
    room.last_bot_join = now;
    const bool persona = persona_joins_next(room);
    auto joined = persona ? morva::world::join_bot(room.host.world, morva::zib::bot_display_name())
                          : morva::world::join_fill_bot(room.host.world, n);
    if (!joined) {
        game::feed_print(
            room.feed, now,
            fmt::format("error: fill bot {} could not join: {}", n, joined.error().to_string()));
        return;
    }
    const auto [player, entity] = *joined;
    game::set_player_key_names(room.host, player, game_action_ids(room));
    // Each bot's avatar and brain come from one seed: its serial, the room seed and one, so
    // rooms with other seeds have bots that look and walk otherwise.
    const std::uint64_t seed = std::uint64_t{n} + room.seed + 1;
    give_avatar(room, entity, morva::avatar::random_starter_avatar(seed), 0);
    // A bot has no save to fetch: it starts as a new player, so blocks that wait for a loaded
    // save work for it too.
    if (room.host.hooks.save.load_as_new_player) {
        room.host.hooks.save.load_as_new_player(room.host.world, player);
    }
    // Appending keeps the list in join order. The bot starts with a facing of 0 and no menus.
    room.fill_bots.push_back(
        FillBot{player, entity, 0, morva::playtest::new_fill_bot_state(seed), {}});
    room.bot_serial = n + 1;
    // The bot is already in fill_bots here, which is where check_persona_present looks for the
    // persona's player id; without that entry the persona would count as gone.
    if (persona) persona_joined(room, n, player, now);
    game::feed_print(room.feed, now, fmt::format("bot {} joined (real {})", n, people));
}

}  // namespace

// The persona check comes first, so that a persona whose bot has left can be chosen again by a
// join in this same step. Ticks are counted as world.tick + 1, the tick about to run.
void fill_bots_step(Room& room) {
    check_persona_present(room);
    const std::uint32_t now = room.host.world.tick + 1;
    const PlayCounts people = count_humans(room);
    const PlayCounts bots = count_fill_bots(room);
    const auto decision = morva::moderation::fill_decision(
        people.playing, people.spectating, bots.playing, bots.spectating,
        morva::world::fill_bot_target(room.host.world), room.bots_allowed,
        effective_limit(room.host.package.manifest.max_players), now, room.last_bot_join,
        room.host.world.tick_hz);
    // A removal names playing and spectating bots separately, while a join adds one bot per call.
    // Any other decision leaves the bots as they are.
    if (const auto* remove = std::get_if<morva::moderation::fill::Remove>(&decision)) {
        remove_fill_bots(room, remove->count.playing, remove->count.spectating);
    } else if (std::holds_alternative<morva::moderation::fill::Join>(decision)) {
        join_one_bot(room, now, people_of(people));
    }
}

void drive_fill_bots(Room& room) {
    if (room.fill_bots.empty()) return;
    morva::world::World& world = room.host.world;
    // The ids depend on the room and not on the bot, so one list serves the whole loop.
    const std::vector<std::string> ids = game_action_ids(room);
    const std::uint32_t tick = world.tick + 1;
    for (FillBot& bot : room.fill_bots) {
        const morva::playtest::BotView view = morva::playtest::build_bot_view(
            bot.state, world, bot.entity, bot.last_facing, tick, ids);
        const morva::world::ControlInput input = morva::playtest::drive_bot(bot.state, view, tick);
        // The yaw just chosen is what the bot's next view gets as its last facing.
        bot.last_facing = input.yaw;
        game::set_player_input(room.host, bot.player_id, input);
        if (auto skip = morva::playtest::take_tutorial_skip(bot.state)) {
            game::handle_ui_reply(room.host, bot.player_id, std::move(*skip));
        }
        if (auto answer = morva::playtest::answer_menu(
                bot.state, morva::playtest::newest_menu(bot.menus), tick, world.tick_hz)) {
            // The bot's own menu copy takes the answer first, because the next line moves the
            // answer away. Its copy then reflects the reply without waiting for a UI message from
            // the game.
            morva::playtest::apply_own_reply(bot.menus, *answer);
            game::handle_ui_reply(room.host, bot.player_id, std::move(*answer));
        }
    }
}

void keep_fill_bot_ui(Room& room, const game::TickOutput& out) {
    if (room.fill_bots.empty()) return;
    for (const auto& [player, message] : out.ui) {
        // Messages for people match no bot and change nothing here; route_outputs deals with them.
        for (FillBot& bot : room.fill_bots) {
            if (bot.player_id == player) morva::gameui::client_apply_ui_message(bot.menus, message);
        }
    }
}

// Clearing the last join leaves the fill rule no earlier join to measure from, and clearing the
// persona's id lets the persona join again. The serial and the host bot in room.zib stay.
void forget_fill_bots(Room& room) {
    room.fill_bots.clear();
    room.last_bot_join.reset();
    room.persona_player.reset();
}

}  // namespace dravo::server
