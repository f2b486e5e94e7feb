#pragma once
// The client session: the game's client inside the tool, one record per simulated player. It
// takes the server's messages one at a time (already decoded by its host), keeps a mirror
// world of the game and returns what the client would send back or what its host must do. It
// has no connection, no thread and no clock of its own: every call gets the host's time in
// milliseconds. A call runs to its end before the next begins.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-net/server_message.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-client/fx.h"
#include "morva/morva-client/interp.h"
#include "morva/morva-client/mirror.h"
#include "morva/morva-client/ui_inbox.h"
#include "morva/morva-world/scene/stock_library.h"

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
}  // namespace output

/// One output of a session call.
using ClientOutput =
    std::variant<output::DecodeBundle, output::FirstSnapshot, output::Reloaded, output::UiReply>;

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
    /// The stock 3D library the host gave; installed at every world build.
    world::scene::StockLibrary stock_source;
    std::vector<RemoteEvent> remote_inbox;
    /// UI messages waiting for the view, oldest first.
    std::vector<dravo::net::UiMessageDto> ui_inbox;
    /// Open menus and the prompt queue.
    UiState ui;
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
void set_stock_source(ClientSession& session, world::scene::StockLibrary source);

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
