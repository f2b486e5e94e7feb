/*
 * Builds the component registry and answers lookups on it. Registering a kind appends it to the
 * list and takes its position there as its index; that index also goes into a hash table of names
 * and, for some engine names, into a record of known kinds, so the three have to agree. The name
 * table keeps its entries in insertion order beside an array of slots, where a slot holds an
 * entry's position plus one and zero means free. The block and kind queries are linear scans, and
 * the lists they return are copies.
 */
#include "morva/morva-world/registry/registry.h"

#include <cstring>
#include <utility>

#include "lib/base/assert.h"

namespace morva::world {

namespace {

template <class Word>
Word load(const char* bytes) {
    Word word;
    // Copied rather than read through a cast pointer, because the bytes of a name may sit at any
    // alignment.
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A multiply-xorshift hash over whole words of the name, seeded with its length: a short name
// takes one or two loads, a longer one ends with its last 8 bytes (overlapping the word before).
// The table takes the low bits, so the last step folds the high bits down.
inline std::uint64_t name_hash(std::string_view name) {
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    const char* bytes = name.data();
    const std::size_t size = name.size();
    std::uint64_t h = (size + 1) * k;
    const auto mix = [&h](std::uint64_t word) {
        h = (h ^ word) * k;
        h ^= h >> 32;
    };
    if (size >= 8) {
        // The bound is strict so that the last 8 bytes are left to the load below: 16 bytes mix as
        // 0 to 7 and 8 to 15, 11 bytes as 0 to 7 and 3 to 10.
        for (std::size_t i = 0; i + 8 < size; i += 8) mix(load<std::uint64_t>(bytes + i));
        mix(load<std::uint64_t>(bytes + size - 8));
    } else if (size >= 4) {
        mix(load<std::uint32_t>(bytes) | std::uint64_t{load<std::uint32_t>(bytes + size - 4)}
                                             << 32);
    } else if (size > 0) {
        const auto byte = [&](std::size_t i) {
            return std::uint64_t{static_cast<unsigned char>(bytes[i])};
        };
        // Covers every byte of a short name: one byte is taken three times, two bytes as 0, 1 and
        // 1.
        mix(byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
    }
    return h ^ (h >> 29);
}

}  // namespace

// Gives the slot that holds the name or, when it is absent, the free slot where it belongs;
// callers tell the two apart by testing the slot for zero.
inline std::size_t KindNames::slot_of(std::string_view name, std::uint64_t hash) const {
    // A power-of-two table never more than half full, so the probe always meets a free slot.
    TOVLEN_ASSERT(!slots_.empty() && (slots_.size() & (slots_.size() - 1)) == 0 &&
                      entries_.size() * 2 <= slots_.size(),
                  "the name table is a power of two and at most half full");
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) {
        TOVLEN_ASSERT(slots_[slot] <= entries_.size(), "a taken slot names an entry");
        const Entry& entry = entries_[slots_[slot] - 1];
        if (entry.hash == hash && entry.name == name) return slot;
        slot = (slot + 1) & mask;
    }
    return slot;
}

// Refills the slots from the entries, since each position depends on the mask; the old array
// serves only for its size. The first 64 slots take 32 names, and the 33rd doubles them to 128.
void KindNames::grow() {
    std::vector<std::uint32_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        slots_[slot_of(entries_[i].name, entries_[i].hash)] = static_cast<std::uint32_t>(i + 1);
    }
}

// Growing has to come before the search, as it moves the slots. A repeated name returns false and
// keeps its first index.
bool KindNames::insert(std::string name, KindIndex index) {
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const std::uint64_t hash = name_hash(name);
    const std::size_t slot = slot_of(name, hash);
    if (slots_[slot] != 0) return false;
    entries_.push_back(Entry{std::move(name), hash, index});
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    return true;
}

// The result points into the entries, so copy the index out before inserting again.
const KindIndex* KindNames::find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const std::uint32_t taken = slots_[slot_of(name, name_hash(name))];
    return taken == 0 ? nullptr : &entries_[taken - 1].index;
}

namespace {

struct KnownKindName {
    std::string_view name;
    std::optional<KindIndex> KnownKinds::*kind;
};

constexpr KnownKindName known_kind_names[] = {
    {"Transform", &KnownKinds::transform}, {"Part", &KnownKinds::part},
    {"Player", &KnownKinds::player},       {"PlayerMode", &KnownKinds::player_mode},
    {"Motion", &KnownKinds::motion},       {"Bot", &KnownKinds::bot},
    {"Team", &KnownKinds::team},           {"Sprite", &KnownKinds::sprite},
    {"Phase", &KnownKinds::phase},         {"CameraMode", &KnownKinds::camera_mode},
    {"Billboard", &KnownKinds::billboard}, {"Tween", &KnownKinds::tween},
    {"Vehicle", &KnownKinds::vehicle},     {"Autopilot", &KnownKinds::autopilot},
    {"Avatar", &KnownKinds::avatar},       {"Disguise", &KnownKinds::disguise},
    {"Placed", &KnownKinds::placed},       {"PickupFeed", &KnownKinds::pickup_feed},
};

// A name outside the table leaves the record as it was.
void note_known_kind(KnownKinds& known, std::string_view name, KindIndex index) {
    for (const KnownKindName& k : known_kind_names) {
        if (k.name == name) known.*k.kind = index;
    }
}

}  // namespace

base::Result<KindIndex> register_component(ComponentRegistry& registry, ComponentDef def,
                                           std::optional<std::string> owner_block) {
    // The duplicate test comes first so that a repeated name reads as such even when full.
    if (registry.names.contains(def.name)) {
        return base::fail("component {} is defined twice", def.name);
    }
    if (registry.kinds.size() >= max_kinds) return base::fail("too many components");
    auto index = static_cast<KindIndex>(registry.kinds.size());
    registry.names.insert(def.name, index);
    note_known_kind(registry.known, def.name, index);
    // Comes last because it moves the name out of `def`, which the two calls above still read.
    registry.kinds.push_back(ComponentKind{std::move(def.name), std::move(def.fields),
                                           def.replicated, std::move(def.ops),
                                           std::move(owner_block)});
    return index;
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
const BlockSignature* find_block(const ComponentRegistry& registry, std::string_view name) {
    for (const auto& block : registry.blocks) {
        if (block.name == name) return &block;
    }
    return nullptr;
}
}  // namespace

// An unknown block gives an empty list, just as a block without events does.
std::vector<EventDecl> block_events(const ComponentRegistry& registry, std::string_view block) {
    const BlockSignature* found = find_block(registry, block);
    return found ? found->events : std::vector<EventDecl>{};
}

std::vector<FunctionSignature> block_functions(const ComponentRegistry& registry,
                                               std::string_view block) {
    const BlockSignature* found = find_block(registry, block);
    return found ? found->functions : std::vector<FunctionSignature>{};
}

// Kinds with an owner block are skipped, and the definitions returned carry no operations.
std::vector<ComponentDef> script_components(const ComponentRegistry& registry) {
    std::vector<ComponentDef> out;
    for (const auto& kind : registry.kinds) {
        if (kind.owner_block) continue;
        out.push_back(ComponentDef{kind.name, kind.fields, kind.replicated, std::nullopt});
    }
    return out;
}

// The indices come out ascending, in registration order.
std::vector<KindIndex> replicated_kinds(const ComponentRegistry& registry) {
    std::vector<KindIndex> out;
    for (std::size_t i = 0; i < registry.kinds.size(); ++i) {
        if (registry.kinds[i].replicated) out.push_back(static_cast<KindIndex>(i));
    }
    return out;
}

}  // namespace morva::world
