#pragma once
// Reload: new scripts replace the running ones in the same Luau state over the same world. The
// world, its entities and the players stay; handlers, tasks, systems and remote declarations
// start afresh from the new scripts' top-level code; components the new scripts no longer
// declare are taken off every entity, and components whose declaration changed are noted.

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "dravo/dravo-script/host/host.h"

namespace dravo::script {

namespace reload {
/// The new scripts did not compile; nothing changed and the old scripts keep running.
struct Failed {
    std::vector<ScriptError> errors;
};
/// The new scripts replaced the old ones, but their top-level code raised errors; the schema
/// notes went to the host's log lines.
struct RanWithErrors {
    std::vector<ScriptError> errors;
};
/// The new scripts replaced the old ones without errors; the schema notes.
struct Reloaded {
    std::vector<std::string> notes;
};
}  // namespace reload

/// What a reload did.
using ReloadOutcome = std::variant<reload::Failed, reload::RanWithErrors, reload::Reloaded>;

/// Replaces the host's scripts with `scripts` over `world`; between ticks.
ReloadOutcome reload_scripts(ScriptHost& host, std::span<const package::Script> scripts,
                             morva::world::World& world);

}  // namespace dravo::script
