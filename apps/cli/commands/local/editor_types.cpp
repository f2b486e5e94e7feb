#include "apps/cli/commands/local/editor_types.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "apps/cli/commands/local/check_world.h"
#include "apps/cli/commands/local/script_api_text.h"
#include "dravo/dravo-package/loader/folder_listing.h"
#include "dravo/dravo-script/load/typedefs.h"
#include "lib/base/text.h"
#include "lib/sys/files.h"
#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/core_blocks.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view k_globals_header =
    "-- Luau type definitions for this package. Generated; do not edit.\n\n";
constexpr std::string_view k_generated_start = "-- require(\"@blocks/";
constexpr std::string_view k_generated_end = "Generated; do not edit.";

std::string component_table_type(const ComponentTypes& kind) {
    std::vector<std::string> members;
    for (const auto& field : kind.fields) {
        std::string type = morva::schema::field_type_name(field.type);
        const auto* variants = field.type.as_enum();
        if (variants != nullptr && variants->variants.size() >= 2) type = "(" + type + ")";
        members.push_back(dravo::script::type_key(field.name) + ": " + type);
    }
    return dravo::script::format_table_type(members);
}

/// Whether the file's first line is the header this generator writes on block files.
bool is_generated_block_file(std::string_view text) {
    std::string_view first = text.substr(0, text.find('\n'));
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    return first.size() >= 20 && first.starts_with(k_generated_start) && first.size() >= 23 &&
           first.ends_with(k_generated_end);
}

bool is_block_id(std::string_view name) {
    return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

Issues one_problem(const fs::path& path, std::string message) {
    return Issues{new_issue(path.string(), std::move(message))};
}

/// Removes block files generated earlier that are not among `keep`.
std::expected<void, Issues> clean_blocks_folder(const fs::path& blocks,
                                                const std::vector<fs::path>& keep) {
    std::error_code error;
    if (!fs::exists(blocks, error)) return {};
    fs::directory_iterator it(blocks, error);
    if (error) return std::unexpected(one_problem(blocks, error.message()));
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return std::unexpected(one_problem(blocks, error.message()));
        const fs::path& path = it->path();
        std::error_code type_error;
        if (!it->is_regular_file(type_error) || it->is_symlink(type_error)) continue;
        if (path.extension() != ".luau") continue;
        if (std::find(keep.begin(), keep.end(), path) != keep.end()) continue;
        auto text = sys::read_file(path);
        if (!text) return std::unexpected(one_problem(blocks, text.error().to_string()));
        if (!base::is_valid_utf8(*text)) {
            return std::unexpected(one_problem(blocks, "stream did not contain valid UTF-8"));
        }
        if (!is_generated_block_file(*text)) continue;
        if (!fs::remove(path, error)) {
            return std::unexpected(one_problem(blocks, error ? error.message() : "not removed"));
        }
    }
    if (error) return std::unexpected(one_problem(blocks, error.message()));
    return {};
}

/// The names the fixed declaration text already gives a type or extern type: a component kind of the
/// same name would declare it a second time, which the editors' language server refuses.
std::vector<std::string_view> fixed_type_names(std::string_view text) {
    std::vector<std::string_view> names;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.starts_with("export ")) line.remove_prefix(7);
        if (line.starts_with("type ")) {
            line.remove_prefix(5);
        } else if (line.starts_with("declare extern type ")) {
            line.remove_prefix(20);
        } else {
            continue;
        }
        std::size_t size = 0;
        while (size < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[size])) || line[size] == '_')) {
            ++size;
        }
        if (size > 0) names.push_back(line.substr(0, size));
    }
    return names;
}

}  // namespace

std::string globals_typedefs(std::span<const ComponentTypes> kinds) {
    std::vector<const ComponentTypes*> sorted;
    for (const auto& kind : kinds) sorted.push_back(&kind);
    // Byte order of the names, so "Zeta" comes before "alpha".
    std::sort(sorted.begin(), sorted.end(),
              [](const ComponentTypes* a, const ComponentTypes* b) { return a->name < b->name; });
    std::string text(k_globals_header);
    const std::string_view fixed = script_api_declarations();
    text += fixed;
    const std::vector<std::string_view> taken = fixed_type_names(fixed);
    for (const ComponentTypes* kind : sorted) {
        if (std::find(taken.begin(), taken.end(), kind->name) != taken.end()) continue;
        text += "\ntype " + kind->name + " = " + component_table_type(*kind) + "\n";
    }
    return text;
}

std::vector<ComponentTypes> block_component_types(
    std::span<const morva::blocks::BlockDescriptor> blocks) {
    std::vector<ComponentTypes> kinds;
    for (const auto& block : blocks) {
        for (const auto& component : block.components) {
            kinds.push_back(ComponentTypes{component.name, component.fields});
        }
    }
    return kinds;
}

std::expected<std::vector<fs::path>, Issues> generate_types(const fs::path& dir) {
    auto loaded = load_for_check(dir);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    // Scripts that don't load would define no components; nothing is written then.
    Issues problems = check_side_scripts(dravo::package::Side::Server, loaded->package.scripts);
    for (auto& issue : check_side_scripts(dravo::package::Side::Client, loaded->package.scripts)) {
        problems.push_back(std::move(issue));
    }
    if (!problems.empty()) return std::unexpected(std::move(problems));

    // The game's blocks are those of its world: the core blocks, the manifest's and the kits'.
    auto world = build_check_world(*loaded, dravo::package::Side::Server);
    if (!world) return std::unexpected(std::move(world.error()));
    std::vector<morva::blocks::BlockDescriptor> used;
    for (const auto& config : world->blocks) used.push_back(config.descriptor);
    std::vector<std::pair<fs::path, std::string>> modules;
    for (auto& [block, text] : dravo::script::block_module_typedefs(*world)) {
        // A block name becomes a file name: only plain ids may, never a path.
        if (!is_block_id(block)) continue;
        modules.emplace_back(fs::path("blocks") / (block + ".luau"), std::move(text));
    }
    std::vector<std::pair<fs::path, std::string>> files;
    files.emplace_back("globals.d.luau", globals_typedefs(block_component_types(used)));
    for (auto& module : modules) files.push_back(std::move(module));
    for (const auto& [name, text] : std_module_declarations()) {
        files.emplace_back(fs::path("std") / name, std::string(text));
    }

    // The type files go only where the game folder itself is: a `types` folder linked
    // elsewhere receives nothing.
    for (const auto& [relative, text] : files) {
        const std::string place = (fs::path("types") / relative).generic_string();
        if (auto link = dravo::package::link_out_of(dir, place)) {
            return std::unexpected(one_problem(dir / *link, dravo::package::outside_link_message));
        }
    }
    std::vector<fs::path> written;
    for (const auto& [relative, text] : files) {
        const fs::path path = dir / "types" / relative;
        auto present = sys::read_file(path);
        // What cannot be read as a file (a pipe, a link to a device) is replaced like a stale
        // file: the rename swaps the entry itself and never writes through it.
        if (!present || *present != text) {
            std::error_code error;
            fs::create_directories(path.parent_path(), error);
            if (error) return std::unexpected(one_problem(path, error.message()));
            if (auto saved = sys::write_file_atomic(path, text); !saved) {
                const auto& causes = saved.error().causes();
                return std::unexpected(
                    one_problem(path, causes.empty() ? saved.error().message() : causes.back()));
            }
        }
        written.push_back(path);
    }
    if (auto cleaned = clean_blocks_folder(dir / "types" / "blocks", written); !cleaned) {
        return std::unexpected(std::move(cleaned.error()));
    }
    return written;
}

}  // namespace cli
