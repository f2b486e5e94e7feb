#include "apps/cli/commands/local/script_api_text.h"

#include "apps/cli/commands/local/embedded_files.h"

namespace cli {

std::string_view script_api_declarations() {
    for (const EmbeddedFile& file : script_api_files()) {
        if (file.path == "globals.d.luau") return file.bytes;
    }
    return {};
}

std::vector<std::pair<std::string_view, std::string_view>> std_module_declarations() {
    std::vector<std::pair<std::string_view, std::string_view>> files;
    for (const EmbeddedFile& file : script_api_files()) {
        if (file.group == "std") files.emplace_back(file.path, file.bytes);
    }
    return files;
}

}  // namespace cli
