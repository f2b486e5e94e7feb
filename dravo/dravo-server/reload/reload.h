#pragma once
// Reloading the game from its folder while players are connected: the 150 ms poll that loads
// the folder once its files have held still for one poll, the problem report that prints a
// repeat once, and the two ways a new package reaches the running room — the scripts alone,
// with every client sent `Reload` and the new bundle, or a rebuild of the whole world, which
// kicks everyone with "reloading".

#include <string>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// One poll of the folder watch. True when a package different from the last seen one was
/// accepted and applied; false otherwise.
bool check_reload(Room& room);

/// Prints each line as "error: {line}" unless the lines repeat those printed last.
void report_load_problems(Room& room, const std::vector<std::string>& lines);

/// Scripts-only reload: the caller guarantees that the manifest, scene and maps are those of
/// the running package. Clients are sent `Reload` and the new bundle; nobody is kicked.
void reload_room_scripts(Room& room, const package::Package& package);

/// Rebuilds the world from the package. A failed build prints its problems and keeps the
/// running world; otherwise every player's final save is queued, everyone watching or playing
/// is kicked with "reloading" and the new world takes over, telling the folder load's warnings
/// and then the build's. `reset` makes carried studio editors start anew.
void reload_game(Room& room, package::Package package, bool reset,
                 const package::Issues& load_warnings = {});

/// Puts a built world in place of the running one: every player's final save is queued,
/// everyone watching or playing is kicked with "reloading", then the build's warnings and
/// "restarted ({short digest})" are printed.
void install_game_host(Room& room, game::GameHost host, bool reset);

/// Two packages are the same game: equal in every part (an unchanged NaN equals itself).
bool same_package(const package::Package& a, const package::Package& b);

}  // namespace dravo::server
