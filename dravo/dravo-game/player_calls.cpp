/*
 * Carries the room's calls for players and clients into the world, the script host and the
 * replication history. Calls name a player by key, and those that concern the character first look
 * up its entity. Joining returns a held seat before it makes a new player. Remote events and
 * unclaimed UI replies wait in the host's inbound queue, while kits and blocks act on a reply at
 * once. Snapshots read the replication history, narrowed by what the player may see.
 */
#include "dravo/dravo-game/player_calls.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "dravo/dravo-game/kit_ui.h"
#include "dravo/dravo-script/ui/ui_api.h"
#include "morva/morva-blocks/live/ui_reply_route.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/seats.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/replica/log.h"
#include "morva/morva-world/replica/snapshot.h"

namespace dravo::game {

namespace mw = morva::world;

void set_player_input(GameHost& host, PlayerKey player, const mw::ControlInput& input) {
    mw::set_player_input(host.world, player, input);
}

void set_player_key_names(GameHost& host, PlayerKey player, std::vector<std::string> names) {
    mw::set_player_actions(host.world, player, std::move(names));
}

ScriptId player_entity(const GameHost& host, PlayerKey player) {
    // 0 stands for a player without a character.
    return mw::player_character_id(host.world, player).value_or(0);
}

std::size_t joined_player_count(const GameHost& host) { return host.world.players.records.size(); }

base::Result<mw::JoinedPlayer> join_player(GameHost& host, const JoinRequest& request) {
    // A returning guest gets the held seat back before any new entity is made, so the requested
    // name plays no part then.
    if (auto seat = mw::reclaim_guest_seat(host.world, request.reconnect_token)) return *seat;
    auto joined = mw::join_player_entity(host.world, request.name);
    // The token is stored only after a successful join and only when there is one, so a guest
    // without a token leaves nothing to reclaim by.
    if (joined && !request.reconnect_token.empty()) {
        mw::set_reconnect_token(host.world, joined->first, request.reconnect_token);
    }
    return joined;
}

base::Result<mw::JoinedPlayer> join_player_with_account(GameHost& host, const JoinRequest& request,
                                                        std::uint64_t account) {
    // The account is the key here, and the request's reconnect token is not read.
    if (auto seat = mw::reclaim_seat(host.world, account)) return *seat;
    return mw::join_with_account(host.world, request.name, account);
}

bool held_seat_for_account(const GameHost& host, std::uint64_t account) {
    return mw::has_held_seat(host.world, account);
}

bool held_seat_for_name(const GameHost& host, const JoinRequest& request) {
    return mw::has_held_guest_seat(host.world, request.reconnect_token);
}

void hold_seat(GameHost& host, PlayerKey player) { mw::hold_seat(host.world, player); }

void leave_player(GameHost& host, PlayerKey player) { mw::leave_player(host.world, player); }

void queue_remote_event(GameHost& host, PlayerKey player, std::string name,
                        morva::schema::ValueList args) {
    auto entity = mw::player_character_id(host.world, player);
    if (!entity) return;
    // The entity is resolved now, not when the scripts run, so the event keeps its sender even if
    // the player has left by then.
    host.inbound.emplace_back(script::inbound::Remote{{std::move(name), std::move(args)}, *entity});
}

std::vector<mw::ComponentDef> component_schemas(const GameHost& host) {
    return mw::script_components(host.world.registry);
}

void install_word_filter(GameHost& host, std::shared_ptr<const script::WordFilter> filter) {
    script::set_word_filter(host.scripts, std::move(filter));
}

std::string player_text_for_viewer(const GameHost& host, PlayerKey writer, std::string_view text,
                                   bool show_as_written) {
    auto entity = mw::player_character_id(host.world, writer);
    if (!entity) return std::string(text);
    return script::player_text_for_viewer(host.scripts, *entity, text, show_as_written);
}

namespace {

/// Runs a charged route's action when the pick budget allows it.
template <class Action>
void charged(GameHost& host, ScriptId entity, const Action& action) {
    // Asking also charges the pick, so ask once per reply. The host's own hook replaces the script
    // state's menu book entirely when set.
    const bool allowed = host.allow_menu_pick ? host.allow_menu_pick(host.world, entity)
                                              : script::allow_menu_pick(*host.scripts.state, entity,
                                                                        host.world.tick);
    if (!allowed) return;
    action();
}

}  // namespace

// A reply reaches at most one receiver: a kit, else a block, else the scripts.
void handle_ui_reply(GameHost& host, PlayerKey player, net::UiReply reply) {
    auto entity = mw::player_character_id(host.world, player);
    if (!entity) return;
    auto& world = host.world;
    // The game's kits see the reply first; the first that claims it takes it, charged to the
    // pick budget unless its claim is free.
    const morva::blocks::UiReply lent{reply};
    if (auto [kit, claim] = morva::blocks::kit_reply_owner(lent, host.kits); kit) {
        const auto take = [&] { morva::blocks::kit_take_reply(*kit, world, *entity, lent); };
        // A claim of 1 is free; any other claim from an owning kit is charged.
        if (claim == 1) {
            take();
        } else {
            charged(host, *entity, take);
        }
        // The search ends even when the budget refused the pick, so a claimed reply never falls
        // through to blocks or scripts.
        return;
    }
    // Then the blocks: the first whose hook claims the reply takes it, charged.
    for (const morva::blocks::UiReplyHook& hook : host.hooks.ui_replies) {
        if (!hook.claims || !hook.claims(reply)) continue;
        // A hook that claims without a take function swallows the reply, and no pick is charged.
        if (hook.take) charged(host, *entity, [&] { hook.take(world, *entity, reply); });
        return;
    }
    // What no block claims goes to the scripts when it is theirs, past the blocks' checks.
    if (morva::blocks::classify_ui_reply(reply).kind !=
        morva::blocks::UiReplyRoute::Kind::Scripts) {
        return;
    }
    // From here on `reply` is moved from; only `passed` may be read.
    std::optional<net::UiReply> passed = std::move(reply);
    for (const auto& check : host.hooks.reply_checks) {
        // Each check receives what the one before it returned, so their order matters. A check can
        // change the reply, or drop it by returning nothing, and then later checks do not run.
        passed = check(world, *entity, std::move(*passed));
        if (!passed) return;
    }
    host.inbound.emplace_back(script::inbound::Ui{std::move(*passed), *entity});
}

bool replica_in_window(std::uint32_t newest_tick, std::uint32_t window,
                       std::optional<std::uint32_t> acked, std::optional<std::uint32_t> last_sent) {
    return mw::tick_in_window(newest_tick, window, acked, last_sent);
}

bool replica_in_window(const GameHost& host, std::optional<std::uint32_t> acked,
                       std::optional<std::uint32_t> last_sent) {
    // Clamping comes before the cast because a plain cast would wrap: a window of 2^32 + 5 would
    // become 5 instead of 4294967295.
    const auto window = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(host.replica.window, std::numeric_limits<std::uint32_t>::max()));
    return replica_in_window(mw::newest_tick(host.replica), window, acked, last_sent);
}

