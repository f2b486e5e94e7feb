#pragma once
// Block declarations: everything a game, a script and the engine see of one gameplay block
// before any game uses it (settings, components, events, functions, systems, tables, hooks,
// version, needed blocks), and the world's resolved entry for a block a game uses. These are
// plain records; the functions they point to belong to the world and the blocks' own code.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

namespace dravo::package {
struct ActionDef;
struct BlockPin;
}  // namespace dravo::package

namespace morva::world {
struct World;
class ContextResolver;
}  // namespace morva::world

namespace morva::blocks {

using schema::FieldDef;
using schema::FieldType;
using schema::Value;
using schema::ValueList;

/// A script id: the number by which scripts, saves and the wire name an entity.
using ScriptId = std::uint32_t;

/// One queued block event: its payload values in the order its `EventDecl` declares them, the
/// block's position in the world's block list (or one of the world's own sources, see
/// morva-world/blocks/world_events.h) and the event's among the block's events. The names are
/// the declarations' (`world::event_names`), looked up only where a text needs them.
struct BlockEvent {
    ValueList payload;
    std::uint32_t block_index = no_index;
    std::uint32_t event_index = no_index;
    static constexpr std::uint32_t no_index = 0xffffffffu;
};

/// A block's context slot when it has no context.
inline constexpr std::uint32_t no_context_slot = 0xffffffffu;

/// The six operations of an engine component kind, always all six, in this order. The world
/// tests whether a kind has operations by the presence of `get`.
struct KindOps {
    /// The component's values in field order; none for an unmapped id or an entity without it.
    std::function<std::optional<ValueList>(const world::World&, ScriptId)> get;
    /// Whether the entity holds the component.
    std::function<bool(const world::World&, ScriptId)> has;
    /// Script ids of all entities holding the component, ascending.
    std::function<std::vector<ScriptId>(const world::World&)> ids;
    /// Builds the typed component from the values and inserts it (replacing an earlier one).
    std::function<void(world::World&, ScriptId, ValueList)> set;
    /// Removes the typed component.
    std::function<void(world::World&, ScriptId)> remove;
    /// What `get` gives with the item at the index replaced; writes nothing.
    std::function<std::optional<ValueList>(const world::World&, ScriptId, std::size_t, Value)>
        with_field;
};

/// A block's version: a manifest pin names the major only.
struct BlockVersion {
    std::uint16_t major = 1;
    std::uint16_t minor = 0;
    bool operator==(const BlockVersion&) const = default;
};

/// A function parameter or an event payload field (no default).
struct ParamDecl {
    FieldType type;
    std::string name;
    /// A trailing parameter that a call may leave out; the native then gets fewer arguments.
    bool optional = false;
    /// The function's own rule answers every value of the parameter's kind (a save key of 65
    /// bytes is refused with false, a negative amount to spend answers false): such a value
    /// reaches the native as given, a text (or a list's texts) past its limit whole and a whole
    /// number outside its range unclamped, where any other parameter's value is fitted: a text
    /// cut to its limit on a character boundary, a number clamped.
    bool as_given = false;
    /// A script's table here is refused by the call, with the wording of any argument of the
    /// wrong kind, before anything reads it, also where the block checks its own arguments
    /// (which otherwise hand the native the table's items): for a text or an entity that the
    /// function's own rule would only find to be of another kind.
    bool refuses_tables = false;
};

/// A component a block adds to the registry. With `ops` it is an engine kind backed by a typed
/// component; without, its values live in the entity's bag.
struct BlockComponent {
    std::string name;
    std::vector<FieldDef> fields;
    bool replicated = false;
    std::optional<KindOps> ops;
};

/// The block events the world raises itself or its hosts read (see `KnownEvents` in
/// morva-world/world.h), one tag each; a declaration tags its event so that the world finds it
/// without knowing the block by name.
enum class KnownEvent : std::uint8_t {
    none,
    move_changed,
    launched,
    bounced,
    teleported,
    mode_changed,
    spectate_step,
    spawned,
    vehicle_exited,
    sprite_finished,
    chat_message,
    chat_system,
    lobby_results,
    rounds_ended,
    runs_finished,
    scoreboard_won,
    checkpoint_reached,
    health_respawned,
    weather_changed,
    dawn,
    dusk,
    // read by the play tests' prediction tally: what happened to the player a payload names
    health_damaged,
    emote_sat,
    emote_stood,
    item_used,
    // read by the probe's tally: the gameplay events a probe run logs or counts
    shop_bought,
    zone_entered,
    player_tagged,
    health_died,
    player_disguised,
    waypoint_set,
    waypoint_arrived,
    tutorial_step_started,
    tutorial_step_done,
    tutorial_finished,
    tutorial_skipped,
    emote_played,
    emote_refused,
    trade_started,
    trade_completed,
    trade_gifted,
    trade_cancelled,
    trade_refused,
    npc_stuck,
    weapon_fired,
    weapon_hit,
    ability_cast,
    ability_applied,
    ability_refused,
    ability_expired,
    piece_placed,
    piece_removed,
    piece_refused,
    lobby_voted,
    lobby_readied,
    lobby_map_chosen,
    lobby_teams_balanced,
    puzzle_pressed,
    puzzle_refused,
    puzzle_changed,
    puzzle_solved,
    vehicle_entered,
    vehicle_crashed,
    vehicle_flipped,
    object_grabbed,
    object_thrown,
    object_broken,
    object_exploded,
    round_phase,
    board_awarded,
    board_submitted,
};

/// An event a block fires; scripts hear it as `on<name>` with the payload values.
struct EventDecl {
    std::string name;
    std::vector<ParamDecl> payload;
    /// The world's tag for the event, `none` for an event only scripts and its block hear.
    KnownEvent known = KnownEvent::none;
};

/// What a block function gives: a value, nothing, or an error text for the calling script.
using BlockCallResult = std::expected<std::optional<Value>, std::string>;

/// The native of a block function: the world and the fitted arguments in parameter order.
using NativeFn = std::function<BlockCallResult(world::World&, ValueList)>;

/// A native that reads its arguments in place: called without copying them when they already
/// fit the parameters, which keeps a per-tick cross-block call free of allocations.
using NativeView = std::function<BlockCallResult(world::World&, std::span<const Value>)>;

/// The block functions the script host calls for an API of its own, one tag each; a declaration
/// tags its function so that the host finds it without knowing the block by name.
enum class KnownFunction : std::uint8_t {
    none,
    /// `Players.setCharacter(player, character)`.
    set_character,
};

/// A function scripts call on the block's module.
struct BlockFunction {
    /// Absent: the call gives no result.
    std::optional<FieldType> returns;
    std::string name;
    std::vector<ParamDecl> params;
    NativeFn native;
    /// Taken in place of `native` when bound.
    NativeView view;
    /// The host's tag for the function, `none` for a function only the block's module offers.
    KnownFunction known = KnownFunction::none;
};

/// The run function of a per-tick block system.
using SystemRun = std::function<void(world::World&)>;

/// A per-tick function of the world; phase 0 runs before the physics part of the step, 1 after.
struct BlockSystem {
    std::string name;
    SystemRun run;
    std::uint8_t phase = 0;
};

/// The check of a whole table's rows (each a value list in column order) at its location text;
/// gives the problems found (a bad id, a duplicate across rows).
using RowCheck =
    std::function<dravo::package::Issues(std::string_view table, std::span<const ValueList> rows)>;

/// Rewrites one row (normally a table) of a manifest table in place, before it is fitted;
/// appends a problem per refused entry, located under `row_path` ("tovlen.toml: eggs[0]").
using RowRewrite = void (*)(dravo::package::DataValue& row, std::string_view row_path,
                            dravo::package::Issues& problems);

/// A manifest table (`[[name]]` rows) the block reads.
struct TableDecl {
    std::vector<FieldDef> fields;
    std::string name;
    std::uint64_t max_rows = 0;
    RowCheck row_check;
    /// Rewrites the shorthand forms of each row as written, before the rows are fitted; unset
    /// for a table without any.
    RowRewrite row_rewrite = nullptr;
};

/// How a client's mirror world treats one component of its own player: rule 0 keeps the
/// client's value, 1 writes the server's value, 2 calls `merge`.
struct MirrorRule {
    std::uint8_t rule = 0;
    std::function<void(world::World&, ScriptId, ValueList)> merge;
    std::string component;
    /// Whether an old and a new value list differ enough to matter.
    std::function<bool(const std::optional<ValueList>&, const std::optional<ValueList>&)> differs;
};

/// A moving part's pose at a sampled time.
struct PartPose {
    ScriptId body = 0;
    schema::Quat rotation;
    schema::Vec3 position;
};

struct BlockConfig;

/// A service of the game host that a block's functions reach through the host (the boards of a
/// local room, the room's trades, a hosted room's link to the platform's purchases); the room
/// offers it when some block of the game names it.
enum class HostService : std::uint8_t { none, leaderboards, trades, commerce };

/// Repairs a block's resolved settings (one value per declared setting, in order) in place and
/// appends one warning per repair, located under `settings_path` ("tovlen.toml:
/// blocks.x.settings").
using SettingsRules = void (*)(schema::ValueList& settings, std::string_view settings_path,
                               dravo::package::Issues& warnings);

/// Rewrites shorthand forms in a copy of a block's settings table before it is fitted; appends
/// a problem when a shorthand cannot be read.
using SettingsRewrite = void (*)(dravo::package::DataMap& settings, std::string_view settings_path,
                                 dravo::package::Issues& problems);

/// Drops from a copy of a block's settings table, before it is fitted, the list items the block
/// refuses, with one warning each: items are judged as written, before a text is cut to fit.
using SettingsFilter = void (*)(dravo::package::DataMap& settings, std::string_view settings_path,
                                dravo::package::Issues& warnings);

/// One later check over the game's resolved entries (full-list order) and the pins as written;
/// appends its findings. Only the lobby's check changes an entry.
using LaterCheck = void (*)(std::span<BlockConfig> configs,
                            std::span<const dravo::package::BlockPin> pins,
                            dravo::package::Issues& problems, dravo::package::Issues& warnings);

/// When a block's later check runs: before or after the kits' own checks, and among the checks
/// of one step in ascending rank (the order in which a game hears of its faults).
struct LaterCheckDecl {
    LaterCheck check = nullptr;
    bool after_kits = false;
    std::uint8_t rank = 0;
};

/// Drops components of the block's own entry that the game's other entries (or its own
/// settings and rows) leave redundant or unused.
using ConfigPrune = void (*)(BlockConfig& own, std::span<const BlockConfig> configs);

/// What the settings check does with a block beyond fitting its fields, each step unset for a
/// block without it. The steps run in this order: rewrite, filter, fit, rules; then, over all
/// entries, the prunes after settings, the tables, the prunes after tables and the later checks.
struct SettingsSteps {
    SettingsRewrite rewrite = nullptr;
    SettingsFilter filter = nullptr;
    SettingsRules rules = nullptr;
    ConfigPrune prune_after_settings = nullptr;
    ConfigPrune prune_after_tables = nullptr;
    LaterCheckDecl later_check;
};

/// What the scene checks of a built world found: errors keep the game from starting, warnings
/// are shown.
struct SceneFindings {
    dravo::package::Issues errors;
    dravo::package::Issues warnings;
};

/// A block's check of how a built world's scene fits its own entry (the entities, folders, items
/// and stock models its settings and rows name); appends what it finds.
using SceneCheck = void (*)(const world::World& world, const BlockConfig& own, SceneFindings& out);

/// A block's scene check and when it runs: the checks run in ascending rank (the order in which
/// a game hears of its faults), those of one rank in block order; the models players hold are
/// judged between ranks 4 and 5. The check reads the world, so the block's behaviour binds it.
struct SceneCheckDecl {
    SceneCheck check = nullptr;
    std::uint8_t rank = 0;
};

/// The models a block's settings (one value per declared setting, in order) put in players'
/// hands, in order: each with what holds it ("weapon sword") and the model's id.
using HeldModels =
    std::vector<std::pair<std::string, std::string>> (*)(std::span<const Value> settings);

/// The players a room is filled up to with bots, from a block's settings (one value per declared
/// setting, in order).
using FillBots = std::uint32_t (*)(std::span<const Value> settings);

/// One block's declaration.
struct BlockDescriptor {
    std::string name;
    BlockVersion version;
    /// The blocks this block needs (catalog or core block names).
    std::vector<std::string> needs;
    std::vector<FieldDef> settings;
    std::vector<BlockComponent> components;
    std::vector<EventDecl> events;
    std::vector<BlockFunction> functions;
    std::vector<BlockSystem> systems;
    std::vector<TableDecl> tables;
    std::vector<MirrorRule> mirror_rules;
    SettingsSteps settings_steps;
    /// The block's natives check their own arguments, in their own order and with their own
    /// refusals: an argument of another kind than its parameter's reaches them as given (a
    /// script's nil as an empty entity) instead of being refused before they run. A value of the
    /// right kind is still fitted (ranges, text limits), and one that cannot be fitted (a NaN, a
    /// list over its length) is still refused.
    bool checks_own_arguments = false;
    /// On in every game, pinned or not.
    bool always_on = false;
    /// The function (taking one clock text) the game host calls when its clock is set; empty
    /// for a block that keeps no clock of the host's.
    std::string clock_setter;
    /// The host service the block needs, if any.
    HostService host_service = HostService::none;
    /// The bots a room keeps for the block's settings; unset for a block that asks for none.
    FillBots fill_bots = nullptr;
    /// The block gives players places of their own (bases): the world then moves players and
    /// names the place of an event by its owner (`World::uses_places`).
    bool keeps_places = false;
    /// The models the block's settings put in players' hands; unset for a block that gives none.
    HeldModels held_models = nullptr;
    /// The block draws the models players hold, from the stock library.
    bool shows_held_models = false;

