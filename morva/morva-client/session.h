#pragma once
// The client session: the game's client inside the tool, one record per simulated player. It
// takes the server's messages one at a time (already decoded by its host), keeps a mirror
// world of the game and returns what the client would send back or what its host must do. It
// has no connection, no thread and no clock of its own: every call gets the host's time in
// milliseconds. A call runs to its end before the next begins.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-net/messages/server_message.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-client/prediction/ball_predict.h"
#include "morva/morva-client/input/client_build.h"
#include "morva/morva-client/input/ability_press.h"
#include "morva/morva-client/feedback.h"
#include "morva/morva-client/fx.h"
#include "morva/morva-client/input/held_use.h"
#include "morva/morva-client/prediction/history.h"
#include "morva/morva-client/poses/interp.h"
#include "morva/morva-client/kit_screens.h"
#include "morva/morva-client/mirror.h"
#include "morva/morva-client/prediction/prediction.h"
#include "morva/morva-client/input/press_moves.h"
#include "morva/morva-client/poses/riding.h"
#include "morva/morva-client/input/taps.h"
#include "morva/morva-client/ui_inbox.h"
#include "morva/morva-client/prediction/view_feed.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::client {

/// A bundle's BLAKE3 digest.
using Digest = dravo::net::Digest;

/// The messages a session takes, as its host decoded them.
namespace message {
/// The server admits the client: its script kinds, bundle digest and size, tick rate and
/// the entity of the client's player (0: none).
using Welcome = dravo::net::server_msg::Welcome;
/// A slice of the bundle at a byte offset.
using BundleChunk = dravo::net::server_msg::BundleChunk;
/// One world update with the input acknowledgement and the tick's effects.
using Snapshot = dravo::net::server_msg::Snapshot;
/// A script's remote event.
using Remote = dravo::net::server_msg::Remote;
/// The game was reloaded: new script kinds and a new bundle.
using Reload = dravo::net::server_msg::Reload;
/// One UI message for the view.
using Ui = dravo::net::server_msg::Ui;
/// The server ends the session (or asks the client to come again: "reloading").
using Kick = dravo::net::server_msg::Kick;
/// The connection closed.
struct Closed {
    std::string reason;
};
/// A genre kit's change to the running world.
struct Patch {
    std::string kit;
    std::string name;
    schema::Value value;
};
}  // namespace message

/// One server message as the session receives it.
using SessionMessage =
    std::variant<message::Welcome, message::BundleChunk, message::Snapshot, message::Remote,
                 message::Reload, message::Ui, message::Kick, message::Closed, message::Patch>;

/// What a session call asks of its host.
namespace output {
/// The bundle is complete and its digest checked: decode it and call `take_package`.
struct DecodeBundle {
    std::vector<std::uint8_t> bytes;
    Digest digest{};
};
/// The first snapshot of the current client world was applied.
struct FirstSnapshot {};
/// A reloaded package was taken into the running world.
struct Reloaded {};
/// A reply to the server: a prompt the session closed without showing it.
struct UiReply {
    UiReplyOut reply;
};
/// The action ids the bits of the inputs' held actions refer to from now on.
struct SetActions {
    std::vector<std::string> ids;
};
/// One frame's input, with the newest snapshot tick applied (none before the first).
struct SendInput {
    std::optional<std::uint32_t> ack;
    world::ControlInput input;
};
}  // namespace output

/// One output of a session call.
using ClientOutput = std::variant<output::DecodeBundle, output::FirstSnapshot, output::Reloaded,
                                  output::UiReply, output::SetActions, output::SendInput>;

/// The session's states.
namespace state {
struct Connecting {};
struct AwaitingBundle {
    std::uint32_t received = 0;
    std::uint32_t total = 0;
};
struct Playing {};
struct Rejoining {
    std::uint32_t count = 0;
};
struct Failed {
    std::string reason;
};
struct Replaced {};
}  // namespace state

/// Where the session stands.
using SessionState = std::variant<state::Connecting, state::AwaitingBundle, state::Playing,
                                  state::Rejoining, state::Failed, state::Replaced>;

/// A Welcome taken whose world is not built yet.
struct PendingWelcome {
    std::vector<blocks::BlockComponent> definitions;
    /// The client's player entity (0: none).
    world::ScriptId player = 0;
};

/// The bundle being received.
struct BundleAssembly {
    std::vector<std::uint8_t> bytes;
    /// Present for a reload while playing: the kinds to define again.
    std::optional<std::vector<blocks::BlockComponent>> reload_definitions;
    Digest digest{};
    std::uint32_t size = 0;
    bool complete = false;
};

/// The bundle the current world was built from.
struct LoadedBundle {
    std::vector<std::uint8_t> bytes;
    dravo::package::Package package;
    Digest digest{};
};

/// A script's remote event waiting for the host.
struct RemoteEvent {
    std::string name;
    schema::ValueList arguments;
};

