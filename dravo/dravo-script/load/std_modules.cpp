// The built-in module lists, made once per process from the texts built into the program.

#include "dravo/dravo-script/load/std_modules.h"

#include <span>

#include "lib/base/embedded_file.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"

namespace dravo::script {

// Both lists below are filtered from these files by group: "library" for the shared modules,
// "server" and "client" for the engine UI.
std::span<const base::EmbeddedFile> std_module_files();

namespace {

// Gives "@std/chat" for "chat", the full key under which `require` looks the module up.
std::string module_name(std::string_view short_name) { return "@std/" + std::string(short_name); }

// The group filter applies to the embedded files alone. Kit modules are added whichever side is
// asked for, with that side written into their scripts.
std::vector<StdUiModule> ui_modules(std::string_view side_group, package::Side side) {
    std::vector<StdUiModule> modules;
    for (const base::EmbeddedFile& file : std_module_files()) {
        if (file.group != side_group) continue;
        modules.push_back({std::string(file.path),
                           package::Script{side, module_name(file.path), std::string(file.bytes)}});
    }
    // The built-in kits' modules come after the tool's own, in kit order.
    for (morva::blocks::KitUiModule& kit : morva::blocks::kit_std_modules()) {
        modules.push_back(
            {kit.block, package::Script{side, module_name(kit.block), std::move(kit.text)}});
    }
    return modules;
}

}  // namespace

const std::vector<package::Script>& std_library_modules() {
    // Filled at the first call, which C++ makes thread-safe for a local static; later calls return
    // the same vector, so references to its elements stay valid.
    static const std::vector<package::Script> modules = [] {
        std::vector<package::Script> list;
        for (const base::EmbeddedFile& file : std_module_files()) {
            if (file.group != "library") continue;
            list.push_back(package::Script{package::Side::Shared, module_name(file.path),
                                           std::string(file.bytes)});
        }
        return list;
    }();
    return modules;
}

const std::vector<StdUiModule>& std_ui_modules(bool client_side) {
    // The first call builds both lists, whichever side it asks for.
    static const std::vector<StdUiModule> server = ui_modules("server", package::Side::Server);
    static const std::vector<StdUiModule> client = ui_modules("client", package::Side::Client);
    return client_side ? client : server;
}

}  // namespace dravo::script
