/*
 * Runs one game tick and gathers what it produced into one output. The world steps first, then the
 * scripts see its events and the queued inbound ones, and only then are effects and changes
 * collected, so that script work counts in the same tick. UI messages pile up in one list: the
 * scripts' first, then player views, tick hooks and kit messages.
 */
#include "dravo/dravo-game/tick.h"

#include <set>
#include <utility>

#include "dravo/dravo-game/kit_ui.h"
#include "dravo/dravo-net/messages/ui_message.h"
#include "dravo/dravo-script/host/step.h"
#include "lib/sys/cpu_clock.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tick/tick.h"

namespace dravo::game {

namespace {

void player_views(GameHost& host, TickOutput& out) {
    std::set<PlayerKey> joined;
    for (const auto& [key, record] : host.world.players.records) joined.insert(key);
    // Drops the memory of players who left, even when there are no view hooks, so a key that joins
    // again gets its views afresh.
    std::erase_if(host.views_sent,
                  [&](const auto& entry) { return !joined.contains(entry.first); });
    const auto& hooks = host.hooks.player_views;
    if (hooks.empty()) return;
    for (PlayerKey player : joined) {
        if (!marks_turn(player, host.world.tick)) continue;
        for (std::size_t i = 0; i < hooks.size(); ++i) {
            auto view = hooks[i](host.world, player);
            if (!view) continue;
            auto& sent = host.views_sent[player];
            // Sent views are matched to hooks by index, so the order of the hooks must stay the
            // same while the host runs.
            if (sent.size() <= i) sent.resize(i + 1);
            if (sent[i] == view) continue;
            out.ui.emplace_back(player, *view);
            sent[i] = std::move(view);
        }
    }
}

void append_ui(TickOutput& out, std::vector<PlayerUi> messages) {
    for (auto& message : messages) out.ui.push_back(std::move(message));
}

}  // namespace

bool marks_turn(PlayerKey player, std::uint32_t tick) {
    // Key 3 has its turn at ticks 5, 9 and 13, since 3 + 5 = 8. Wrapping at 2^32 keeps the rhythm,
    // as 2^32 divides by 4.
    return static_cast<std::uint32_t>(player + tick) % 4 == 0;
}

TickOutput host_tick(GameHost& host) {
    TickOutput out;
    out.events = morva::world::step_world(host.world);
    // Empties the queue before the scripts run; what is queued from here on waits for the next
    // tick.
    std::vector<script::InboundEvent> inbound = std::exchange(host.inbound, {});

    const auto before = sys::thread_cpu_time();
    script::StepOutput step =
        script::step_scripts(host.scripts, host.world, out.events, std::move(inbound));
    const auto after = sys::thread_cpu_time();
    out.script_time = after > before ? after - before : std::chrono::nanoseconds{0};
    out.script_errors = std::move(step.errors);
    out.outbox = std::move(step.outbox);
    for (auto& [entity, message] : step.ui) {
        // Scripts address entities, while the room sends to player keys. A message to an entity
        // that is no player is dropped.
        const auto [joined, player] = morva::world::is_player(host.world, entity);
        if (joined) out.ui.emplace_back(player, std::move(message));
    }
    std::vector<std::string> printed = std::move(step.log_lines);

    out.effects = std::exchange(host.world.effect_log, {});

    morva::world::track_changes(host.replica, host.world);

    out.lines = std::exchange(host.lines, {});
    for (auto& line : printed) out.lines.push_back(std::move(line));
    if (host.hooks.save.take_notices) {
        for (auto& line : host.hooks.save.take_notices(host.world)) {
            out.lines.push_back(std::move(line));
        }
    }

    // Must run before the views and kit messages are added: here the list holds only script
    // messages, so the hooks hear only of menus the scripts opened.
    if (!host.hooks.menus_opened.empty()) {
        for (const auto& [player, message] : out.ui) {
            const auto* open = std::get_if<net::ui::kind::Open>(&message);
            if (!open) continue;
            if (auto entity = morva::world::player_character_id(host.world, player)) {
                for (const auto& opened : host.hooks.menus_opened) {
                    opened(host.world, *entity, net::ui::menu_kind_name(open->menu.body));
                }
            }
        }
    }
    player_views(host, out);
    for (const auto& tick : host.hooks.ui_ticks) append_ui(out, tick(host.world, out.events));
    append_ui(out, kit_ui_messages(host));
    return out;
}

}  // namespace dravo::game
