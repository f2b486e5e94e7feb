/*
 * Carries out the studio's work on the running room: it answers asks, passes updates to editors
 * and brings changes into the game by the lightest road that will do. Map changes are patched
 * live, script changes reload the scripts, and the rest rebuilds the world from the game folder. A
 * request flows from on_studio_event through the studio session to finish_studio_update, which
 * picks the road. Edits are saved before a rebuild, because the rebuild reads the folder and not
 * the studio's document. sync_studio_project covers the other direction, from a changed folder to
 * the session.
 */
#include "dravo/dravo-server/studio/events.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/reload/reload.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-studio/doc/doc_from_package.h"
#include "dravo/dravo-studio/saver/saver.h"
#include "dravo/dravo-studio/session/console.h"
#include "dravo/dravo-studio/session/hand_edits.h"
#include "dravo/dravo-studio/session/requests/requests.h"
#include "morva/morva-studio/apply_op.h"
#include "morva/morva-studio/doc_tables.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::server {
namespace {

namespace answer = net::studio_answer;

// Stamps the line with the current world tick.
void print(Room& room, const std::string& line) {
    game::feed_print(room.feed, room.host.world.tick, line);
}

studio::Instant now_of(const Room& room) { return room.clocks.monotonic(); }

// The connections that play or watch, in ascending order.
std::vector<net::ConnId> audience(const Room& room) {
    std::vector<net::ConnId> out;
    for (const auto& [conn, session] : room.sessions) {
        if (session.player || session.spectator) out.push_back(conn);
    }
    return out;
}

// Sends the pending map patches live; false when one cannot go (the world must restart).
bool send_map_patches(Room& room, std::vector<studio::MapPatch> patches) {
    for (studio::MapPatch& patch : patches) {
        const std::string path = fmt::format("{}/{}.json", patch.section, patch.id);
        const net::ServerMessage message{
            net::ServerMessage::Patch{patch.section, patch.id, patch.map}};
        std::optional<std::string> refused;
        // Encoding is tried before the host's map is touched, so a map that cannot be sent to the
        // players is not put into the running package either.
        if (auto encoded = net::encode_server_message(message); !encoded) {
            refused = net::encode_error_text(encoded.error());
        } else {
            refused = patch_host_map(room.host, patch.section, patch.id, patch.map);
        }
        // Patches earlier in the list have already gone out and stay applied; the later ones are
        // skipped. The caller answers false with a restart.
        if (refused) {
            print(room, fmt::format("studio: {} restarts the world: {}", path, *refused));
            return false;
        }
        for (const net::ConnId conn : audience(room)) send_to_session(room, conn, message, true);
        print(room, fmt::format("studio: patched {} live", path));
    }
    return true;
}

// Reloads the running game's scripts from the studio's document.
void reload_studio_scripts(Room& room, std::vector<package::Script> scripts) {
    package::Package package = room.host.package;
    package.scripts = std::move(scripts);
    // Gives the scripts one fixed order, by side name and then by path, whatever order they
    // arrived in.
    std::sort(package.scripts.begin(), package.scripts.end(), [](const auto& a, const auto& b) {
        const auto side_a = package::side_name(a.side);
        const auto side_b = package::side_name(b.side);
        return side_a != side_b ? side_a < side_b : a.path < b.path;
    });
    reload_room_scripts(room, package);
}

void answer_ask(net::QueueSender<net::StudioAnswer>& reply, net::StudioAnswer answer) {
    // A closed channel means the MCP side gave up; the request still took effect.
    reply.offer(std::move(answer));
}

}  // namespace

void send_studio_answer(Room& room, net::ConnId editor, const net::StudioAnswer& answer) {
    send_to_session(room, editor, net::ServerMessage{net::ServerMessage::Studio{answer}}, true);
}

void deliver_studio_update(Room& room, const StudioUpdate& update) {
    for (const std::string& line : update.lines) print(room, line);
    if (!room.studio) return;
    // Works on a copy, so the loop holds even if sending changes the session's editor list.
    const std::vector<net::ConnId> editors = room.studio->editors;
    for (const net::ConnId editor : editors) send_studio_answer(room, editor, update.answer);
}

