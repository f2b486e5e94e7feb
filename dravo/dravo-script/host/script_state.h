#pragma once
// The records that the script host, its Luau natives and its run loop share: failures, the task
// queue keyed by (due tick, sequence), pending failures, system registrations and the
// `ScriptState` that every native holds by reference counting. Single-threaded.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-script/api/player_filter.h"
#include "dravo/dravo-script/host/script_output.h"
#include "dravo/dravo-script/host/sessions.h"
#include "lib/luau/runtime/value.h"
#include "morva/morva-gameui/menu_book.h"
#include "morva/morva-gameui/panel_book.h"
#include "morva/morva-schema/field_type.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/tick/event_limiter.h"

namespace luau {
class State;
}

namespace dravo::script {

/// How a script failed; the names are the form in which reports print them.
enum class ScriptErrorKind : std::uint8_t {
    Compile = 0,
    Runtime = 1,
    Timeout = 2,
    Memory = 3,
    Paused = 4
};

/// The report name of a kind ("Compile", "Runtime", ...).
const char* kind_name(ScriptErrorKind kind);

/// One failure recorded by the host; `script` is "<host>" for the host's own work.
struct ScriptError {
    std::string script;
    std::string message;
    ScriptErrorKind kind = ScriptErrorKind::Runtime;
    bool operator==(const ScriptError&) const = default;
};

/// A function to call in a new coroutine with its arguments.
struct CallAction {
    luau::Ref function;
    std::vector<luau::Value> args;
};
/// A coroutine that yielded at `yielded_at` (tick) and waits to be resumed.
struct ResumeAction {
    luau::Ref thread;
    std::uint64_t yielded_at = 0;
};
/// A function called every `interval` ticks (at least 1).
struct EveryAction {
    luau::Ref function;
    std::uint64_t interval = 1;
};
/// What a queued task does when it comes due.
using TaskAction = std::variant<CallAction, ResumeAction, EveryAction>;

/// A queued task: its owning script (index into the host's scripts) and action.
struct ScheduledTask {
    std::size_t script = 0;
    TaskAction action;
};

/// The task queue: tasks by (due tick, sequence); `next_sequence` never resets.
struct TaskQueue {
    std::map<std::pair<std::uint64_t, std::uint64_t>, ScheduledTask> entries;
    std::uint64_t next_sequence = 0;
};

/// A failure of a resume that is not recorded yet.
struct PendingFailure {
    std::size_t script = 0;
    ScriptErrorKind kind = ScriptErrorKind::Runtime;
    std::string message;
};

/// One `World.system` registration.
struct SystemEntry {
    std::string name;                  ///< as given; two systems may share one
    std::vector<std::uint16_t> kinds;  ///< component kinds, in the order given (repeats kept)
    luau::Ref function;
    std::size_t script = 0;  ///< the script that ran when the system was registered
};

/// A script handler of a block's event (or of `players`, `actions`, `input`).
struct BlockHandler {
    std::string source;  ///< the block name, or players, actions, input
    std::string event;
    luau::Ref function;
    std::size_t script = 0;
    /// The event's ids in a world, found once when the handler first meets that world's block
    /// list (`resolved_in`, its first block): a block's event by its place among the blocks, one
    /// the world raises itself (`players`, `input`, `actions`) by the ids of world_events.h, an
    /// action's again whenever the world's action ids have changed (`resolved_actions`, the
    /// world's `action_ids_changes`); none for an event neither the blocks declare nor the world
    /// raises.
    morva::world::EventHandle handle;
    const morva::blocks::BlockConfig* resolved_in = nullptr;
    std::size_t resolved_actions = 0;
    /// Whether `source` names one of the world's own sources, found with the handle; none
    /// before the handler first met a world.
    std::optional<bool> world_source;
};

/// A module not run yet (its chunk), running now, or run (the value it returned).
struct ModulePending {
    luau::Ref chunk;
};
struct ModuleLoading {};
struct ModuleLoaded {
    luau::Value value;
};
using ModuleSlot = std::variant<ModulePending, ModuleLoading, ModuleLoaded>;

/// A callback waiting for a block's asynchronous answer (its `Answered` event).
struct WaitingAnswer {
    std::string block;
    std::int64_t request = 0;  ///< the request number the block answered the call with
    luau::Ref function;
    std::size_t script = 0;
    /// The block's `Answered` event, found once per block list as a handler's is.
    morva::world::EventHandle answered;
    const morva::blocks::BlockConfig* resolved_in = nullptr;
};

/// The components scripts declared with `World.component`, across loads.
struct ScriptComponents {
    std::set<std::string, std::less<>> defined_now;     ///< declared in the current load
    std::set<std::string, std::less<>> defined_before;  ///< declared in the previous load
    /// During a reload only: the previous load's names.
    std::optional<std::set<std::string, std::less<>>> previous_names;
    /// Names whose declaration changed in this load, in the order found.
    std::vector<std::string> changed_components;
};

/// One declared remote event: its fields (by name) and rate (events a second, default 10).
struct RemoteEventSchema {
    std::string name;
    std::vector<morva::schema::FieldDef> fields;
    std::uint32_t rate = 10;
};

/// A `Remote.on` handler.
struct RemoteHandler {
    std::string event;
    luau::Ref function;
    std::size_t script = 0;
};

/// The remote events of one side.
struct RemoteRegistry {
    std::map<std::string, RemoteEventSchema, std::less<>> events;
    std::vector<RemoteHandler> handlers;                  ///< in registration order
    std::optional<morva::world::EventRateLimiter> rates;  ///< made on the first checked event
    /// (sender, declared event name or "") to the tick of the last "remote dropped" line.
    std::map<std::pair<std::optional<std::uint32_t>, std::string>, std::uint64_t> drop_marks;
};

/// A HUD element's script handlers (client side).
struct HudHandler {
    std::size_t script = 0;
    std::optional<luau::Ref> on_press;   ///< a button's
    std::optional<luau::Ref> on_change;  ///< an input's
    std::optional<luau::Ref> on_submit;  ///< an input's
};

/// What crafting menus accepted before, by table, kept only for tables that can't change (frozen,
/// their contents without a metatable, and so every table the read looked into): whole recipe
/// lists, recipe entries, ingredient lists and ingredients, so that a menu handed the same tables
/// again takes them from here instead of reading them. A read is kept only once the menu check
/// has accepted its menu; the reads of each accepted menu hold one block of the state's own
/// memory as large as they are, so that they count against the state's memory limit. A table's
/// read is kept the second time a menu is accepted with it (the first only notes the table), and
/// only the read of the outermost such table, which holds what it holds. At most `most` reads
/// and `most_bytes` of them: a full set starts anew.
struct IngredientReads {
    static constexpr std::size_t most = 4096;
    static constexpr std::size_t most_bytes = std::size_t{4} << 20;
    enum class Kind : std::uint8_t { list, ingredient, recipe, recipes };
    struct Read {
        luau::Ref list;  ///< holds the table, so that its address names no other while kept
        Kind kind = Kind::list;
        /// A list's ingredients; an ingredient's one.
        std::vector<morva::gameui::ui::Ingredient> ingredients;
        /// A recipe list's recipes; a recipe's one.
        std::vector<morva::gameui::ui::Recipe> recipes;
    };
    std::unordered_map<const void*, Read> by_table;
    /// The blocks of the state's memory that stand for the reads, one for each accepted menu's.
    std::vector<luau::Ref> weights;
    /// The bytes the reads hold, as their blocks count them.
    std::size_t bytes = 0;
    /// The tables menus were accepted with once, whose reads are not kept (yet).
    std::unordered_set<const void*> seen;
};

/// A menu a script opened with `Ui.open`: its listeners, the script that opened it, the player
/// (script id) it is shown to and what `Ui.update` needs beside the menu the book keeps (which
/// is the menu as last read, so that a later change of the script's tables reaches neither the
/// menu nor an update): which entries of its `items` took the menu's default for a field of
/// their own (an inventory item the menu's actions, a shop item the stack's most), and an
/// inventory menu's own actions.
struct MenuHandleEntry {
    std::vector<luau::Ref> pick_listeners;   ///< in `Connect` order
    std::vector<luau::Ref> close_listeners;  ///< in `Connect` order
    std::size_t script = 0;
    std::uint32_t player = 0;
    std::vector<bool> defaulted;                     ///< by entry of `items`, in order
    std::vector<morva::gameui::ui::Action> actions;  ///< an inventory menu's own
};

/// The script handlers of one shown panel's signals and the script they run as.
struct PanelHandlers {
    std::vector<luau::Ref> press;       ///< `onPress`, in `Connect` order
    std::vector<luau::Ref> drop;        ///< `onDrop`
    std::vector<luau::Ref> close;       ///< `onClose`
    std::vector<luau::Ref> drop_world;  ///< `onDropWorld`
    std::size_t script = 0;
};

/// One UI message for one player (script id), in the order scripts queued it.
using UiNotice = std::pair<std::uint32_t, morva::gameui::UiMessage>;

/// State shared by the host, its natives and the run loop.
struct ScriptState {
    /// The Luau state the host owns (set at creation; outlives every native call).
    luau::State* lua = nullptr;
    /// The world lent to the scripts, as the state's host pointer holds it (`with_world_scope`
    /// sets both): a native that holds this record finds it without asking the state.
    morva::world::World* lent_world = nullptr;
    /// The CPU-clock time at which the running resume must stop; none between resumes.
    std::optional<std::chrono::nanoseconds> deadline;
    /// The CPU clock as the last resume of the running task phase ended; none outside.
    std::optional<std::chrono::nanoseconds> clock_reading;
    /// True when the last top-level resume ran past its deadline (until the next one starts).
    bool budget_exceeded = false;
    /// CPU time and `os.clock` count budget checks (20 ns each).
    bool deterministic = false;
    /// The script whose code runs (one top-level resume; nested spawns keep it).
    std::optional<std::size_t> current_script;
    /// Nesting of running `task.spawn` calls.
    std::uint32_t spawn_depth = 0;
    /// Set while a load runs the scripts' top-level code (the definition window).
    bool loading = false;
    /// The world's tick and tick rate (ticks per second), refreshed by every step and load.
    std::uint64_t tick = 0;
    std::uint32_t tick_hz = 20;
    /// Client side when true.
    bool client_side = false;
    /// How far the Luau heap's limit is lowered for what is kept outside it (kept_memory.h):
    /// the side's limit is the heap's limit plus this (bytes).
    std::uint64_t charged_bytes = 0;
    /// What the world keeps of the scripts' own components, as last counted (bytes).
    std::uint64_t kept_world_bytes = 0;
    /// The log lines and remote messages queued in the running step (bytes).
    std::uint64_t queued_bytes = 0;
    /// The Luau heap's count after the charge's last collection, or its lowest since
    /// (kept_memory.cpp): the next runs only once the heap has grown well past it.
    std::uint64_t heap_floor_bytes = 0;

