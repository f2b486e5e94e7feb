/*
 * Keeps the save block's state in one world resource and holds its key maps to their byte budgets.
 * The player and world setters find the right map and pass the write to `write_key` or
 * `write_text_key`, which make every check before they change anything; a refusal for the budget
 * then becomes a notice. Keys from a fetched save come in through `key_map_of`, which skips those
 * checks. In a map, the ordered keys, the hash index and the running cost must change together.
 * Plain reads never create the store, while world key writes and notices do.
 */
#include "morva/morva-blocks/blocks/save/live/save_store.h"

#include <fmt/format.h>

#include <cmath>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/save/reads/save_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

using schema::ValueTag;

// The deepest list nesting the save file takes: a list inside this many lists is refused.
constexpr int saved_list_depth = saves::save_list_depth;

// Both NaN and the infinities fail this test.
bool finite_all(std::initializer_list<float> parts) {
    for (float part : parts) {
        if (!std::isfinite(part)) return false;
    }
    return true;
}

bool storable_at(const Value& value, int depth) {
    switch (value.tag()) {
        case ValueTag::Float:
            return std::isfinite(*value.as_float());
        case ValueTag::Vec3: {
            const auto& v = *value.as_vec3();
            return finite_all({v.x, v.y, v.z});
        }
        case ValueTag::Rotation: {
            const auto& q = *value.as_rotation();
            return finite_all({q.x, q.y, q.z, q.w});
        }
        case ValueTag::Color: {
            const auto& c = *value.as_color();
            return finite_all({c.r, c.g, c.b});
        }
        case ValueTag::Str:
            return base::is_valid_utf8(*value.as_str());
        case ValueTag::List:
            // The outermost list is at depth 0, so with a limit of 8 the eighth nested list is at
            // depth 7 and passes, and a ninth at depth 8 is refused even when it is empty.
            if (depth >= saved_list_depth) return false;
            for (const Value& item : *value.as_list()) {
                if (!storable_at(item, depth + 1)) return false;
            }
            return true;
        // The remaining tags hold no float, text or list, so there is nothing in them to check.
        default:
            return true;
    }
}

// An Int under the key "gold" costs 4 + 8 = 12 bytes. `write_text_key` spells out the same sum for
// texts, so a change to the sizes has to be made there too.
std::size_t entry_cost(std::string_view key, const Value& value) {
    return key.size() + saved_value_size(value);
}

std::string player_label(const world::World& world, ScriptId player) {
    if (auto entry = world::player_entry(world, player)) return entry->second->name;
    return fmt::format("player {}", player);
}

// One notice per (player, key) for a write refused for the budget.
void notice_refusal(world::World& world, ScriptId player, std::string_view key,
                    std::size_t budget) {
    SaveStore& store = save_store_mut(world);
    // `emplace` reports whether the pair was new, so a write retried every tick does not fill the
    // notices.
    if (!store.noticed_refusals.emplace(player, std::string(key)).second) return;
    const std::string owner = player == 0 ? std::string("the world") : player_label(world, player);
    store.notices.push_back(
        fmt::format("warning: save: {}'s key {} was not written: it would take the keys past "
                    "{} bytes",
                    owner, key, budget));
}

}  // namespace

