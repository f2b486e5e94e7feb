#pragma once
// StudioSession: the studio of a room started with a studio token. It holds the document that
// every editor shares, the edit history, the saver's copies, the document as the folder is
// known to hold it, the live map patches and changed scripts waiting for the room, the edit
// context and live index of the running world, the console window and the document version.
// The room owns it and touches it only on the server thread; every operation returns a
// `StudioUpdate` for the room to deliver.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/package.h"
#include "dravo/dravo-studio/doc/doc.h"
#include "dravo/dravo-studio/session/update.h"
#include "morva/morva-studio/edit_schema.h"
#include "morva/morva-studio/history.h"
#include "morva/morva-studio/world_mirror.h"

namespace morva::world {
struct World;
}

namespace dravo::studio {

using morva::studio::EditContext;
using morva::studio::LiveIndex;
using morva::studio::MapPatch;

/// Wrong tokens after which the room closes the connection.
inline constexpr std::uint32_t wrong_token_limit = 5;

/// The studio state of one room.
struct StudioSession {
    /// The token `Hello` must carry.
    std::string token;
    std::filesystem::path folder;
    /// Admitted editors in admission order, each once.
    std::vector<net::ConnId> editors;
    StudioDoc doc;
    morva::studio::EditHistory history;

    // ---- saver ----
    /// The manifest as last written or loaded.
    package::Manifest manifest_copy;
    SaveState state;
    /// When the next save is due; none when nothing waits.
    std::optional<Instant> deadline;
    /// The scripts and maps as last written.
    std::map<std::string, std::string> scripts_copy;
    std::map<std::string, Shared<DataValue>> maps_copy;
    /// The document as the folder is known to hold it.
    StudioDoc saved_doc;
    /// The state last reported to editors.
    SaveState reported_state;
    /// How the folder is read again, and the manifest checks of its writer.
    package::LoadFolderOptions load_options;
    /// The scene lines last rendered, for the entities they were rendered from: an entity the
    /// document still shares keeps its line.
    std::vector<Shared<StudioEntity>> scene_entities;
    std::vector<std::string> scene_lines;

    /// Live map changes committed since the room last delivered an update.
    std::vector<MapPatch> map_patches;
    /// What edits are checked against: the world's part and the folder's images.
    EditContext edit_context;
    LiveIndex live_index;

    // ---- console forwarding ----
    std::optional<Instant> console_since;
    std::uint32_t console_sent = 0;
    std::uint32_t console_dropped = 0;

    /// +1 for each commit, hand edit and reload.
    std::uint32_t version = 0;
    /// A committed edit set a script since the room last asked.
    bool scripts_changed = false;
    /// Wrong tokens per connection.
    std::map<net::ConnId, std::uint32_t> wrong_tokens;
};

/// Opens the session of a room from its token, game folder, loaded package and built world.
StudioSession open_studio_session(std::string token, std::filesystem::path folder,
                                  const package::Package& package,
                                  const morva::world::World& world);

/// Whether the connection is an editor.
bool is_editor(const StudioSession& session, net::ConnId key);

/// Forgets a closed connection: its editor entry and its wrong tokens.
void remove_editor(StudioSession& session, net::ConnId key);

/// Rebuilds the edit context and the live index after the world was rebuilt.
void refresh_session_views(StudioSession& session, const morva::world::World& world);

/// When a committed edit set a script since the last call: every script of the document in
/// package form (in key order); else none.
std::optional<std::vector<package::Script>> take_changed_scripts(StudioSession& session);

/// The edit context of a world with the image paths of the game folder's `images` (its
/// regular files, not its sub-folders or links, sorted; none when it cannot be read).
EditContext build_edit_context(const morva::world::World& world,
                               const std::filesystem::path& folder);

/// The `Granted` answer of the current document and version.
net::StudioAnswer granted(const StudioSession& session);

}  // namespace dravo::studio
