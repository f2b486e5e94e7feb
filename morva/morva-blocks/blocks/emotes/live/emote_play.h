#pragma once
// Emote playback: a figure's `Emote` from its start to its stop (every ending goes through
// `stop_emote`, which announces it), a player's requests from the wheel, a UI menu or chat with
// their six refusals and one-second window, the short-emote hold move, and the block's
// per-tick system, end-of-step event hook and player-left hook.

#include <map>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The emotes block's bookkeeping, a world resource.
struct EmoteState {
    /// Players that wear the emote hold move.
    std::vector<ScriptId> held;
    /// World time (s) of each player's last accepted request.
    std::map<ScriptId, double> last_request;
    /// World time (s) of each player's last `Damaged`.
    std::map<ScriptId, double> last_damage;
};

/// A figure's running emote.
struct EmoteReading {
    std::string id;
    double started = 0;
    double until = 0;
    bool ends = false;
    /// The seat while seated.
    std::optional<ScriptId> part;
};

/// The entity's emote; none without one or with an empty id.
std::optional<EmoteReading> emote_of(const world::World& world, ScriptId entity);

/// How an emote starts.
struct EmoteStart {
    /// None: the clip's own loop flag.
    std::optional<bool> loop;
    std::optional<double> seconds;
    std::optional<ScriptId> part;
    bool from_input = false;
};

/// Starts the emote without the request checks; false for an unknown clip, an entity without
/// `Transform`, a spectating or riding player.
bool start_emote(world::World& world, ScriptId entity, std::string_view id,
                 const EmoteStart& options);

/// Stops the entity's emote with `Stopped` (and `Stood` when seated); false when none played.
bool stop_emote(world::World& world, ScriptId entity);

/// A player's request with its checks; true when accepted (also when the start failed).
bool request_emote(world::World& world, ScriptId player, std::string_view id, bool from_input);

/// A UI reply of the emote wheel's menu: its chosen text requested as an emote.
bool emote_ui_reply(world::World& world, ScriptId player, const dravo::net::UiReply& reply);

/// The "emotes" system: ends emotes that must end, then plays wheel picks.
void emotes_system(world::World& world);

/// The end-of-step hook: chat's "/e " command, deaths and damage.
void emotes_on_events(world::World& world, std::span<const BlockEvent> events);

/// Forgets a leaving player's bookkeeping.
void emotes_player_left(world::World& world, ScriptId player);

/// A call's entity argument at `index`: a set entity ("expected an entity") that exists
/// ("no entity {}").
std::expected<ScriptId, std::string> emote_entity_arg(const world::World& world,
                                                      std::span<const Value> args,
                                                      std::size_t index);

/// The calls `play`, `stop`, `playing`, `name` and `ui`.
BlockCallResult emotes_play_call(world::World& world, std::span<const Value> args);
BlockCallResult emotes_stop_call(world::World& world, std::span<const Value> args);
BlockCallResult emotes_playing_call(world::World& world, std::span<const Value> args);
BlockCallResult emotes_name_call(world::World& world, std::span<const Value> args);
BlockCallResult emotes_ui_call(world::World& world, std::span<const Value> args);

}  // namespace morva::blocks
