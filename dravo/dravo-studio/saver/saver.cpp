/*
 * Writes the session's document to its folder in the order scene, manifest, scripts, maps,
 * stopping at the first failure. Each step skips what is unchanged, judged by copies kept in the
 * session or, for the scene, by the file on disk, and gives either nothing or an error text.
 * `schedule_save` sets a deadline, `run_saver` acts once it is reached and sets the state, and
 * `report_save_state` turns a changed state into an answer for the editors.
 */
#include "dravo/dravo-studio/saver/saver.h"

#include "dravo/dravo-package/save/file_writes.h"
#include "dravo/dravo-package/save/save.h"
#include "dravo/dravo-studio/saver/script_files.h"
#include "lib/sys/files.h"
#include "morva/morva-studio/doc_tables.h"

namespace dravo::studio {
namespace {

using Failure = std::optional<std::string>;

// The scene's text, rendering only the entities that changed since the last save.
std::string scene_text(StudioSession& session) {
    const auto& entities = session.doc.entities;
    std::vector<std::string> lines;
    lines.reserve(entities.size());
    for (std::size_t i = 0; i < entities.size(); ++i) {
        // Lines are reused by index: after A, B, C, removing A compares B with A and C with B, so
        // both are rendered again.
        const bool kept =
            i < session.scene_entities.size() && entities[i].shares(session.scene_entities[i]);
        lines.push_back(kept ? std::move(session.scene_lines[i])
                             : package::scene_entity_line(*entities[i]));
    }
    std::string text = package::scene_json_from_lines(lines);
    // This only remembers rendered lines and says nothing about the disk. It may therefore be
    // updated before the write: after a failed one, `write_scene` still sees that the file
    // differs.
    session.scene_entities = entities;
    session.scene_lines = std::move(lines);
    return text;
}

Failure write_scene(StudioSession& session) {
    const std::string text = scene_text(session);
    // The scene is rewritten at every save, unless the file already holds these bytes.
    if (auto held = sys::read_file(session.folder / "scene.json"); held && *held == text) {
        return std::nullopt;
    }
    if (auto written = package::write_file_atomically(session.folder, "scene.json", text);
        !written) {
        return written.error().message();
    }
    return std::nullopt;
}

Failure write_manifest(StudioSession& session) {
    package::Manifest manifest = session.manifest_copy;
    if (auto issue = morva::studio::manifest_from_doc(manifest, session.doc)) {
        return morva::studio::issue_text(*issue);
    }
    // The manifest started as the last written one, so equality means that the document changed
    // nothing in it.
    if (manifest == session.manifest_copy) return std::nullopt;
    if (auto saved = package::save_package(session.folder, manifest, session.load_options.checks);
        !saved) {
        return saved.error().to_string();
    }
    session.manifest_copy = std::move(manifest);
    return std::nullopt;
}

Failure write_scripts(StudioSession& session) {
    const auto& scripts = session.doc.scripts;
    if (scripts == session.scripts_copy) return std::nullopt;
    // New and changed scripts are written before removed ones are deleted, so a renamed script
    // that fails halfway leaves both files rather than neither.
    for (const auto& [key, source] : scripts) {
        const auto old = session.scripts_copy.find(key);
        if (old != session.scripts_copy.end() && old->second == source) continue;
        if (auto written = write_script_file(session.folder, key, source); !written) {
            return written.error().message();
        }
    }
    for (const auto& [key, source] : session.scripts_copy) {
        if (scripts.contains(key)) continue;
        if (auto deleted = delete_script_file(session.folder, key); !deleted) {
            return deleted.error().message();
        }
    }
    // Reached only when both loops finished. After a failure halfway, the next try writes again
    // even the files that had succeeded.
    session.scripts_copy = scripts;
    return std::nullopt;
}

// Shared storage settles the question cheaply; the contents are compared only when the storage
// differs.
bool same_map(const Shared<DataValue>& a, const Shared<DataValue>& b) {
    return a.shares(b) || *a == *b;
}

Failure write_maps(StudioSession& session) {
    const auto& maps = session.doc.maps;
    const auto& copy = session.maps_copy;
    // The sizes are compared first because `std::equal` reads as many elements of `copy` as `maps`
    // has.
    const bool same =
        maps.size() == copy.size() &&
        std::equal(maps.begin(), maps.end(), copy.begin(), [](const auto& a, const auto& b) {
            return a.first == b.first && same_map(a.second, b.second);
        });
    if (same) return std::nullopt;
    for (const auto& [id, map] : maps) {
        const auto old = copy.find(id);
        if (old != copy.end() && same_map(old->second, map)) continue;
        if (auto written = package::write_map_file(session.folder, id, *map); !written) {
            return written.error().message();
        }
    }
    for (const auto& [id, map] : copy) {
        if (maps.contains(id)) continue;
        // An empty value in place of the map asks for the file's removal.
        if (auto removed = package::write_map_file(session.folder, id, std::nullopt); !removed) {
            return removed.error().message();
        }
    }
    session.maps_copy = maps;
    return std::nullopt;
}

}  // namespace

void schedule_save(StudioSession& session, Instant now) {
    // Replaces any earlier deadline, a retry's included: commits at 0, 200 and 400 ms are written
    // no sooner than 700 ms.
    session.deadline = now + save_delay;
    session.state = SaveState::saving();
}

SaveState run_saver(StudioSession& session, Instant now) {
    if (!session.deadline || now < *session.deadline) return session.state;
    session.deadline.reset();
    // Each step's copy is taken only when the whole step succeeded, so that a retry compares
    // against what was last written.
    Failure failure = write_scene(session);
    if (!failure) failure = write_manifest(session);
    if (!failure) failure = write_scripts(session);
    if (!failure) failure = write_maps(session);
    if (failure) {
        // The deadline was cleared above, so without a new one the failed save would wait for the
        // next commit.
        session.deadline = now + save_retry_delay;
        session.state = SaveState::not_saved(std::move(*failure));
        return session.state;
    }
    session.state = SaveState::saved();
    session.saved_doc = session.doc;
    return session.state;
}

std::optional<StudioUpdate> report_save_state(StudioSession& session, SaveState state) {
    // Retries that end in an equal state are not reported again.
    if (state == session.reported_state) return std::nullopt;
    session.reported_state = state;
    StudioUpdate update;
    if (state.kind == SaveState::Kind::NotSaved) {
        update.lines.push_back("studio: not saved: " + state.error);
    }
    update.answer = net::studio_answer::Save{state.text()};
    return update;
}

std::optional<StudioUpdate> tick_saver(StudioSession& session, Instant now) {
    return report_save_state(session, run_saver(session, now));
}

std::optional<StudioUpdate> save_now(StudioSession& session, Instant now) {
    schedule_save(session, now);
    // Passing a time `save_delay` ahead meets the deadline just set, so the save runs in this
    // call. If it fails, the retry is due 1.3 s after `now`.
    return report_save_state(session, run_saver(session, now + save_delay));
}

}  // namespace dravo::studio