void deliver_studio_update(Room& room, const std::optional<StudioUpdate>& update) {
    if (update) deliver_studio_update(room, *update);
}

void finish_studio_update(Room& room, const StudioUpdate& update,
                          std::optional<net::ConnId> requester, bool reset) {
    for (const std::string& line : update.lines) print(room, line);
    if (!room.studio) return;
    StudioSession& session = *room.studio;
    // Changed scripts and pending patches are both taken out of the session before anything is
    // sent, so a later update does not find them again.
    auto scripts = studio::take_changed_scripts(session);
    std::vector<studio::MapPatch> patches = std::move(session.map_patches);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    session.map_patches.clear();
    if (const auto* applied = std::get_if<answer::Applied>(&update.answer)) {
        const answer::Applied copy{0, applied->version, applied->ops};
        const std::vector<net::ConnId> editors = session.editors;
        for (const net::ConnId editor : editors) {
            // With no requester the optional differs from every connection, so all editors get the
            // copy. That is the case for MCP asks, whose sender is not in the editor list.
            if (editor != requester) send_studio_answer(room, editor, copy);
        }
    }
    // The patches go out even when the update asks for a restart; the restart then follows.
    const bool patched = send_map_patches(room, std::move(patches));
    if (update.restart || !patched) {
        // The rebuild loads the saved scripts with everything else.
        restart_studio_world(room, reset);
        return;
    }
    if (scripts) reload_studio_scripts(room, std::move(*scripts));
}

void restart_studio_world(Room& room, bool reset) {
    if (room.studio) {
        deliver_studio_update(room, studio::save_now(*room.studio, now_of(room)));
        // Rebuilding now would load a folder that lacks the unsaved edits, so any state other than
        // Saved ends the restart here.
        if (room.studio->reported_state.kind != studio::SaveState::Kind::Saved) {
            const std::string line = "studio: error: not restarted: the edits aren't saved yet";
            deliver_studio_update(room, StudioUpdate{{line}, answer::Console{{line}}, false});
            return;
        }
    }
    auto loaded = package::load_package_folder(room.game_folder,
                                               morva::world::package::package_load_options());
    // Nothing in the room has been replaced yet, so returning leaves the running world as it was.
    if (!loaded) {
        for (const std::string& line : problem_messages(loaded.error()))
            print(room, "error: " + line);
        return;
    }
    // The folder watch would otherwise see the same change and rebuild a second time.
    room.reload.package = loaded->package;
    // Has to come after the copy into `room.reload.package`, since the package is moved away here.
    reload_game(room, std::move(loaded->package), reset, loaded->warnings);
}

void on_studio_event(Room& room, StudioAsk ask) {
    // Every studio event is studio activity for the hosted idle stop.
    if (room.hosted && room.hosted->platform_link) {
        // should_stop measures the studio's idle time from this mark. It is set before the kind of
        // ask is looked at, so even an ask that is dropped below counts.
        room.hosted->platform_link->studio_idle_since = room.clocks.monotonic();
    }
    const studio::Instant now = now_of(room);
    if (auto* console = std::get_if<StudioAsk::Console>(&ask.kind)) {
        console->answer.offer(console_since(room.console, console->since));
        return;
    }
    if (auto* doc = std::get_if<StudioAsk::Doc>(&ask.kind)) {
        if (room.studio) doc->answer.offer(room.studio->doc);
        return;
    }
    if (auto* folder = std::get_if<StudioAsk::Folder>(&ask.kind)) {
        if (!room.studio) return;
        // Saving first lets the asker find the latest edits in the folder it is told of. The
        // answer goes out whether or not the save succeeded.
        deliver_studio_update(room, studio::save_now(*room.studio, now));
        folder->answer.offer(FolderAnswer{room.game_folder.string(), room.hosted.has_value()});
        return;
    }
    // The other kinds have returned above; std::get throws if the ask holds anything but a Studio
    // request here.
    auto& request = std::get<StudioAsk::Studio>(ask.kind);
    if (std::holds_alternative<net::studio_request::ScriptErrors>(request.request)) {
        answer_ask(request.answer,
                   answer::ScriptErrors{live_script_error_texts(room.live_script_errors)});
        return;
    }
    if (!room.studio) return;
    const StudioUpdate update =
        studio::handle_worker_request(*room.studio, request.request, room.host.world, now);
    // The requester is answered before the update is finished, so its answer does not wait for a
    // restart or a script reload.
    answer_ask(request.answer, update.answer);
    finish_studio_update(room, update, std::nullopt,
                         std::holds_alternative<net::studio_request::Reset>(request.request));
}

