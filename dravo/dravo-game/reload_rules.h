#pragma once
// Reloading a changed game folder over a running game: the scripts are always reloaded; any
// other change (the manifest, the scene, images, sounds, maps) takes effect only on a restart,
// and a notice line says so.

#include <functional>
#include <string>
#include <vector>

#include "dravo/dravo-game/game_host.h"

namespace dravo::game {

/// The outcome of a script reload.
struct ReloadResult {
    enum class Kind : std::uint8_t {
        Failed,   ///< the old scripts keep running; `errors` say why
        Started,  ///< the new scripts run; `errors` came from starting them
        Clean,    ///< the new scripts run; `warnings` (such as "{}: schema changed, values reset")
    };
    Kind kind = Kind::Failed;
    std::vector<script::ScriptError> errors;
    std::vector<std::string> warnings;
};

/// Reloads the script host's scripts over the running world.
using ScriptReloader = std::function<ReloadResult(script::ScriptHost&, morva::world::World&,
                                                  const std::vector<dravo::package::Script>&)>;

/// The script host's own reload in place.
ReloadResult reload_in_place(script::ScriptHost& scripts, morva::world::World& world,
                             const std::vector<dravo::package::Script>& loaded);

/// What differs between the running package and a newly loaded one, apart from the scripts.
enum class PackageDifference : std::uint8_t {
    None,
    Manifest,  ///< the manifest, the scene, the images or the sounds
    Maps,      ///< only the maps
};

/// Compares field by field: records and lists in order, an unchanged not-a-number equals
/// itself (so an untouched NaN setting is no difference).
PackageDifference package_difference(const dravo::package::Package& running,
                                     const dravo::package::Package& loaded);

/// The notice of a difference; empty for none.
std::string restart_notice(PackageDifference difference);

/// Reloads the scripts of `loaded` over the running game. Unless the reload failed, the running
/// package takes the new scripts (and only them) and the bundle and digest are made again. A
/// difference adds its notice: to a clean reload's warnings, else to the host's queued lines.
ReloadResult reload_game_scripts(GameHost& host, dravo::package::Package loaded,
                                 const ScriptReloader& reload = reload_in_place);

}  // namespace dravo::game
