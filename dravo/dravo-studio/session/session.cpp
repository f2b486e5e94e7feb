/*
 * Opens a studio session and keeps the parts of it that are derived from other state. Opening
 * builds the document from the package and starts all saver copies equal to it. The edit context
 * comes from the world and the image folder, the live index from the world and the document, so
 * both must be refreshed when the world is rebuilt. The remaining functions keep the editor list,
 * hand changed scripts over once and build the `Granted` answer.
 */
#include "dravo/dravo-studio/session/session.h"

#include <algorithm>

#include "dravo/dravo-studio/doc/doc_from_package.h"
#include "dravo/dravo-studio/doc/doc_json.h"
#include "lib/base/text.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::studio {

std::string SaveState::text() const {
    switch (kind) {
        case Kind::Saved:
            return "saved";
        case Kind::Saving:
            return "saving";
        case Kind::NotSaved:
            break;
    }
    return "not saved: " + error;
}

StudioSession open_studio_session(std::string token, std::filesystem::path folder,
                                  const package::Package& package,
                                  const morva::world::World& world) {
    StudioSession session;
    session.token = std::move(token);
    session.folder = std::move(folder);
    // Comes before the copies, the live index and `saved_doc`, which are all taken from this
    // document. Since they start equal, the first diff against `saved_doc` shows only what changed
    // after opening.
    session.doc = doc_from_package(package);
    session.manifest_copy = package.manifest;
    session.scripts_copy = session.doc.scripts;
    session.maps_copy = session.doc.maps;
    session.load_options = morva::world::package::package_load_options();
    // Uses `session.folder`, because the `folder` parameter was moved from above.
    session.edit_context = build_edit_context(world, session.folder);
    session.live_index = morva::studio::index_live_entities(world, session.doc);
    session.saved_doc = session.doc;
    return session;
}

bool is_editor(const StudioSession& session, net::ConnId key) {
    return std::find(session.editors.begin(), session.editors.end(), key) != session.editors.end();
}

void remove_editor(StudioSession& session, net::ConnId key) {
    std::erase(session.editors, key);
    session.wrong_tokens.erase(key);
}

// `session.doc` must already be the new document, as the index is built from it.
void refresh_session_views(StudioSession& session, const morva::world::World& world) {
    session.edit_context = build_edit_context(world, session.folder);
    session.live_index = morva::studio::index_live_entities(world, session.doc);
}

std::optional<std::vector<package::Script>> take_changed_scripts(StudioSession& session) {
    if (!session.scripts_changed) return std::nullopt;
    // Cleared before the list is built, so a second call without a new script edit gives none.
    // When the last script was deleted the caller gets an empty list, which differs from none.
    session.scripts_changed = false;
    std::vector<package::Script> scripts;
    for (const auto& [key, source] : session.doc.scripts) {
        // A key that can't be turned into a script is left out of the list.
        if (auto script = script_from_key(key, source)) {
            scripts.push_back(
                package::Script{script->side, std::move(script->path), std::move(script->source)});
        }
    }
    return scripts;
}

EditContext build_edit_context(const morva::world::World& world,
                               const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> images;
    std::error_code error;
    // The error-code overloads don't throw on file system errors: a missing `images` folder gives
    // no round at all, and a failure midway ends the loop with the names found so far.
    for (fs::directory_iterator it(folder / "images", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code entry_error;
        // Links are skipped, also links to files: only regular files of the folder itself.
        const fs::file_status status = it->symlink_status(entry_error);
        if (entry_error || !fs::is_regular_file(status)) continue;
        const std::string name = it->path().filename().string();
        if (!base::is_valid_utf8(name)) continue;
        images.push_back("images/" + name);
    }
    // A directory is listed in no defined order; sorting gives the same context for the same
    // files.
    std::sort(images.begin(), images.end());
    return morva::studio::context_with_images(morva::studio::edit_context_from_world(world),
                                              std::move(images));
}

net::StudioAnswer granted(const StudioSession& session) {
    // Pairs document and version as they are now, so callers raise the version first.
    return net::studio_answer::Granted{doc_to_json(session.doc), session.version};
}

}  // namespace dravo::studio