void studio_tick(Room& room) {
    const studio::Instant now = now_of(room);
    if (room.studio) deliver_studio_update(room, studio::tick_saver(*room.studio, now));
    std::vector<std::string> lines;
    // The swap takes the gathered lines and leaves an empty list for the next tick.
    if (room.feed.capture) lines.swap(*room.feed.capture);
    // The editors get the lines as the ring keeps them: a long line goes cut, so that a window's
    // lines fit in one studio message.
    for (std::string& line : lines) {
        line = cut_console_line(std::move(line));
        // Lines are kept without a studio too, so a Console ask can still read them.
        keep_console_line(room.console, line);
    }
    if (!room.studio) return;
    deliver_studio_update(room, studio::forward_console_lines(*room.studio, lines, now));
}

// The caller must make sure that the room has a studio; it is used here unchecked.
void sync_studio_project(Room& room, package::Package package) {
    StudioSession& session = *room.studio;
    const studio::StudioDoc folder_doc = studio::doc_from_package(package);
    package::Manifest own = room.host.package.manifest;
    // Writes the document's manifest settings over a copy of the running manifest, so that the
    // result can be compared with the one in the folder.
    const bool manifest_ok = !morva::studio::manifest_from_doc(own, session.doc);
    // After the studio's own save the folder says what the document already says, so there is
    // nothing to follow.
    if (session.doc == folder_doc && manifest_ok && own == package.manifest) return;
    // Compared with the running game's scripts, and before the steps below can change them.
    const bool scripts_differ = package.scripts != room.host.package.scripts;
    if (package.manifest == room.host.package.manifest &&
        package.sections == room.host.package.sections) {
        auto patched = studio::patch_session_from_disk(session, folder_doc, room.host.world);
        // An error text is only printed; changed scripts are still reloaded further down.
        if (const auto* text = std::get_if<std::string>(&patched)) {
            print(room, "error: " + *text);
        } else if (const auto* update = std::get_if<StudioUpdate>(&patched)) {
            deliver_studio_update(room, *update);
            // A hand edit the world refused: the rebuild loads the scripts too.
            if (update->restart) {
                restart_studio_world(room, false);
                return;
            }
        }
        if (scripts_differ) reload_studio_scripts(room, package.scripts);
        return;
    }
    // The world is rebuilt first, so that the session is reloaded against the new one.
    // `folder_doc` was made earlier because the package is moved away here.
    reload_game(room, std::move(package), false);
    deliver_studio_update(room,
                          studio::reload_session_from_disk(session, folder_doc, room.host.world));
}

std::optional<std::string> patch_host_map(game::GameHost& host, const std::string& folder,
                                          const std::string& id, const package::DataValue& map) {
    if (!morva::studio::valid_map_id(id)) return fmt::format("{} is not a map id", id);
    // The subscript adds an empty list when the package has no such folder yet. The id check above
    // comes first so that a refused patch leaves the package unchanged.
    std::vector<package::SectionFile>& files = host.package.sections[folder];
    // The search relies on the files being sorted by id, and inserting at the found place keeps
    // them so: with `a` and `c` present, `b` lands between them.
    const auto at = std::lower_bound(
        files.begin(), files.end(), id,
        [](const package::SectionFile& f, const std::string& key) { return f.id < key; });
    if (at != files.end() && at->id == id) {
        at->value = map;
    } else {
        files.insert(at, package::SectionFile{id, map});
    }
    // Needed after either branch, because the bundle is built from the package just changed.
    game::refresh_bundle(host);
    return std::nullopt;
}

}  // namespace dravo::server