namespace {

/// The acknowledged tick that is never in a history: every entity is written.
constexpr std::uint32_t never_acknowledged = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::shared_ptr<const mw::WorldUpdate> snapshot_for_player(const GameHost& host, PlayerKey player,
                                                           std::optional<std::uint32_t> acked,
                                                           std::optional<std::uint32_t> base) {
    // Before the first tick the client's acknowledged tick and base are ignored and everything is
    // written, with no filter by place or distance.
    if (host.world.tick == 0) {
        return mw::shared_session_update(host.replica, never_acknowledged, std::nullopt);
    }
    // Stays empty when the manifest sets no radius or the player has no character, which leaves
    // distance out of the filter.
    std::optional<mw::RelevanceRadius> radius;
    if (const auto& r = host.package.manifest.relevance_radius) {
        if (auto entity = mw::player_character_id(host.world, player)) {
            radius = mw::radius_filter_params(host.world, *entity, *r);
        }
    }
    // A phase view applies with or without a radius, so it is tested first and passes the radius
    // along, even an empty one.
    if (auto place = mw::phase_view(host.world, player)) {
        return mw::shared_session_update_filtered(host.replica, acked, base, radius, *place);
    }
    if (radius) {
        return mw::shared_session_update_filtered(host.replica, acked, base, radius, std::nullopt);
    }
    // With neither filter the result depends only on the history and the two ticks, not on the
    // player.
    return mw::shared_session_update(host.replica, acked, base);
}

std::shared_ptr<const mw::WorldUpdate> snapshot_unfiltered(const GameHost& host,
                                                           std::optional<std::uint32_t> acked,
                                                           std::optional<std::uint32_t> base) {
    // The same tick 0 rule as in `snapshot_for_player`; keep the two in step.
    if (host.world.tick == 0) {
        return mw::shared_session_update(host.replica, never_acknowledged, std::nullopt);
    }
    return mw::shared_session_update(host.replica, acked, base);
}

std::vector<net::UiMessageDto> ui_state_for_rejoin(GameHost& host, PlayerKey player) {
    std::vector<net::UiMessageDto> out;
    // Only the scripts' part needs the entity here. The block views and kits below are asked by
    // player key even when there is no character.
    if (auto entity = mw::player_character_id(host.world, player)) {
        out = script::ui_state_for_player(*host.scripts.state, *entity);
    }
    for (const auto& view_of : host.hooks.player_views) {
        // A view hook may have nothing to show for this player, and then adds no message.
        if (auto view = view_of(host.world, player)) out.push_back(std::move(*view));
    }
    // Kit messages come last, after the scripts' UI and the block views, so the client receives
    // them in that order.
    for (auto& message : kit_ui_state(host, player)) out.push_back(std::move(message));
    return out;
}

}  // namespace dravo::game
