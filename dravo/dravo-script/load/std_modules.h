#pragma once
// The Luau modules the tool carries: the library modules every load compiles as shared modules
// ("@std/chat", "@std/hotbar", "@std/signals", ...), run on first `require`, and the engine-UI
// modules, one per block that has one, that a load runs as ordinary scripts of their side when
// the game uses the block. Their texts are fixed in the program, with CR LF line ends.

#include <string>
#include <vector>

#include "dravo/dravo-package/package.h"

namespace dravo::script {

/// One engine-UI module: the block it serves and its script ("@std/<block>" of one side).
struct StdUiModule {
    std::string block;
    package::Script script;
};

/// The library modules, as shared scripts named "@std/<name>", in their fixed order.
const std::vector<package::Script>& std_library_modules();

/// The engine-UI modules of one side, in their fixed order: the tool's own, then the built-in
/// kits' ones.
const std::vector<StdUiModule>& std_ui_modules(bool client_side);

}  // namespace dravo::script