    std::vector<std::string> log_lines;
    TaskQueue tasks;
    std::vector<PendingFailure> pending_failures;
    std::vector<SystemEntry> systems;  ///< in registration order; emptied by every load
    /// The coroutine of the last system call that returned: the next system call runs in it
    /// rather than in a new one. A call that fails, yields or runs out of budget leaves none.
    luau::Ref spare_thread;
    /// Event handlers in the order they were added; emptied by every load.
    std::vector<BlockHandler> block_handlers;
    /// The block function tagged `set_character`, which `Players.setCharacter` calls, found once
    /// per block list (`set_character_in`, its first block); none when no block offers it.
    std::optional<morva::world::BlockFunctionHandle> set_character;
    const morva::blocks::BlockConfig* set_character_in = nullptr;
    /// `require`'s modules by key; rebuilt by every load.
    std::map<std::string, ModuleSlot, std::less<>> modules;
    /// Callbacks waiting for block answers, in the order they were added; emptied by every load.
    std::vector<WaitingAnswer> waiting_answers;
    /// Block name to the module table `require` gave for it; emptied by every load.
    std::map<std::string, luau::Value, std::less<>> block_modules;
    /// Script-declared component names across loads.
    ScriptComponents script_components;
    /// The players' session tables, names and cooldowns.
    PlayerSessions sessions;
    /// Declared remote events, their handlers, rate buckets and drop marks.
    RemoteRegistry remote;
    /// Action names `Input.isDown` has warned about.
    std::set<std::string, std::less<>> warned_action_names;
    /// HUD element id to its handlers; emptied by every load.
    std::map<std::string, HudHandler, std::less<>> hud_handlers;
    /// Records for the other side, in the order queued; drained by every step.
    std::vector<ScriptOutput> outbox;
    /// The word filter and the players' chat text records (server).
    PlayerTexts texts;
    /// The open menus of every player (server); made on first use with the tick rate.
    std::optional<morva::gameui::MenuBook> menu_book;
    /// (player, panel event or menu reply) to the tick of the last line about a dropped one.
    std::map<std::pair<std::uint32_t, bool>, std::uint64_t> ui_drop_marks;
    /// The menus scripts opened, by menu id.
    std::map<std::uint32_t, MenuHandleEntry> menu_handles;
    IngredientReads ingredient_reads;
    /// UI messages for players' clients, in call order; drained by every step.
    std::vector<UiNotice> ui_notices;
    /// The panels shown to players (to the local player, id 0, on a client); made on first use.
    std::optional<morva::gameui::PanelBook> panel_book;
    /// The handlers of each shown panel by (player id, panel id).
    std::map<std::pair<std::uint32_t, std::string>, PanelHandlers> panel_handlers;
    /// The accent colour the last `Ui.theme` set; none for the default.
    std::optional<std::array<std::uint8_t, 3>> current_accent;
};

/// The state's menu book, made with the tick rate on first use.
morva::gameui::MenuBook& menu_book(ScriptState& state);

/// The state's panel book, made for its side and tick rate on first use.
morva::gameui::PanelBook& panel_book(ScriptState& state);

/// Inserts a task due at `due` under the next sequence number.
void schedule_at(TaskQueue& queue, std::uint64_t due, std::size_t script, TaskAction action);

/// Seconds to ticks at `tick_hz`: ceil(seconds × hz − 1e-9), saturated to u64 (negative and
/// NaN give 0), then at least 1.
std::uint64_t seconds_to_ticks(double seconds, std::uint32_t tick_hz);

/// Adds a handler of `source`'s `event` for the running script; the error text when no script
/// is running.
std::optional<std::string> add_event_handler(ScriptState& state, std::string source,
                                             std::string event, luau::Ref function);

/// a + b, saturating at the largest u64.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);

}  // namespace dravo::script
