#pragma once
// Loading a game's scripts into a host for its side: the side's and the shared scripts sorted by
// name, then the library modules and the engine-UI modules of the blocks the game uses, all
// compiled first; only when every one compiles is the previous load cleared, the module table
// filled and each side script's top-level code run once, in order, with the world lent.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "dravo/dravo-script/host/host.h"

namespace dravo::script {

/// One selected script compiled into its top-level function, bound to its own environment.
struct CompiledScript {
    package::Script script;
    std::string name;  ///< its script name: "shared/<path>" for a shared script of the package
    luau::Ref chunk;
};

/// The script name of a package or built-in script ("main", "shared/util", "@std/chat").
std::string script_name(const package::Script& script);

/// The blocks of the world whose engine-UI modules a load runs, in the world's block order:
/// those whose every script function has its native (a module over a block whose natives are
/// not there would only fail at its first call).
std::vector<std::string> ui_module_blocks(const morva::world::World& world);

/// Selects and compiles the scripts of the host's side; the errors of every script that failed,
/// in load order. Changes nothing in the host but the Luau heap.
std::expected<std::vector<CompiledScript>, std::vector<ScriptError>> compile_scripts(
    ScriptHost& host, std::span<const package::Script> scripts,
    std::span<const std::string> block_names);

/// Clears what the previous load left, registers the compiled scripts and runs their top-level
/// code; the errors that code raised. `keep_previous` for a reload.
std::optional<std::vector<ScriptError>> begin_load(ScriptHost& host,
                                                   std::vector<CompiledScript> compiled,
                                                   morva::world::World& world, bool keep_previous);

/// Closes a load's component declarations: the names whose declaration changed and, when the
/// load was clean, the previous load's names no longer declared (ascending).
std::pair<std::vector<std::string>, std::vector<std::string>> finish_definitions(
    ScriptComponents& components, bool clean);

/// Compiles and starts the game's scripts for the host's side; none when every script compiled
/// and every top-level run finished without a failure.
std::optional<std::vector<ScriptError>> load_scripts(ScriptHost& host,
                                                     std::span<const package::Script> scripts,
                                                     morva::world::World& world);

}  // namespace dravo::script
