#pragma once
// Hand edits on disk: when the game folder changed under a running studio, a change of the
// scene and the scripts alone is taken over as edits, op by op, into the document and the
// running world; any other change reloads the document whole. Either way the history is
// cleared and every editor receives the whole new document as `Granted`. The studio's own
// saves are told apart by `saved_doc`, the document as the folder is known to hold it.

#include <string>
#include <variant>

#include "dravo/dravo-studio/session/session.h"

namespace dravo::studio {

/// The folder holds nothing the document lacks.
struct NothingToPatch {};

/// Nothing to do, the text of a refused hand edit, or the update for every editor.
using PatchResult = std::variant<NothingToPatch, std::string, StudioUpdate>;

/// Takes a hand edit: the edits from `saved_doc` to the folder's document are applied onto
/// the current document, so that edits still waiting for the saver survive. A refused edit
/// gives "hand edit not applied: {path}: {message}" and changes nothing. An edit the world
/// refuses is told and asks for a restart.
PatchResult patch_session_from_disk(StudioSession& session, const StudioDoc& folder_doc,
                                    morva::world::World& world);

/// Replaces the document with the folder's (after the room rebuilt the world from it): the
/// saver starts over from the folder when its package loads, the history is cleared, the
/// views are rebuilt.
StudioUpdate reload_session_from_disk(StudioSession& session, const StudioDoc& folder_doc,
                                      const morva::world::World& world);

}  // namespace dravo::studio
