/*
 * Keeps a running room in step with its game folder. check_reload scans the folder, loads it when
 * it has changed, and acts once two loads in a row agree: it passes the package to the studio,
 * swaps the scripts in place, or rebuilds the world. A script swap sends the new bundle to those
 * who play or watch; a rebuild saves and kicks them, and joins just the playing studio editors
 * again. room.reload carries the state from one check to the next: the last stamps, the load
 * awaiting confirmation, the last package accepted and the error lines last printed.
 */
#include "dravo/dravo-server/reload/reload.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/reload_rules.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/room/join.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/saves/save_traffic.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-server/tick/fill_bots.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::server {
namespace {

void print(Room& room, const std::string& line) {
    game::feed_print(room.feed, room.host.world.tick, line);
}

// The connections that play or watch, in ascending order.
std::vector<net::ConnId> audience(const Room& room) {
    // The ids are copied out, so install_game_host can kick sessions while it walks the list.
    std::vector<net::ConnId> out;
    for (const auto& [conn, session] : room.sessions) {
        if (session.player || session.spectator) out.push_back(conn);
    }
    return out;
}

// Notes a script error as a live error of its script, with the printed line as its message.
void note_error(Room& room, const script::ScriptError& error, const std::string& line) {
    if (note_live_script_error(room.live_script_errors, game::script_error_path(error.script),
                               line)) {
        room.live_errors_changed = true;
    }
}

// A studio editor who was playing when the world was rebuilt: joined again in the new one.
struct CarriedEditor {
    net::ConnId conn = 0;
    JoinProfile profile;
    std::optional<morva::world::ValueList> transform;
};

// Takes the player part out of every editor's session (the sessions stay open), with the
// place each stood unless the editors start anew.
std::vector<CarriedEditor> take_playing_editors(Room& room, bool reset) {
    std::vector<CarriedEditor> carried;
    if (!room.studio) return carried;
    const auto& editors = room.studio->editors;
    const auto transform_kind = room.host.world.registry.known.transform;
    for (auto& [conn, session] : room.sessions) {
        if (!session.player || std::find(editors.begin(), editors.end(), conn) == editors.end()) {
            continue;
        }
        CarriedEditor editor{conn, std::move(session.player->profile), std::nullopt};
        // The place is read from the old world, so this must run before room.host is replaced.
        if (!reset && transform_kind) {
            editor.transform = morva::world::get_component(room.host.world, session.player->entity,
                                                           *transform_kind);
        }
        // Without a player part the session drops out of audience (unless it also spectates),
        // which spares the editor the kick that follows in install_game_host.
        session.player.reset();
        carried.push_back(std::move(editor));
    }
    return carried;
}

// Tells each carried editor of the rebuild and joins it into the new world where it stood.
void bring_back(Room& room, std::vector<CarriedEditor> carried, const net::Digest& previous) {
    for (CarriedEditor& editor : carried) {
        send_to_session(
            room, editor.conn,
            net::ServerMessage{net::ServerMessage::Studio{net::studio_answer::Rebuilding{}}}, true);
        // The session can be gone after the send, and the lookup with at below would throw.
        if (!room.sessions.contains(editor.conn)) continue;
        admit_player(room, editor.conn, std::move(editor.profile), previous);
        const Session& session = room.sessions.at(editor.conn);
        if (!editor.transform || !session.player) continue;
        // Looked up again because the new world has its own registry, whose ids need not match the
        // old one's.
        const auto kind = room.host.world.registry.known.transform;
        if (!kind) continue;
        const std::uint32_t entity = session.player->entity;
        auto placed = morva::world::apply_world_op(
            room.host.world,
            morva::world::op::SetComponent{entity, *kind, std::move(*editor.transform)});
        if (!placed) {
            std::fprintf(stderr, "warning: placing player %u after a rebuild: %s\n", entity,
                         placed.error().to_string().c_str());
        }
    }
}

FolderLoad load_folder(const std::filesystem::path& folder) {
    auto loaded =
        package::load_package_folder(folder, morva::world::package::package_load_options());
    if (!loaded) return problem_messages(loaded.error());
    return LoadedFolder{std::move(loaded->package), std::move(loaded->warnings)};
}

bool same_load(const FolderLoad& a, const FolderLoad& b) {
    if (a.index() != b.index()) return false;
    if (const auto* lines = std::get_if<std::vector<std::string>>(&a)) {
        return *lines == std::get<std::vector<std::string>>(b);
    }
    const auto& first = std::get<LoadedFolder>(a);
    const auto& second = std::get<LoadedFolder>(b);
    return same_package(first.package, second.package) && first.warnings == second.warnings;
}

}  // namespace

