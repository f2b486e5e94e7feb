#pragma once
// The save store: the save block's state inside a world, kept as a world resource. It holds
// the key maps of the players whose saves are loaded, the world's key map, each loaded player's
// time away, the players whose saves are being fetched, the final saves of players who left,
// and the notices the game host prints. Every block that keeps a player's data between visits
// writes and reads it here, key by key.
//
// Keys are 1 to 64 bytes of `a`-`z`, `0`-`9`, `_` and `.`. A key map costs the sum of its
// keys' lengths and its values' sizes (`saved_value_size`); a player's map may cost at most
// 65536 bytes, the world's 1048576. A value the save file cannot carry (a number that is not
// finite, lists nested past 8, text that is not UTF-8) is refused at the call, so a write that
// was taken is never lost at the next save. Nothing here raises an error: refused writes
// answer false and reads of anything missing answer none.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/save/save_reads.h"
#include "morva/morva-blocks/host/save_format.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

using saves::PlayerSave;
using saves::SavedComponent;

/// The most a player's key map may cost (bytes).
inline constexpr std::size_t player_key_budget = 65536;
/// The most the world's key map may cost (bytes).
inline constexpr std::size_t world_key_budget = 1048576;
/// The longest key (bytes).
inline constexpr std::size_t save_key_limit = 64;

/// Why a key write was refused, or `taken`.
enum class KeyWrite { taken, bad_key, unstorable, over_budget };

/// One key map: its keys in key order, a hash index over them (so a write to a key costs the
/// same in a map of 50 keys as in one of 5,000) and its cost (bytes), both kept up to date by
/// every write. Only `write_key` and `key_map_of` change it.
class KeyMap {
  public:
    KeyMap() = default;
    /// Copies rebuild the index over their own keys.
    KeyMap(const KeyMap& other);
    KeyMap& operator=(const KeyMap& other);
    /// Moves keep the index: the map's nodes move along with it.
    KeyMap(KeyMap&&) noexcept = default;
    KeyMap& operator=(KeyMap&&) noexcept = default;

    /// The keys in key order.
    const SaveKeys& keys() const { return keys_; }
    /// The sum of every entry's key length and value size (bytes).
    std::size_t cost() const { return cost_; }
    /// The value under the key; null when there is none.
    const Value* find(std::string_view key) const;

  private:
    friend KeyWrite write_key(KeyMap& map, std::string_view key, std::optional<Value> value,
                              std::size_t budget);
    friend KeyWrite write_text_key(KeyMap& map, std::string_view key, std::string_view text,
                                   std::size_t budget);
    friend KeyMap key_map_of(const saves::SavedKeys& keys);
    void reindex();

    SaveKeys keys_;
    std::unordered_map<std::string_view, SaveKeys::iterator> index_;
    std::size_t cost_ = 0;
};

/// The final save of a player who left, with the key the room knows the player by.
struct LeavingSave {
    ScriptId player = 0;
    world::PlayerKey key = 0;
    PlayerSave save;
};

/// The save block's state in one world.
struct SaveStore {
    /// Final saves of players who left, oldest first.
    std::vector<LeavingSave> leaving;
    KeyMap world_keys;
    /// One key map per player whose save is loaded.
    std::map<ScriptId, KeyMap> players;
    /// Seconds each loaded player was away before this load.
    std::map<ScriptId, double> away;
    /// Players whose save is being fetched.
    std::set<ScriptId> pending;
    /// Saved components that could not be put back on a loaded player; they go into every
    /// later snapshot unchanged, so that nothing the player had is lost.
    std::map<ScriptId, std::vector<SavedComponent>> kept_components;
    /// Set when the world restore did not place every saved entity; while set no world save is
    /// taken, so a partial world never replaces the stored one.
    bool restore_incomplete = false;
    /// (player, key) pairs whose write was refused for the budget and already noticed; the
    /// world's keys under player 0.
    std::set<std::pair<ScriptId, std::string>, std::less<>> noticed_refusals;
    /// Lines for the game host to print, oldest first.
    std::vector<std::string> notices;
};

/// Whether the key follows the key rule.
bool valid_save_key(std::string_view key);

/// The bytes a value costs in a key map.
std::size_t saved_value_size(const Value& value);

/// Whether the save file carries the value as it is.
bool storable_value(const Value& value);

/// The cost of every entry of the keys, summed anew.
std::size_t key_map_cost(const SaveKeys& keys);

/// Sets (a value) or removes (none) one key. A removal of a missing key is taken; a value is
/// refused for a bad key, a value the file cannot carry, or a cost past `budget`, and the map
/// is then left exactly as it was.
KeyWrite write_key(KeyMap& map, std::string_view key, std::optional<Value> value,
                   std::size_t budget);

/// `write_key` with a text value, the text copied into the one the key holds (so its room is
/// reused) when the key holds a text; the same answers and the same map afterwards.
KeyWrite write_text_key(KeyMap& map, std::string_view key, std::string_view text,
                        std::size_t budget);

/// `write_key`, answering whether the write was taken.
bool write_store_key(KeyMap& map, std::string_view key, std::optional<Value> value,
                     std::size_t budget);

/// A key map holding the keys as stored (no key rule, no budget); a key given twice keeps its
/// last value.
KeyMap key_map_of(const saves::SavedKeys& keys);

/// The store, or null when the world has none yet.
const SaveStore* save_store(const world::World& world);

/// The store, created empty first when the world has none.
SaveStore& save_store_mut(world::World& world);

/// Whether the game configures the save block.
bool save_block_on(const world::World& world);

/// Writes into a loaded player's key map within the player budget; false (nothing kept) for a
/// player who is not loaded or a refused write. A write refused for the budget leaves one
/// notice per player and key.
bool set_player_key(world::World& world, ScriptId player, std::string_view key,
                    std::optional<Value> value);

/// `set_player_key` with a text value, written into the text the key holds (its room reused)
/// when it holds one.
bool set_player_key_text(world::World& world, ScriptId player, std::string_view key,
                         std::string_view text);

/// Writes into the world's key map within the world budget, creating the store; a write
/// refused for the budget leaves one notice per key.
bool set_world_key(world::World& world, std::string_view key, std::optional<Value> value);

/// A copy of a loaded player's value under the key; none when anything is missing.
std::optional<Value> player_key(const world::World& world, ScriptId player, std::string_view key);

/// A loaded player's value under the key, read in place; null when anything is missing. Valid
/// until the player's keys next change.
const Value* find_player_key(const world::World& world, ScriptId player, std::string_view key);

/// A copy of the world's value under the key; none when missing.
std::optional<Value> world_key(const world::World& world, std::string_view key);

/// Copies of a loaded player's keys that begin with the prefix, in key order.
std::vector<std::pair<std::string, Value>> player_keys_with_prefix(const world::World& world,
                                                                   ScriptId player,
                                                                   std::string_view prefix);

/// Whether the player's save is loaded.
bool is_save_loaded(const world::World& world, ScriptId player);

/// Whether the player's save is being fetched.
bool is_save_pending(const world::World& world, ScriptId player);

/// Marks (true) or unmarks the player as being fetched; nothing without the save block.
void set_save_pending(world::World& world, ScriptId player, bool pending);

/// Moves the queue of final saves out, oldest first; never creates the store.
std::vector<LeavingSave> take_leaving_saves(world::World& world);

/// Moves the notices out, oldest first; never creates the store.
std::vector<std::string> take_save_notices(world::World& world);

/// Adds a line for the game host to print.
void add_save_notice(world::World& world, std::string line);

}  // namespace morva::blocks
