#pragma once
// Genre kits: a kind of game added to the engine as blocks, package folders, script fronts,
// engine UI modules, global script functions and hooks into the world. `builtin_kits` lists the
// program's kits ("2d", then "rpg"); every place that needs them goes through the dispatch of
// kit_dispatch.h. The records are immutable once built.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"
#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/kits/kit_move_rules.h"
#include "morva/morva-blocks/kits/kit_view_state.h"

namespace morva::world {
struct CameraSettings;
struct ControlInput;
}

namespace morva::blocks {

/// The camera block's settings (blocks/camera/camera_settings.h), which a kit's camera hook
/// adjusts; only the kits that read them include their header.
struct CameraBlockSettings;

/// A player's answer to a menu or panel, and one UI message to a player; both are defined by
/// the game host (live/kit_ui_lent.h); a kit reads them only in its binding.
struct UiReply;
struct UiMessage;

/// A package folder a kit reads: its name, how many files it may hold and the largest file.
struct KitFolder {
    std::string name;
    std::uint32_t max_files = 0;
    std::uint64_t max_file_bytes = 0;
};

/// Where a world position lies for a kit that splits the world into places.
struct KitPlace {
    std::string map;
    std::uint32_t copy = 0;
    bool is_private = false;
    /// The kit lets no NPC spawn at the point.
    bool refused = false;
};

/// A kit's own camera view: the camera mode and sub-mode it shows, and whether its free camera
/// is active for a player.
struct KitViewHook {
    std::uint8_t mode = 6;
    std::uint8_t sub_mode = 0;
    std::function<bool(const world::World&, ScriptId)> active;
};

/// What one kit installs into a world and offers to the package checks. Only one installed
/// kit may fill each of the slots `movement`, `rules` and `place_at`. The hooks that keep no
/// state are plain functions (a kit keeps its state in the world), null where unset.
struct KitHooks {
    std::vector<KitFolder> folders;
    /// Further `[[items]]` keys the kit reads.
    std::vector<std::string> item_keys;
    /// The kit's check of one item row: the one message it refuses the row with, if any.
    std::optional<std::string> (*check_item)(const dravo::package::ItemDef&) = nullptr;
    /// Moves a player this tick, from the player's input of the tick, in place of the engine's
    /// motion; true when it did.
    std::function<bool(world::World&, ScriptId, const world::ControlInput&)> movement;
    /// The kit's movement rules, which the character move, spawning and the vehicles follow.
    const MoveRules* rules = nullptr;
    /// Which place a world position lies on.
    std::function<std::optional<KitPlace>(const world::World&, schema::Vec3)> place_at;
    /// Whether the world currently has places.
    bool (*phases_hook)(const world::World&) = nullptr;
    /// Run on a client world after every applied replication update.
    std::function<void(world::World&)> sync_hook;
    /// True lifts the reach limit of the player's taps and builds.
    bool (*tap_hook)(const world::World&, ScriptId) = nullptr;
    /// The kit's press handler: the label of what the player's interact press would do, or none
    /// when the kit does not claim it; asked at the kits' place of the press table, in kit order.
    std::optional<std::string> (*press)(const world::World&, ScriptId) = nullptr;
    /// Told of every part body the parts builder creates: its handle and body kind (0 static,
    /// 1 kinematic, 2 dynamic).
    void (*part_body_hook)(world::World&, std::uint64_t, std::uint8_t) = nullptr;
    /// Adjusts the camera settings read from the camera block's settings (the defaults when the
    /// game does not use the block).
    std::function<void(const world::World&, const CameraBlockSettings&, world::CameraSettings&)>
        camera_hook;
    /// The kit's camera view; none for a kit without one.
    std::optional<KitViewHook> view_hook;
    /// True when the player may have no character body now (asked in kit order).
    std::function<bool(const world::World&, ScriptId)> player_bodiless;
    /// True when characters pass through each other under the `auto` collision setting.
    bool (*characters_pass)(const world::World&) = nullptr;
    /// False when the game wants no fill bots (only the first kit with the hook is asked).
    bool (*fill_bots_allowed)(const world::World&) = nullptr;
    /// The `Sprite` field values of a player's character drawn from a character text (empty:
    /// the game's own character); none when it builds nothing.
    std::optional<schema::ValueList> (*player_sprite)(const world::World&,
                                                      std::string_view) = nullptr;
    /// Run once when the kit is installed into a new world; gives warnings.
    std::function<dravo::package::Issues(world::World&, const dravo::package::Package&)> on_install;
    /// The kit's check of a package: appends problems (which refuse it) and warnings.
    void (*check_package)(const dravo::package::Package&, dravo::package::Issues& problems,
                          dravo::package::Issues& warnings) = nullptr;
    /// Whether an item the trading rules allow may change hands (every kit with the hook must
    /// say yes).
    bool (*item_tradeable)(const world::World&, std::string_view) = nullptr;
    /// Whether coins may be traded (every kit with the hook must say yes).
    bool (*coins_tradeable)(const world::World&) = nullptr;
    /// The kit's warnings about a loaded world's scene, added to the scene and block checks.
    dravo::package::Issues (*scene_check)(const world::World&) = nullptr;
};

/// The script front of a kit block, reached as "@blocks/<block>".
struct KitBlockFront {
    std::string block;
    std::string front;
    std::string type_stub;
};

/// An engine UI module of a kit block, reached as "@std/<block>".
struct KitUiModule {
    std::string block;
    std::string text;
};

/// A global script function a kit adds (`Camera.setBackground`).
struct KitScriptFunction {
    std::string table;
    std::string function;
    std::string front;
    NativeFn native;
    /// Passed on untouched to the script side that registers the function.
    std::uint8_t flag = 0;
};

/// Applies the changed files of a kit folder to a running world; an error text when it cannot.
using KitFolderPatcher = std::function<std::optional<std::string>(
    world::World&, const std::vector<dravo::package::SectionFile>&)>;

/// One installed kit: its name and its hooks.
using KitEntry = std::pair<std::string, KitHooks>;

/// The test of one kit requirement over a game's settings: true when the game meets it.
using KitRequirementTest = bool (*)(const dravo::package::Package&);

/// One named requirement of a kit (the rpg kit's "Maps" and "Database"): what a game that uses
/// the kit must have for all of it to work, told in a creator's words, and its test, which the
/// kit's behaviour binds (a requirement without a test is not asked).
struct KitRequirement {
    std::string name;
    /// What the game needs: `the view "2d-top"`.
    std::string needs;
    /// The manifest setting a failing requirement is told at ("view").
    std::string setting;
    /// What the kit does not do without it.
    std::string otherwise;
    KitRequirementTest test = nullptr;
};

/// One genre kit.
struct GenreKit {
    /// Also the block name that marks the kit active in a world.
    std::string name;
    /// Whether a package (with the names of its kit folders that hold files) selects the kit.
    std::function<bool(const dravo::package::Package&, const std::vector<std::string>&)> uses;
    std::function<KitBlockSet()> block_set;
    std::function<KitHooks()> hooks;
    KitFolderPatcher folder_patcher;
    std::vector<KitBlockFront> block_fronts;
    std::vector<KitUiModule> ui_modules;
    std::vector<KitScriptFunction> script_functions;
    /// 0 or 1: the kit takes the reply (1 at once, 0 after the menu pick-rate check); 2: not
    /// the kit's.
    std::function<std::uint8_t(const UiReply&)> reply_claim;
    std::function<void(world::World&, ScriptId, const UiReply&)> reply_handler;
    std::function<std::vector<std::pair<ScriptId, UiMessage>>(world::World&)> tick_ui;
    std::function<std::vector<UiMessage>(world::World&, ScriptId)> player_ui;
    /// Makes the player-side state of the kit's screen (none for a kit without one).
    KitViewStateFactory view_state;
    /// The kit's named requirements, in the kit's order.
    std::vector<KitRequirement> requirements;
};

/// The program's kits, in precedence order: "2d", then "rpg".
const std::vector<GenreKit>& builtin_kits();

}  // namespace morva::blocks
