#pragma once
// The component registry: every component kind the world, blocks, scripts, the studio and saves
// can name, by 16-bit index (its position; kinds are only ever appended), with a name map and
// the signatures of the game's blocks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/ids.h"

namespace morva::world {

using blocks::EventDecl;
using blocks::KindOps;
using blocks::ParamDecl;
using schema::FieldDef;
using schema::FieldType;

/// At most this many kinds (indices 0 to 65535).
inline constexpr std::size_t max_kinds = 65536;
/// At most this many kinds defined by scripts (kinds without an owner block).
inline constexpr std::size_t max_script_kinds = 256;

/// What a definer hands over to add a kind (name, fields, replicated flag; engine kinds add
/// their operation table): the same record a block declaration carries.
using ComponentDef = blocks::BlockComponent;

/// One registry entry.
struct ComponentKind {
    std::string name;
    std::vector<FieldDef> fields;
    bool replicated = false;
    /// Present for engine kinds only; their values live in typed components.
    std::optional<KindOps> ops;
    /// The block whose declaration brought the kind; none for a script kind.
    std::optional<std::string> owner_block;

    bool has_ops() const { return ops.has_value() && static_cast<bool>(ops->get); }
};

/// A block function as scripts see it: result type, name and parameters (no native).
struct FunctionSignature {
    std::optional<FieldType> returns;
    std::string name;
    std::vector<ParamDecl> params;
};

/// A configured block's script-visible declaration.
struct BlockSignature {
    std::vector<FunctionSignature> functions;
    std::vector<EventDecl> events;
    std::string name;
};

/// Kind names to indices. Scripts name a kind on nearly every component call, so a lookup
/// hashes the name once over a power-of-two table and mostly compares one name, making no
/// `std::string`. It has no order of its own: `ComponentRegistry::kinds` keeps the kind order.
class KindNames {
  public:
    /// Adds the name under `index`; false (and nothing changed) when the name is already there.
    bool insert(std::string name, KindIndex index);
    /// The index under exactly this name, or null.
    const KindIndex* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::string name;
        std::uint64_t hash = 0;
        KindIndex index = 0;
    };
    /// The slot where `name` is or would go.
    std::size_t slot_of(std::string_view name, std::uint64_t hash) const;
    void grow();

    std::vector<Entry> entries_;
    /// Position in `entries_` plus one per slot, 0 for a free slot; at most half are taken.
    std::vector<std::uint32_t> slots_;
};

/// The kinds the world's own code and its hosts read (the engine's and the core blocks', and
/// the few catalog kinds the client and the play tests watch), each noted when it is
/// registered, so that no read of them looks a kind up by its name; none while the game has no
/// such kind.
struct KnownKinds {
    std::optional<KindIndex> transform, part, player, player_mode, motion, bot, team, sprite, phase,
        camera_mode, billboard, tween, vehicle, autopilot, avatar, disguise, placed, pickup_feed;
};

/// The registry a `World` holds.
struct ComponentRegistry {
    std::vector<ComponentKind> kinds;
    /// Kind name to index.
    KindNames names;
    /// The known kinds among `kinds`.
    KnownKinds known;
    /// One signature per configured block, in catalog order.
    std::vector<BlockSignature> blocks;
};

/// Appends a kind: fails with "component {} is defined twice" or "too many components".
base::Result<KindIndex> register_component(ComponentRegistry& registry, ComponentDef def,
                                           std::optional<std::string> owner_block);

/// The kind registered under exactly this name. Inline, so that the caller's compiler keeps
/// the result in registers.
inline std::optional<KindIndex> component_by_name(const ComponentRegistry& registry,
                                                  std::string_view name) {
    const KindIndex* found = registry.names.find(name);
    if (found == nullptr) return std::nullopt;
    return *found;
}

/// The configured blocks' names, in block order.
std::vector<std::string> block_names(const ComponentRegistry& registry);

/// Whether a configured block has exactly this name.
bool uses_block(const ComponentRegistry& registry, std::string_view name);

/// The events of the first block of that name; empty when there is none.
std::vector<EventDecl> block_events(const ComponentRegistry& registry, std::string_view block);

/// The script functions of the first block of that name; empty when there is none.
std::vector<FunctionSignature> block_functions(const ComponentRegistry& registry,
                                               std::string_view block);

/// Copies of the script-defined kinds (no owner block), in kind order.
std::vector<ComponentDef> script_components(const ComponentRegistry& registry);

/// The indices of the replicated kinds, ascending.
std::vector<KindIndex> replicated_kinds(const ComponentRegistry& registry);

}  // namespace morva::world
