/*
 * Component kinds live in a list whose positions serve as their indexes, with a map from name to
 * index beside it. Registration is the one operation here that writes, and it extends both
 * together; the others look up or scan and mostly hand back copies.
 */
#include "morva/morva-world/registry.h"

#include <utility>

namespace morva::world {

base::Result<KindIndex> register_component(ComponentRegistry& registry, ComponentDef def,
                                           std::optional<std::string> owner_block) {
    // The duplicate test comes first so that a repeated name reads as such even when full.
    if (registry.names.contains(def.name)) {
        return base::fail("component {} is defined twice", def.name);
    }
    if (registry.kinds.size() >= max_kinds) return base::fail("too many components");
    // The size before the push is the position the new kind will take, so the first kind gets 0.
    auto index = static_cast<KindIndex>(registry.kinds.size());
    // The map entry has to be made before the next statement moves the name out of `def`.
    registry.names.emplace(def.name, index);
    registry.kinds.push_back(ComponentKind{std::move(def.name), std::move(def.fields),
                                           def.replicated, std::move(def.ops),
                                           std::move(owner_block)});
    return index;
}

std::optional<KindIndex> component_by_name(const ComponentRegistry& registry,
                                           std::string_view name) {
    auto it = registry.names.find(name);
    if (it == registry.names.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> block_names(const ComponentRegistry& registry) {
    std::vector<std::string> out;
    out.reserve(registry.blocks.size());
    for (const auto& block : registry.blocks) out.push_back(block.name);
    return out;
}

bool uses_block(const ComponentRegistry& registry, std::string_view name) {
    for (const auto& block : registry.blocks) {
        if (block.name == name) return true;
    }
    return false;
}

namespace {
// The pointer refers to the registry's own list; both callers copy from it at once.
const BlockSignature* find_block(const ComponentRegistry& registry, std::string_view name) {
    for (const auto& block : registry.blocks) {
        if (block.name == name) return &block;
    }
    return nullptr;
}
}  // namespace

// An unknown block and a block without events both give an empty list; `uses_block` tells them
// apart.
std::vector<EventDecl> block_events(const ComponentRegistry& registry, std::string_view block) {
    const BlockSignature* found = find_block(registry, block);
    return found ? found->events : std::vector<EventDecl>{};
}

std::vector<FunctionSignature> block_functions(const ComponentRegistry& registry,
                                               std::string_view block) {
    const BlockSignature* found = find_block(registry, block);
    return found ? found->functions : std::vector<FunctionSignature>{};
}

// Kinds owned by a block are left out, and the operations of the rebuilt definitions stay empty.
std::vector<ComponentDef> script_components(const ComponentRegistry& registry) {
    std::vector<ComponentDef> out;
    for (const auto& kind : registry.kinds) {
        if (kind.owner_block) continue;
        out.push_back(ComponentDef{kind.name, kind.fields, kind.replicated, std::nullopt});
    }
    return out;
}

// Indexes come out ascending: if the first and third of three kinds are replicated, the result is
// {0, 2}.
std::vector<KindIndex> replicated_kinds(const ComponentRegistry& registry) {
    std::vector<KindIndex> out;
    for (std::size_t i = 0; i < registry.kinds.size(); ++i) {
        if (registry.kinds[i].replicated) out.push_back(static_cast<KindIndex>(i));
    }
    return out;
}

}  // namespace morva::world
