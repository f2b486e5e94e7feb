#pragma once
// Kit functions: script functions a kit adds to a global table (`Camera.setBackground`). Each
// one is the kit's Luau front over a native function of this host: the front is run once with
// the native and the table's previous field and returns the function scripts call. The native
// checks its side, turns the arguments into plain values and calls the kit's native on the
// world, unless the game does not run the kit (then it answers nil).

#include <memory>
#include <span>
#include <string>
#include <utility>

#include "dravo/dravo-script/host/host.h"
#include "lib/base/error.h"
#include "morva/morva-blocks/kits/genre_kit.h"

namespace luau {
class State;
}

namespace dravo::script {

struct ScriptState;

/// A kit function with its kit's name.
using NamedKitFunction = std::pair<std::string, morva::blocks::KitScriptFunction>;

/// Installs each kit function in list order into its existing global table; the first failure
/// (no such table, a front that does not compile, fails or returns no function) is returned.
/// A function whose kit carries no front yet is left out.
base::Result<void> register_kit_functions(luau::State& lua, std::shared_ptr<ScriptState> state,
                                          std::span<const NamedKitFunction> functions);

/// `create_script_host` with `functions` in place of the built-in kits' functions.
base::Result<ScriptHost> create_script_host_with_kits(ScriptHostConfig config, bool client_side,
                                                      std::span<const NamedKitFunction> functions);

}  // namespace dravo::script
