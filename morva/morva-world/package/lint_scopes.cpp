#include "morva/morva-world/package/lint_scopes.h"

namespace morva::world::package {

void declare_name(LintScopes& scopes, std::string_view name, std::uint8_t flag) {
    const std::uint64_t id = ++scopes.counter;
    if (scopes.scopes.empty()) return;
    scopes.scopes.back().push_back({std::string(name), id, flag});
}

LintName* find_name(LintScopes& scopes, std::string_view name) {
    for (auto scope = scopes.scopes.rbegin(); scope != scopes.scopes.rend(); ++scope) {
        for (auto entry = scope->rbegin(); entry != scope->rend(); ++entry) {
            if (entry->name == name) return &*entry;
        }
    }
    return nullptr;
}

std::uint64_t resolve_name(LintScopes& scopes, std::string_view name) {
    if (const LintName* found = find_name(scopes, name)) return found->id;
    const std::uint64_t id = ++scopes.counter;
    if (!scopes.scopes.empty()) scopes.scopes.front().push_back({std::string(name), id, 0});
    return id;
}

}  // namespace morva::world::package
