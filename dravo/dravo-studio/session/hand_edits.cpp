/*
 * Brings a folder document that changed on disk into a live session. The patch path diffs the
 * folder against `saved_doc`, replays the ops on a copy of the current document, mirrors them into
 * the world and then stores the result. The reload path replaces the document and the saver's
 * copies and rebuilds the views. Both clear the history and raise the version before `granted`
 * reads it.
 */
#include "dravo/dravo-studio/session/hand_edits.h"

#include <fmt/format.h>

#include "morva/morva-studio/apply_op.h"
#include "morva/morva-studio/doc_diff.h"
#include "morva/morva-studio/world_mirror.h"

namespace dravo::studio {

PatchResult patch_session_from_disk(StudioSession& session, const StudioDoc& folder_doc,
                                    morva::world::World& world) {
    const std::vector<StudioOp> hand_edits =
        morva::studio::diff_docs(session.saved_doc, folder_doc, session.edit_context);
    if (hand_edits.empty()) return NothingToPatch{};
    // The document may already equal the folder while `saved_doc` lags behind: with `saved_doc` A,
    // document B and folder B, the first diff has ops and this one none. The history survives
    // then.
    if (morva::studio::diff_docs(session.doc, folder_doc, session.edit_context).empty())
        return NothingToPatch{};
    StudioDoc patched = session.doc;
    std::vector<StudioOp> applied;
    applied.reserve(hand_edits.size());
    for (const StudioOp& edit : hand_edits) {
        auto one = morva::studio::apply_op(patched, edit, session.edit_context);
        if (!one) {
            return fmt::format("hand edit not applied: {}: {}", one.error().path,
                               one.error().message);
        }
        // The next edit builds on this result. A refusal above drops `patched` while session and
        // world are still untouched.
        patched = std::move(one->doc);
        applied.push_back(std::move(one->op));
    }
    StudioUpdate update;
    update.lines.push_back(fmt::format("studio: hand edit, {} changes", applied.size()));
    for (const StudioOp& edit : applied) {
        if (is_restart_kind(op_kind(edit))) continue;
        if (auto mirrored = morva::studio::apply_op_to_world(world, edit, session.live_index);
            !mirrored) {
            // The world is rebuilt from the saved document, so that it follows the folder.
            update.lines.push_back("studio: world kept its value: " + mirrored.error());
            update.restart = true;
        }
    }
    session.doc = std::move(patched);
    // Not `patched`: edits the folder still lacks must remain a difference from `saved_doc`.
    session.saved_doc = folder_doc;
    morva::studio::clear_history(session.history);
    ++session.version;
    update.answer = granted(session);
    return update;
}

StudioUpdate reload_session_from_disk(StudioSession& session, const StudioDoc& folder_doc,
                                      const morva::world::World& world) {
    if (auto loaded = package::load_package_folder(session.folder, session.load_options)) {
        session.manifest_copy = loaded->package.manifest;
        session.state = SaveState::saved();
        session.deadline.reset();
    }
    session.scripts_copy = folder_doc.scripts;
    session.maps_copy = folder_doc.maps;
    session.doc = folder_doc;
    session.saved_doc = folder_doc;
    morva::studio::clear_history(session.history);
    ++session.version;
    // Comes after the document is replaced, because the live index is built from `session.doc`.
    refresh_session_views(session, world);
    return StudioUpdate{
        {"studio: the package changed on disk; edit history cleared"}, granted(session), false};
}

}  // namespace dravo::studio
