/*
 * Loads a game folder, hosts it and steps it tick by tick with bots as its players. Each tick
 * builds the bots' views, sends their inputs and menu replies, steps the host, then shows the
 * step's output to the client and the tallies before the event lists go back to the world. One
 * ProbeTally gathers the results and is moved into the report at the end, with a few facts on how
 * the run stopped. A load or start failure returns early with a failed report.
 */
#include "dravo/dravo-playtest/run/probe_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-playtest/report/verdict.h"
#include "dravo/dravo-playtest/run/observations.h"
#include "dravo/dravo-playtest/run/probe_client.h"
#include "dravo/dravo-playtest/tally/probe_tally.h"
#include "lib/base/text.h"
#include "morva/morva-playtest/bots.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/tick/tick.h"
#include "morva/morva-world/world.h"

namespace dravo::playtest {
namespace {

namespace bots = morva::playtest;

std::string joined(const std::vector<std::string>& parts) {
    return fmt::format("{}", fmt::join(parts, "; "));
}

}  // namespace

ProbeReport run_probe(const std::string& folder, const ProbeOptions& options,
                      const ProbeClock& clock) {
    // 1-2. The package.
    auto loaded =
        package::load_package_folder(folder, morva::world::package::package_load_options());
    if (!loaded)
        return failed_probe_report("the package doesn't load: " +
                                   base::escape_controls(loaded.error().to_string()));
    // Copied now because the package is moved into the host below, and the bots' action ids still
    // need these rows afterwards.
    const std::vector<package::ActionDef> action_rows = loaded->package.manifest.actions;

    // 3. The game host, scripts timed by their work unless the run is timed as a live server.
    const game::ScriptLimits limits{0x4000000, 5.0f, !options.real_time, options.heap_lane};
    auto built = game::build_game_host(std::move(loaded->package), limits, options.seed);
    if (!built) {
        std::vector<std::string> parts;
        // Script failures come in a list of their own; other kinds are described by the issues
        // further down. Both texts are escaped after joining, so that a message from the game
        // can't break the reason into several lines.
        if (built.error().kind == game::GameHostError::Kind::Scripts) {
            for (const auto& e : built.error().script_errors) {
                parts.push_back(
                    fmt::format("{}: {}: {}", e.script, script::kind_name(e.kind), e.message));
            }
            return failed_probe_report(
                base::escape_controls("the scripts don't start: " + joined(parts)));
        }
        for (const auto& issue : built.error().issues) parts.push_back(issue.to_string());
        return failed_probe_report(
            base::escape_controls("the game doesn't start: " + joined(parts)));
    }
    game::GameHost host = std::move(*built);
    // A game whose blocks hold round phases is expected to start one.
    const bool uses_rounds = morva::world::find_tagged_event(
                                 host.world.blocks, morva::blocks::KnownEvent::round_phase) !=
                             morva::world::EventHandle{};

    // 4-5. The bots.
    const std::vector<std::string> ids = bots::bot_action_ids(host.world, action_rows);
    // The views and positions made each tick follow this list's order, so one index means the same
    // bot in all three, and index 0 is the bot behind the client.
    std::vector<bots::PlaytestBot> list;
    for (std::uint64_t n = 1; n <= options.players; ++n) {
        auto joined_player = game::join_player(host, {fmt::format("bot{}", n), ""});
        if (!joined_player) break;  // the game is full: the bots that joined play
        const auto [player, entity] = *joined_player;
        if (host.hooks.save.load_as_new_player)
            host.hooks.save.load_as_new_player(host.world, player);
        game::set_player_key_names(host, player, ids);
        bots::PlaytestBot bot;
        // Bots of one run get different seeds, and the same run seed gives the same ones again:
        // run seed 1 gives bot2 the seed 1002.
        bot.state = bots::new_bot_state(options.seed * 1000 + n);
        bot.player_id = player;
        bot.script_id = entity;
        list.push_back(std::move(bot));
    }

    // 6-7. The first bot plays through a client behind the link.
    std::optional<ProbeClient> client;
    // With no bot joined there is no client, and the ticks still run over an empty list.
    if (!list.empty()) {
        client = open_probe_client(host, list[0].player_id, list[0].script_id, options.seed,
                                   options.environment);
    }

    // 8. The tick loop.
    const std::uint64_t total64 = static_cast<std::uint64_t>(host.world.tick_hz) * options.seconds;
    const auto total = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(total64, std::numeric_limits<std::uint32_t>::max()));
    ProbeTally tally;
    tally.events = find_probe_events(host.world.blocks);
    const auto start = clock();
    std::uint32_t run = 0;
    bool capped = false;
    while (run < total) {
        // Tested only between ticks, so a slow step can overrun the cap by its own length. A cap
        // of zero stops the run before its first tick.
        if (clock() - start >= options.wall_cap) {
            capped = true;
            break;
        }
        // Views and inputs are made before the step, so they carry the number after the world's
        // current tick.
        const std::uint32_t tick = host.world.tick + 1;
        // Every view is built before the first input goes in, so that no bot's view depends on
        // what another bot does in the same tick.
        std::vector<bots::BotView> views;
        views.reserve(list.size());
        for (const auto& bot : list) {
            views.push_back(
                bots::build_bot_view(bot.state, host.world, bot.script_id, bot.yaw, tick, ids));
            if (views.back().tutorial)
                bots::note_tutorial_card(tally.sight_tally, *views.back().tutorial);
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto input = bots::drive_bot(list[i].state, views[i], tick);
            // Kept for the next tick, when the bot's view is built from it.
            list[i].yaw = input.yaw;
            if (i == 0 && client) {
                send_probe_input(*client, host, input, tick);
            } else {
                game::set_player_input(host, list[i].player_id, input);
            }
        }
        for (auto& bot : list) {
            // The pick is counted and the bot's own menus are updated before the reply is moved
            // into the host; after the move its content can't be relied on.
            auto answer = [&](std::optional<morva::gameui::UiReply> reply) {
                if (!reply) return;
                if (std::holds_alternative<net::ui_reply::MenuPick>(*reply)) ++tally.menu_picks;
                bots::apply_own_reply(bot.menus, *reply);
                game::handle_ui_reply(host, bot.player_id, std::move(*reply));
            };
            // The order matters: each reply is applied to the bot's menus before the next call, so
            // answer_menu sees the newest menu left after the skip and the trade reply.
            answer(bots::take_tutorial_skip(bot.state));
            answer(bots::take_trade_reply(bot.state));
            answer(bots::answer_menu(bot.state, bots::newest_menu(bot.menus), tick,
                                     host.world.tick_hz));
        }
        // Only the host step lies between these two readings; driving the bots and tallying are
        // left out of the step time.
        const auto before = clock();
        game::TickOutput out = game::host_tick(host);
        const auto step = clock() - before;
        std::vector<bots::CourseBot> positions;
        for (const auto& bot : list)
            positions.push_back({bot.script_id, entity_position(host, bot.script_id)});
        if (client) {
            // Bots without a position are left out. Reading positions[0] needs at least one bot,
            // which holds because a client is opened only for a list that isn't empty.
            std::vector<morva::schema::Vec3> others;
            for (std::size_t i = 1; i < positions.size(); ++i)
                if (positions[i].position) others.push_back(*positions[i].position);
            replicate_to_probe_client(*client, host, out.events, positions[0].position, others);
        }
        // The scores the game queued meet the run's own board store, and its answers return.
        if (host.hooks.boards.sync_local) host.hooks.boards.sync_local(host.world);
        apply_bot_ui(tally, list, out);
        observe_tick(tally, host, list, out);
        bots::tally_course_tick(tally.course_tally, positions, host.world.tick,
                                host.world.known_events.checkpoint_reached, out.events);
        tally_probe_tick(tally, std::chrono::duration_cast<std::chrono::nanoseconds>(step), out);
        // Nothing reads the step's events past here: their lists go back for the next step's.
        morva::world::take_back_events(host.world, std::move(out.events));
        ++run;
    }

    if (client) {
        // The link summary goes to stderr, apart from the report, and only when there is one.
        if (const auto line = probe_link_summary(*client)) std::fputs(line->c_str(), stderr);
        tally.prediction = probe_prediction(*client);
    }

    RunFacts facts;
    facts.stopped_at_cap = capped;
    // Cut to whole seconds: a cap of 1500 ms is reported as 1.
    facts.cap_seconds = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(options.wall_cap).count());
    facts.host_tick = host.world.tick;
    facts.tick_rate = host.world.tick_hz;
    facts.uses_rounds = uses_rounds;
    return assemble_probe_report(std::move(tally), facts);
}

}  // namespace dravo::playtest
