#pragma once
// Manifest: the parsed `tovlen.toml` (name, engine interface version, tick rate, player limit,
// view, voice, pinned blocks with raw settings, actions, items, quick-use controls and
// block-owned tables), and `read_manifest`, which tests its shape and types.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/item_def.h"

namespace dravo::package {

/// The manifest's file name.
inline constexpr std::string_view manifest_name = "tovlen.toml";

/// The game's view; the numbers are the stored view codes.
enum class ViewKind : std::uint8_t { three_d = 0, two_d_side = 1, two_d_top = 2 };

/// The manifest text of a view ("3d", "2d-side", "2d-top").
std::string_view view_kind_name(ViewKind view);

/// One `[blocks.<name>]` section: the block the game uses, its major version and its raw
/// settings.
struct BlockPin {
    std::string name;
    /// The section's `settings` table as written (an empty map when absent).
    DataValue settings = DataValue(DataMap{});
    std::uint16_t version = 0;

    bool operator==(const BlockPin&) const = default;
};

/// One block-owned table: a top-level array of tables and its raw rows.
struct BlockTable {
    std::string name;
    DataList rows;

    bool operator==(const BlockTable&) const = default;
};

/// The parsed manifest.
struct Manifest {
    std::string name;
    std::vector<BlockPin> blocks;
    std::vector<ActionDef> actions;
    std::vector<ItemDef> items;
    /// Slots whose quick use is switched off.
    std::vector<std::string> quick_use_off;
    bool quick_use = true;
    std::vector<BlockTable> tables;
    /// Replication radius (m), when set.
    std::optional<float> relevance_radius;
    std::uint32_t engine_api = 0;
    /// Ticks per second.
    std::uint32_t tick_hz = 0;
    std::uint32_t max_players = 0;
    bool voice = true;
    ViewKind view = ViewKind::three_d;

    bool operator==(const Manifest&) const = default;
};

/// Checks of the item rows that layers above the package plug in (kits, the declared-move
/// coercion). The defaults test the form of the further keys that the engine knows.
struct ManifestChecks {
    /// Checks a `move` table of an action's press or of an item; unset: no check.
    MoveCheck check_move;
    /// Further item keys that a genre kit accepts besides `model`, `trail`, `consume`, `move`.
    std::vector<std::string> item_keys = {"kind",  "slot",  "stats",  "heal",  "mp",       "revive",
                                          "skill", "price", "battle", "field", "tradeable"};
    /// The kits' own item-row checks, run after the key checks of each row.
    std::vector<std::function<void(const DataMap& extra, const std::string& path, Issues& issues)>>
        item_row_hooks;
};

/// Reads the manifest's parsed value into a `Manifest`, or gives every problem found, in the
/// order found, at paths that begin with "tovlen.toml".
std::expected<Manifest, Issues> read_manifest(DataValue value, const ManifestChecks& checks = {});

/// The top-level `key` of the manifest `root` as a whole number from 0 to 4294967295; on any
/// problem ("missing", "must be a whole number") one issue and none.
std::optional<std::uint32_t> read_whole_number(const DataValue& root, std::string_view key,
                                               Issues& issues);

/// The checks of the further keys of one item (`model`, `trail`, `consume`, `move` and the
/// kits' keys), each problem at `path` + "." + key; then the kits' row hooks.
void check_item_options(const DataMap& extra, const std::string& path, const ManifestChecks& checks,
                        Issues& issues);

}  // namespace dravo::package