    // The six optional hooks, in slot order.
    /// The world and the leaving player's id; called last block first.
    std::function<void(world::World&, ScriptId)> on_player_left;
    /// The world and the destroyed entity's id, before it is removed.
    std::function<void(world::World&, ScriptId)> on_entity_destroyed;
    /// The world and the game's client action list; the hook appends its actions.
    std::function<void(world::World&, std::vector<dravo::package::ActionDef>&)> add_actions;
    /// The world and the block events queued during the tick, at the end of the world step.
    std::function<void(world::World&, std::span<const BlockEvent>)> on_events;
    /// The poses of the parts the block moves, at a time in seconds.
    std::function<std::vector<PartPose>(const world::World&, double)> poses_at;
    /// The entity a player carries, if any.
    std::function<std::optional<ScriptId>(const world::World&, ScriptId)> carried_entity;

    /// Builds the block's context for a world once its blocks are resolved (see
    /// morva-world/blocks/block_context.h); unset for a block without one.
    std::function<std::shared_ptr<const void>(world::ContextResolver&)> resolve_context;
    /// The context's place in a world's context list.
    std::uint32_t context_slot = no_context_slot;
    /// The block's check of a built world's scene; unset for a block without one.
    SceneCheckDecl scene_check;
};

/// The world's entry for one block a game uses: its declaration, the game's settings values
/// (one per declared setting, in declaration order) and its table rows (one entry per
/// `TableDecl`, each row a value list in column order).
struct BlockConfig {
    BlockDescriptor descriptor;
    ValueList settings;
    std::vector<std::vector<ValueList>> table_rows;
};

/// A genre kit's block declarations and how they switch on.
struct KitBlockSet {
    std::vector<BlockDescriptor> blocks;
    /// Blocks that are on without a manifest pin while the kit is used.
    std::vector<std::string> always_on;
    /// When the first block is on, the listed blocks come on with it.
    std::vector<std::pair<std::string, std::vector<std::string>>> companions;
    /// The kit's check of a game's resolved block entries; its issues are problems.
    std::function<dravo::package::Issues(std::span<const BlockConfig>)> config_check;
};

/// A parameter in one call: `param("player", FieldType::entity())`.
inline ParamDecl param(std::string name, FieldType type) {
    return ParamDecl{std::move(type), std::move(name)};
}

/// A parameter whose value the function's own rule judges (see `ParamDecl::as_given`).
inline ParamDecl given_param(std::string name, FieldType type) {
    ParamDecl p{std::move(type), std::move(name)};
    p.as_given = true;
    return p;
}

/// A text parameter the function cuts further to a limit of its own (a chat line to the room's
/// length); its argument is fitted like any other, a longer text cut to the parameter's limit.
inline ParamDecl cut_param(std::string name, FieldType type) {
    return param(std::move(name), std::move(type));
}

/// The parameter with `ParamDecl::refuses_tables` set.
inline ParamDecl refusing_tables(ParamDecl p) {
    p.refuses_tables = true;
    return p;
}

}  // namespace morva::blocks