/// The mirror world and the client-side state beside it.
struct ClientWorld {
    world::World world;
    /// The client's player entity from the Welcome (0: none).
    world::ScriptId local_player = 0;
    /// The player key `join_mirror` gave once the local player joined.
    std::optional<world::PlayerKey> local_entity;
    /// The newest snapshot tick applied.
    std::optional<std::uint32_t> last_tick;
    /// The game's relevance radius (m).
    std::optional<float> relevance_radius;
    /// What the view plays: sounds, pulses, music, levels, bursts and beams.
    ClientFx fx;
    /// The render clock and the pose history.
    InterpState interp;
    /// The newest input frame's input (the view reads its yaw and pitch).
    world::ControlInput last_input;
    /// This frame's look (yaw, pitch in rad) when something overrides the input's.
    std::optional<std::pair<float, float>> look_override;
    /// View turn added this frame (rad); 1 in `smooth_yaw` adds the smoothing terms to the yaw.
    float view_yaw_extra = 0.0f;
    std::uint8_t smooth_yaw = 0;
    /// The newest predicted step's turn per tick (rad).
    float step_turn = 0.0f;
    /// The view turn accumulated by replays (rad).
    float yaw_drift = 0.0f;
    /// Corrections that fade out: positions (m), the clock (ticks) and the yaw (rad).
    FadingOffset<schema::Vec3> correction_offset;
    FadingOffset<schema::Vec3> seat_offset;
    FadingOffset<float> tick_offset;
    FadingOffset<float> yaw_offset;
    /// The poses the view blends from during the tick after an input frame.
    StepBlend step_blend;
    /// The predicted frames the server has not consumed yet, oldest first.
    std::deque<HistoryRecord> input_history;
    /// The local player's press state that the frames' moves are derived from.
    ActionState action_state;
    /// The snapshot tick at the last prediction check.
    std::optional<std::uint32_t> acked_seq;

    // ---- prediction bookkeeping ----
    /// The input of the newest record dropped from the front of the history.
    world::ControlInput history_base;
    /// The acknowledged input seen at the previous check, and the skipped-input absorption:
    /// given up until the next new acknowledgement, the lag's start and its reference.
    std::uint32_t last_ack = 0;
    bool stalled = false;
    std::optional<std::uint32_t> lag_start;
    std::optional<std::uint32_t> lag_ref;
    /// The local player's stamped pushes as last seen.
    std::vector<world::Push> known_pushes;
    /// The local player's placement count and seat vehicle at the last check.
    std::optional<std::uint32_t> reconciled_gen;
    std::optional<world::ScriptId> seated_vehicle;
    CorrectionStats correction_stats;
    /// Input frames since the last applied snapshot.
    std::uint32_t frames_since_snapshot = 0;
    /// Tracers, hit markers, the press label and what the feedback features hid.
    Feedback feedback;

    // ---- input frame ----
    /// Input events waiting for a free input (at most 8), and an emote-wheel position the
    /// host asked for (0: none).
    std::deque<world::Press> event_queue;
    std::uint8_t pending_emote = 0;
    /// The action ids last sent with `SetActions`.
    std::vector<std::string> sent_actions;
    /// A flag the session raises for its host when something worth a look happened.
    bool noteworthy = false;
    /// The spectating camera: whether a player is followed, and whom.
    bool following = false;
    world::ScriptId follow_target = 0;
    /// The last emote the client started.
    std::optional<PlayingEmote> started_emote;
    /// The predicted use of the held item or weapon, and the primary button as the use step
    /// last saw it.
    LocalUse local_use;
    std::uint8_t prev_primary = 0;
    /// The abilities pressed and not yet pressed again, the newest last.
    std::vector<AbilityPress> ability_presses;
    /// The balls' predicted poses and their fading corrections.
    BallPrediction ball_prediction;
    /// Players carried by the moving parts they stand on.
    RideStates ride_states;
    /// Whether the local player looked through the free camera in the last input frame.
    bool free_view = false;
    /// The view's taps, camera and drag, and the client's building state.
    PointerInput pointer;
    BuildInput build;
};

/// The in-process client's whole state.
struct ClientSession {
    /// The player's display name.
    std::string name;
    SessionState state;
    /// The server's tick rate (Hz), 30 until a Welcome sets it.
    std::uint32_t tick_hz = 30;
    /// Welcome messages taken.
    std::int32_t welcomes = 0;
    /// The newest host time seen (ms).
    std::uint64_t clock_ms = 0;
    /// Since when (ms) the session waits to be admitted again.
    std::optional<std::uint64_t> rejoin_since;
    std::optional<PendingWelcome> pending_welcome;
    std::optional<BundleAssembly> assembly;
    std::optional<LoadedBundle> loaded;
    std::optional<ClientWorld> client;
    /// The stock 3D library the host gave (the built-in one unless it set another); installed
    /// at every world build.
    std::shared_ptr<const world::scene::StockLibrary> stock_source;
    std::vector<RemoteEvent> remote_inbox;
    /// UI messages waiting for the view, oldest first.
    std::vector<dravo::net::UiMessageDto> ui_inbox;
    /// Open menus and the prompt queue.
    UiState ui;
    /// The kits' player-side screens.
    KitScreens kit_screens;
    /// The local player's health after the last snapshot.
    std::optional<double> last_health;
    /// When the local player's health last dropped (ms).
    std::optional<std::uint64_t> hurt_at;
    /// Kit patches that came before the client world.
    std::vector<message::Patch> queued_patches;
    /// The last problem the session noticed; each new one replaces it.
    std::string notice;
};

/// A new session in `Connecting`.
ClientSession new_client_session(std::string name);

/// Replaces the stock source; a running world gets the new library at once.
void set_stock_source(ClientSession& session,
                      std::shared_ptr<const world::scene::StockLibrary> source);

/// Takes one server message at host time `now` (ms).
std::vector<ClientOutput> on_server_message(ClientSession& session, SessionMessage message,
                                            std::uint64_t now);

/// Takes the host's decoding of the bundle asked for by `DecodeBundle`: the package, or the
/// error text.
std::vector<ClientOutput> take_package(ClientSession& session,
                                       std::expected<dravo::package::Package, std::string> result);

/// Ends the session in `Failed` with the text, dropping the world, the assembly and the
/// pending Welcome.
void fail_session(ClientSession& session, std::string text);

}  // namespace morva::client