bool same_package(const package::Package& a, const package::Package& b) {
    // package_difference can give None while the scripts differ, so they are compared apart.
    return game::package_difference(a, b) == game::PackageDifference::None &&
           a.scripts == b.scripts;
}

void report_load_problems(Room& room, const std::vector<std::string>& lines) {
    // The whole list is compared, so a folder that stays broken in the same way prints its errors
    // once.
    if (room.reload.last_printed && *room.reload.last_printed == lines) return;
    for (const std::string& line : lines) print(room, "error: " + line);
    room.reload.last_printed = lines;
}

// Gives true when a changed package was acted on, even if its scripts then failed to load. For one
// edit the calls go like this: the first sees new stamps, stores the load as pending and gives
// false; the second sees the same stamps, loads again and acts if both loads match; the third
// finds nothing changed and nothing pending, and returns without loading.
bool check_reload(Room& room) {
    FileStamps stamps = scan_game_files(room.game_folder);
    const bool unchanged = stamps == room.reload.stamps;
    if (unchanged && !room.reload.pending) return false;
    room.reload.stamps = std::move(stamps);
    FolderLoad load = load_folder(room.game_folder);
    // A folder still being written gives new stamps or a different load, which becomes the pending
    // one and restarts the wait.
    const bool stable = unchanged && room.reload.pending && same_load(*room.reload.pending, load);
    if (!stable) {
        room.reload.pending = std::move(load);
        return false;
    }
    room.reload.pending.reset();
    if (auto* lines = std::get_if<std::vector<std::string>>(&load)) {
        report_load_problems(room, *lines);
        return false;
    }
    // A good load forgets the printed lines, so the same mistake made again later is printed
    // again.
    room.reload.last_printed.reset();
    package::Package& loaded = std::get<LoadedFolder>(load).package;
    // A deleted script's error goes with it, also when the scripts left are the running ones.
    if (forget_errors_of_missing_scripts(room.live_script_errors, loaded.scripts)) {
        room.live_errors_changed = true;
    }
    if (same_package(loaded, room.reload.package)) return false;
    // Stored before the outcome is known: a package that fails to start is not tried again until
    // its content changes. It is a copy because loaded is moved from below.
    room.reload.package = loaded;
    if (room.studio) {
        sync_studio_project(room, std::move(loaded));
        return true;
    }
    // Images and sounds are part of the bundle clients hold, so a change to them rebuilds too.
    if (game::package_difference(room.host.package, loaded) == game::PackageDifference::None) {
        // The running scripts can already match: after a failed edit is undone, the folder differs
        // from room.reload.package but equals what still runs, so there is nothing to swap.
        if (loaded.scripts != room.host.package.scripts) reload_room_scripts(room, loaded);
    } else {
        reload_game(room, std::move(loaded), false, std::get<LoadedFolder>(load).warnings);
    }
    return true;
}