bool valid_save_key(std::string_view key) {
    if (key.empty() || key.size() > save_key_limit) return false;
    // Tested byte by byte against plain ranges, so capitals, spaces, hyphens and the bytes of
    // non-ASCII letters are all refused.
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::size_t saved_value_size(const Value& value) {
    switch (value.tag()) {
        case ValueTag::Bool:
            return 1;
        case ValueTag::Int:
        case ValueTag::Float:
            return 8;
        case ValueTag::Vec3:
        case ValueTag::Color:
            return 12;
        case ValueTag::Rotation:
            return 16;
        case ValueTag::Str:
            return value.as_str()->size() + 2;
        case ValueTag::Enum:
            return 2;
        case ValueTag::Entity:
            return 4;
        case ValueTag::List: {
            // A list costs 2 plus its items: two Ints give 2 + 8 + 8 = 18, and a list holding only
            // the text "ab" gives 2 + (2 + 2) = 6.
            std::size_t size = 2;
            for (const Value& item : *value.as_list()) size += saved_value_size(item);
            return size;
        }
    }
    return 0;
}

bool storable_value(const Value& value) { return storable_at(value, 0); }

std::size_t key_map_cost(const SaveKeys& keys) {
    std::size_t cost = 0;
    for (const auto& [key, value] : keys) cost += entry_cost(key, value);
    return cost;
}

// The index holds views and iterators into the other map's entries, so copying it would leave this
// map pointing at keys it does not own.
KeyMap::KeyMap(const KeyMap& other) : keys_(other.keys_), cost_(other.cost_) { reindex(); }

KeyMap& KeyMap::operator=(const KeyMap& other) {
    if (this != &other) {
        keys_ = other.keys_;
        cost_ = other.cost_;
        reindex();
    }
    return *this;
}

const Value* KeyMap::find(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->second;
}

void KeyMap::reindex() {
    index_.clear();
    index_.reserve(keys_.size());
    // The views point at the key strings inside the map's nodes, which stay put while other keys
    // come and go, so later writes need to touch only their own index entry.
    for (auto it = keys_.begin(); it != keys_.end(); ++it) index_.emplace(it->first, it);
}

KeyWrite write_key(KeyMap& map, std::string_view key, std::optional<Value> value,
                   std::size_t budget) {
    // This comes before the removal branch, so removing a key that breaks the rule answers
    // `bad_key` as well.
    if (!valid_save_key(key)) return KeyWrite::bad_key;
    auto found = map.index_.find(key);
    if (!value) {
        if (found != map.index_.end()) {
            // The order matters: the cost is taken off while the value still exists, and the index
            // entry goes before the node because its key is a view into that node's string. The
            // iterator is copied first, since `found` is dead after the index erase.
            const auto entry = found->second;
            map.cost_ -= entry_cost(entry->first, entry->second);
            map.index_.erase(found);
            map.keys_.erase(entry);
        }
        return KeyWrite::taken;
    }
    if (!storable_value(*value)) return KeyWrite::unstorable;
    const std::size_t old = found == map.index_.end() ? 0 : entry_cost(key, found->second->second);
    // The old entry is taken off before the new one is added. In a map costing 100, replacing an
    // Int under "hp" (2 + 8) with the text "full" (2 + 4 + 2) gives 100 - 10 + 8 = 98.
    const std::size_t cost = map.cost_ - old + entry_cost(key, *value);
    // The total after the write decides, so in a map that was loaded past the budget even a
    // smaller value is refused while the total stays above it.
    if (cost > budget) return KeyWrite::over_budget;
    if (found == map.index_.end()) {
        auto [entry, added] = map.keys_.emplace(std::string(key), std::move(*value));
        // The index must view the map's own copy of the key, as the caller's text may be gone
        // after this call.
        map.index_.emplace(entry->first, entry);
    } else {
        // Replacing the value in place keeps the node, so the index entry stays right.
        found->second->second = std::move(*value);
    }
    map.cost_ = cost;
    return KeyWrite::taken;
}

KeyWrite write_text_key(KeyMap& map, std::string_view key, std::string_view text,
                        std::size_t budget) {
    if (!valid_save_key(key)) return KeyWrite::bad_key;
    const auto found = map.index_.find(key);
    std::string* held = found == map.index_.end() ? nullptr : found->second->second.as_str();
    // A missing key and a key holding another type both end up here, and `write_key` then makes
    // the remaining checks itself.
    if (held == nullptr) return write_key(map, key, Value::string(std::string(text)), budget);
    if (!base::is_valid_utf8(text)) return KeyWrite::unstorable;
    // The costs are what `entry_cost` gives a text value.
    const std::size_t cost =
        map.cost_ - (key.size() + held->size() + 2) + key.size() + text.size() + 2;
    if (cost > budget) return KeyWrite::over_budget;
    // Reached only after the text and the cost have passed, since overwriting the held text cannot
    // be undone.
    held->assign(text);
    map.cost_ = cost;
    return KeyWrite::taken;
}

bool write_store_key(KeyMap& map, std::string_view key, std::optional<Value> value,
                     std::size_t budget) {
    return write_key(map, key, std::move(value), budget) == KeyWrite::taken;
}

KeyMap key_map_of(const saves::SavedKeys& keys) {
    KeyMap map;
    for (const auto& [key, value] : keys) map.keys_.insert_or_assign(key, value);
    // Summed over the finished map, not the incoming list, so a key given twice is counted once:
    // "a" with an Int twice costs 9, not 18.
    map.cost_ = key_map_cost(map.keys_);
    map.reindex();
    return map;
}

const SaveStore* save_store(const world::World& world) { return world.store.resource<SaveStore>(); }

SaveStore& save_store_mut(world::World& world) {
    return world.store.resource_or_insert<SaveStore>();
}

// Judged by the context and not by the store, which may not exist yet in a world that uses the
// block.
bool save_block_on(const world::World& world) { return save_context(world) != nullptr; }

bool set_player_key(world::World& world, ScriptId player, std::string_view key,
                    std::optional<Value> value) {
    // Fetched without creating it: a world with no store has no loaded players, so the write can
    // only be refused.
    SaveStore* store = world.store.resource_mut<SaveStore>();
    if (!store) return false;
    auto map = store->players.find(player);
    if (map == store->players.end()) return false;
    const KeyWrite wrote = write_key(map->second, key, std::move(value), player_key_budget);
    // Only a budget refusal leaves a notice; a bad key or an unstorable value shows in the false
    // answer alone.
    if (wrote == KeyWrite::over_budget) notice_refusal(world, player, key, player_key_budget);
    return wrote == KeyWrite::taken;
}

bool set_player_key_text(world::World& world, ScriptId player, std::string_view key,
                         std::string_view text) {
    SaveStore* store = world.store.resource_mut<SaveStore>();
    if (!store) return false;
    auto map = store->players.find(player);
    if (map == store->players.end()) return false;
    const KeyWrite wrote = write_text_key(map->second, key, text, player_key_budget);
    if (wrote == KeyWrite::over_budget) notice_refusal(world, player, key, player_key_budget);
    return wrote == KeyWrite::taken;
}

bool set_world_key(world::World& world, std::string_view key, std::optional<Value> value) {
    SaveStore& store = save_store_mut(world);
    const KeyWrite wrote = write_key(store.world_keys, key, std::move(value), world_key_budget);
    // Id 0 stands for the world here, and `notice_refusal` words its line accordingly.
    if (wrote == KeyWrite::over_budget) notice_refusal(world, 0, key, world_key_budget);
    return wrote == KeyWrite::taken;
}

std::optional<Value> player_key(const world::World& world, ScriptId player, std::string_view key) {
    const SaveStore* store = save_store(world);
    if (!store) return std::nullopt;
    auto map = store->players.find(player);
    if (map == store->players.end()) return std::nullopt;
    const Value* found = map->second.find(key);
    if (!found) return std::nullopt;
    return *found;
}

const Value* find_player_key(const world::World& world, ScriptId player, std::string_view key) {
    const SaveStore* store = save_store(world);
    if (!store) return nullptr;
    auto map = store->players.find(player);
    return map == store->players.end() ? nullptr : map->second.find(key);
}

std::optional<Value> world_key(const world::World& world, std::string_view key) {
    const SaveStore* store = save_store(world);
    if (!store) return std::nullopt;
    const Value* found = store->world_keys.find(key);
    if (!found) return std::nullopt;
    return *found;
}

std::vector<std::pair<std::string, Value>> player_keys_with_prefix(const world::World& world,
                                                                   ScriptId player,
                                                                   std::string_view prefix) {
    const SaveStore* store = save_store(world);
    if (!store) return {};
    auto map = store->players.find(player);
    if (map == store->players.end()) return {};
    return keys_with_prefix(map->second.keys(), prefix);
}

bool is_save_loaded(const world::World& world, ScriptId player) {
    const SaveStore* store = save_store(world);
    // The map's presence decides, not its content, so a new player with no keys counts as loaded.
    return store && store->players.contains(player);
}

bool is_save_pending(const world::World& world, ScriptId player) {
    const SaveStore* store = save_store(world);
    return store && store->pending.contains(player);
}

void set_save_pending(world::World& world, ScriptId player, bool pending) {
    // Tested first because both branches go through `save_store_mut`, which would create a store
    // even for an unmark.
    if (!save_block_on(world)) return;
    SaveStore& store = save_store_mut(world);
    if (pending) {
        store.pending.insert(player);
    } else {
        store.pending.erase(player);
    }
}

std::vector<LeavingSave> take_leaving_saves(world::World& world) {
    // Looks through the const read first, so polling a world with no store or an empty queue
    // changes nothing.
    const SaveStore* seen = save_store(world);
    if (!seen || seen->leaving.empty()) return {};
    // The exchange leaves an empty queue behind, so a save is handed out once and the caller owns
    // it from then on.
    return std::exchange(save_store_mut(world).leaving, {});
}

std::vector<std::string> take_save_notices(world::World& world) {
    const SaveStore* seen = save_store(world);
    if (!seen || seen->notices.empty()) return {};
    return std::exchange(save_store_mut(world).notices, {});
}

void add_save_notice(world::World& world, std::string line) {
    // Creates the store when there is none, so a notice raised before the first load is still kept
    // until `take_save_notices` collects it.
    save_store_mut(world).notices.push_back(std::move(line));
}

}  // namespace morva::blocks
