// Generated type text of block modules.

#include "dravo/dravo-script/load/typedefs.h"

#include <fmt/format.h>

#include "dravo/dravo-script/blocks/fronts.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace dravo::script {

std::string format_table_type(std::span<const std::string> lines) {
    if (lines.empty()) return "{}";
    std::string text = "{\n";
    for (const std::string& line : lines) text += "    " + line + ",\n";
    return text + "}";
}

namespace {

bool is_reserved_word(std::string_view name) {
    static constexpr std::string_view words[] = {
        "and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "if",
        "in",    "local", "nil", "not",  "or",     "repeat", "return", "then", "true",    "until",
        "while",
    };
    for (std::string_view word : words)
        if (word == name) return true;
    return false;
}

}  // namespace

std::string type_key(std::string_view name) {
    if (is_reserved_word(name)) return fmt::format("[\"{}\"]", name);
    return std::string(name);
}

std::string format_params(std::span<const morva::blocks::ParamDecl> params) {
    std::string text;
    for (const auto& param : params) {
        if (!text.empty()) text += ", ";
        if (!is_reserved_word(param.name)) text += param.name + ": ";
        text += morva::schema::field_type_name(param.type);
    }
    return text;
}

std::string block_type_name(std::string_view block) {
    std::string name;
    bool first = true;
    for (char c : block) {
        if (c == '_') {
            first = true;
            continue;
        }
        name += first && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        first = false;
    }
    return name;
}

std::vector<std::pair<std::string, std::string>> block_module_typedefs(
    const morva::world::World& world) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& block : morva::world::block_names(world.registry)) {
        if (std::optional<BlockFront> front = block_front(block)) {
            files.emplace_back(block, std::string(front->stub));
            continue;
        }
        std::vector<std::string> lines;
        for (const auto& function : morva::world::block_functions(world.registry, block)) {
            std::string result =
                function.returns ? morva::schema::field_type_name(*function.returns) : "()";
            lines.push_back(fmt::format("{}: ({}) -> {}", type_key(function.name),
                                        format_params(function.params), result));
        }
        for (const auto& event : morva::world::block_events(world.registry, block)) {
            lines.push_back(fmt::format("on{}: (fn: ({}) -> ()) -> ()", event.name,
                                        format_params(event.payload)));
        }
        std::string type = block_type_name(block);
        files.emplace_back(block,
                           fmt::format("-- require(\"@blocks/{}\"). Generated; do not edit.\n"
                                       "export type {} = {}\n"
                                       "return (nil :: any) :: {}",
                                       block, type, format_table_type(lines), type));
    }
    return files;
}

}  // namespace dravo::script