void reload_room_scripts(Room& room, const package::Package& package) {
    // Copied first, since a successful reload changes the host's scripts and the comparison below
    // needs the old ones.
    const std::vector<package::Script> old_scripts = room.host.package.scripts;
    // Errors of scripts the new set no longer has are gone whether or not it loads.
    if (forget_errors_of_missing_scripts(room.live_script_errors, package.scripts)) {
        room.live_errors_changed = true;
    }
    const game::ReloadResult result = game::reload_game_scripts(room.host, package);
    if (result.kind == game::ReloadResult::Kind::Failed) {
        for (const auto& error : result.errors) {
            const std::string line =
                "reload failed, old scripts kept: " + game::format_script_error(error);
            print(room, line);
            note_error(room, error, line);
        }
        return;
    }
    for (const std::string& warning : result.warnings) print(room, "warning: " + warning);
    if (room.agent && room.agent->run && !room.agent->run->finished) {
        room.agent->reloaded_during_run = true;
    }
    // Old errors of changed scripts go before the new ones are noted; the other way round would
    // wipe the fresh errors.
    if (clear_script_errors_for(room.live_script_errors,
                                changed_script_paths(old_scripts, room.host.package.scripts))) {
        room.live_errors_changed = true;
    }
    for (const auto& error : result.errors) {
        const std::string line = "script error in " + game::format_script_error(error);
        print(room, line);
        note_error(room, error, line);
    }
    const net::ServerMessage reload{net::ServerMessage::Reload{
        room.host.bundle_digest, static_cast<std::uint32_t>(room.host.bundle.size()),
        game::component_schemas(room.host)}};
    for (const net::ConnId conn : audience(room)) {
        send_to_session(room, conn, reload, true);
        send_bundle(room, conn);
    }
    print(room, fmt::format("reloaded scripts ({})", game::short_digest(room.host.bundle_digest)));
}

void reload_game(Room& room, package::Package package, bool reset,
                 const package::Issues& load_warnings) {
    // The new host is built while the old one is still in place, so a package that cannot start
    // leaves the running game as it was.
    auto host = new_game_host(std::move(package), room.seed, room.heap_lane);
    if (!host) {
        report_load_problems(room, host.error());
        return;
    }
    // The load's warnings come first, as a start tells them.
    host->warnings.insert(host->warnings.begin(), load_warnings.begin(), load_warnings.end());
    install_game_host(room, std::move(*host), reset);
    if (room.agent) room.agent->reloaded_during_run = false;
}

// Swaps the world under the room. What reads the old world (the final saves, the editors' places,
// the carry-over hooks) comes before room.host is assigned, and what sets up the new one comes
// after. Editors are taken out before the kick and joined again near the end, when the carried
// world, the filter and the save settings are in place.
void install_game_host(Room& room, game::GameHost host, bool reset) {
    // The players the old world takes with it keep what they had; its bots do not come along.
    queue_final_saves(room);
    CarriedWorld world_save = queue_final_world_save(room);
    forget_fill_bots(room);
    std::vector<CarriedEditor> carried = take_playing_editors(room, reset);
    for (const net::ConnId conn : audience(room)) kick_session(room, conn, "reloading");
    const net::Digest previous = room.host.bundle_digest;
    // The hooks come from the new host and get both worlds while both still exist.
    for (const auto& carry_over : host.hooks.carry_overs) carry_over(room.host.world, host.world);
    room.host = std::move(host);
    if (room.saves) {
        // The new world counts its ticks from 0.
        room.saves->world_save_on = game::save_block_on(room.host);
        room.saves->last_save_tick = 0;
    }
    restore_carried_world(room, std::move(world_save));
    install_room_filter(room);
    if (clear_script_errors(room.live_script_errors)) room.live_errors_changed = true;
    note_block_services(room);
    mark_hosted_world(room);
    room.feed.view_every = game::view_every_for(room.host.world.tick_hz);
    package::Issues warnings;
    warnings.swap(room.host.warnings);
    for (const package::Issue& warning : warnings) {
        game::feed_print(room.feed, 0, "warning: " + problem_line(warning));
    }
    game::feed_print(room.feed, 0,
                     fmt::format("restarted ({})", game::short_digest(room.host.bundle_digest)));
    // The joins give the editors new entities, so they come before the studio views are refreshed.
    bring_back(room, std::move(carried), previous);
    // The studio's edit context and live index follow the new world.
    if (room.studio) studio::refresh_session_views(*room.studio, room.host.world);
}

}  // namespace dravo::server
