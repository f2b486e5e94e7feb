/*
 * Carries quest logs between players and their saves, one text key per quest. The sync pass gives
 * each joined player a log, waits while a save is pending, and lays the stored keys over the log
 * once the save has loaded. In the other direction a log's entry is encoded, compared with the
 * stored value and written only when it differs, and only for players whose saved keys were
 * applied. The shared `QuestPlayers` resource links the two directions: it holds who was applied
 * or handled, which saved values could not be read and which writes were refused, until the player
 * leaves.
 */
#include "morva/morva-blocks/blocks/quests/live/quest_keys.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/quests/quest_records.h"
#include "morva/morva-blocks/blocks/quests/reads/quests_context.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The `QuestLog` fields' bounds: a value read from a save is held within them, so the write
// of the log is never refused for it.
constexpr std::int64_t count_bound = 1000000;
// Days are parsed as 64-bit numbers and then clamped to the 32-bit range, so a saved day of
// 3000000000 reads as 2147483647.
constexpr std::int64_t day_low = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t day_high = std::numeric_limits<std::int32_t>::max();

// Inserts an empty record on first use and then looks it up again, because the reference must be
// to the stored object and not to the temporary. Take a fresh reference after anything that may
// change the store.
QuestPlayers& quest_players_mut(world::World& world) {
    if (QuestPlayers* p = world.store.resource_mut<QuestPlayers>()) return *p;
    world.store.insert_resource(QuestPlayers{});
    return *world.store.resource_mut<QuestPlayers>();
}

// The id "wolves" gives the key "quest.wolves". Reading and writing both build the key here, so a
// change of the format would leave the values already saved unfound.
std::string quest_key(std::string_view id) { return fmt::format("quest.{}", id); }

// Gives at least one part for any input, so `parts[0]` exists even for an empty text; "a:2:5"
// gives "a", "2", "5" and "d:" gives "d" and an empty part. The parts are views into `text` and
// must not outlive it.
std::vector<std::string_view> split_parts(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(':', from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// Empty without the quests context, so loops over it simply do nothing. The span points into the
// context's own list.
std::span<const std::string> quest_ids(const world::World& world) {
    const QuestsContext* c = quests_context(world);
    return c ? std::span<const std::string>(c->quest_ids) : std::span<const std::string>();
}

// Applies the player's saved quest keys over this visit's log.
void apply_saved_keys(world::World& world, ScriptId player) {
    // Starts from what the player did before the save arrived: a quest without a stored key keeps
    // its entries from this visit.
    QuestLogState log = read_quest_log(world, player).value_or(QuestLogState{});
    std::set<std::string, std::less<>> kept;
    for (const std::string& id : quest_ids(world)) {
        const auto stored = player_key(world, player, quest_key(id));
        if (!stored) continue;
        const std::string* text = stored->as_str();
        const SavedQuest saved = text ? read_quest_value(id, *text) : SavedQuest{};
        // Remembers a value that could not be read, so that a later write does not remove it
        // merely because the log has no entry for the quest.
        if (!saved.read) kept.insert(id);
        // A stored value that is not a string leaves this visit's entries alone. Any string, even
        // an unreadable one, goes on to clear them below.
        if (!text) continue;
        // Both old entries go before the saved ones are added, so the save replaces this visit's
        // progress and the quest is not listed twice.
        std::erase_if(log.active, [&](const QuestEntry& e) { return e.id == id; });
        std::erase_if(log.done, [&](const DoneEntry& e) { return e.id == id; });
        if (saved.active) log.active.push_back(*saved.active);
        if (saved.done_day) log.done.push_back({id, *saved.done_day});
    }
    const std::vector<QuestDef>& quests = world_quests(world);
    // Drops active entries whose quest no longer exists or has too few steps: with 3 steps, steps
    // 0 to 2 stay and step 3 goes. It covers the whole log, including entries that came from this
    // visit, but leaves done entries alone.
    std::erase_if(log.active, [&](const QuestEntry& e) {
        const auto q = std::find_if(quests.begin(), quests.end(),
                                    [&](const QuestDef& d) { return d.id == e.id; });
        return q == quests.end() || static_cast<std::int64_t>(q->steps.size()) <= e.step;
    });
    apply_tracked_rule(log);
    // The mark and the kept set must be in place before the log is written and quests start:
    // `write_quest_keys` ignores a player who is not marked as applied, and without the kept set
    // it would clear unreadable values.
    mark_quest_player(world, player, true, true);
    quest_players_mut(world).kept[player] = std::move(kept);
    write_quest_log(world, player, log);
    world::emit_event(world, &QuestsContext::changed, QuestsPlayer{player});
    auto_start_quests(world, player);
}

}  // namespace

// Accepts one optional sign followed by digits only, with nothing before or after: "+5" gives 5
// and "-3" gives -3, while an empty text, "-" and "5x" give none.
std::optional<std::int64_t> parse_quest_number(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // The minus sign stays for the parse, so the lowest value reads too.
    const std::string_view number = text.front() == '+' ? digits : text;
    std::int64_t value = 0;
    // `from_chars` takes a minus but no plus, which is why the plus was cut off. A number beyond
    // 64 bits reports an error and so reads as none instead of wrapping.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

// Reads "a:step:count", optionally followed by a done day, or "d:day"; "a:2:5:40" is an active
// quest at step 2 with count 5, done before on day 40. `read` stays false for anything else. A
// negative step becomes 0, but a step too high for the quest passes here and is left to
// `apply_saved_keys`, which knows the quest's steps.
SavedQuest read_quest_value(std::string_view id, std::string_view value) {
    const std::vector<std::string_view> parts = split_parts(value);
    SavedQuest saved;
    if (parts[0] == "a" && parts.size() >= 3) {
        const auto step = parse_quest_number(parts[1]);
        const auto count = parse_quest_number(parts[2]);
        if (!step || !count) return saved;
        saved.read = true;
        saved.active = QuestEntry{std::string(id), std::max<std::int64_t>(*step, 0),
                                  std::clamp<std::int64_t>(*count, 0, count_bound)};
        // A bad day in fourth place costs only the done day; the active entry still counts as
        // read. In the "d" form the day is all there is, so a bad one leaves the whole value
        // unread.
        if (parts.size() >= 4) {
            if (const auto day = parse_quest_number(parts[3]))
                saved.done_day = std::clamp(*day, day_low, day_high);
        }
    } else if (parts[0] == "d" && parts.size() >= 2) {
        if (const auto day = parse_quest_number(parts[1])) {
            saved.read = true;
            saved.done_day = std::clamp(*day, day_low, day_high);
        }
    }
    return saved;
}

// The counterpart of `read_quest_value`, so the two formats must change together. Step 2 with
// count 5 gives "a:2:5", or "a:2:5:40" when the quest was also done on day 40, and a done entry
// alone gives "d:40". None means the log has no place for the quest.
std::optional<std::string> quest_key_value(const QuestLogState& log, std::string_view id) {
    const auto active = std::find_if(log.active.begin(), log.active.end(),
                                     [&](const QuestEntry& e) { return e.id == id; });
    const auto done = std::find_if(log.done.begin(), log.done.end(),
                                   [&](const DoneEntry& e) { return e.id == id; });
    if (active != log.active.end() && done != log.done.end())
        return fmt::format("a:{}:{}:{}", active->step, active->count, done->day);
    if (active != log.active.end()) return fmt::format("a:{}:{}", active->step, active->count);
    if (done != log.done.end()) return fmt::format("d:{}", done->day);
    return std::nullopt;
}

namespace {

// Writes the quest's key from the log when its value changed; false when the store refused it.
bool write_quest_key(world::World& world, ScriptId player, const QuestLogState& log,
                     std::string_view id, QuestPlayers& players) {
    std::optional<std::string> value = quest_key_value(log, id);
    auto kept = players.kept.find(player);
    if (kept != players.kept.end()) {
        const auto unread = kept->second.find(id);
        if (unread != kept->second.end()) {
            // An unread saved value stays until the quest has a place in the log again.
            if (!value) return true;
            // The quest has an entry in the log again, so from here on its key follows the log and
            // the unreadable value may be overwritten.
            kept->second.erase(unread);
        }
    }
    const std::string key = quest_key(id);
    const auto stored = player_key(world, player, key);
    if (value) {
        Value next = Value::string(std::move(*value));
        // An unchanged value counts as written without a call to the store, which makes it cheap
        // to pass ids that may not have changed.
        if (stored && block_values_equal(*stored, next)) return true;
        return set_player_key(world, player, key, std::move(next));
    }
    // With nothing in the log and nothing stored there is no work left, which counts as success;
    // only an existing key is cleared.
    return !stored || set_player_key(world, player, key, std::nullopt);
}

}  // namespace

// Without `ids` every quest is considered, while an empty span only retries the keys refused
// earlier. A retry encodes the log given now, not the value that was refused then.
void write_quest_keys(world::World& world, ScriptId player, const QuestLogState& log,
                      std::optional<std::span<const std::string>> ids) {
    QuestPlayers* players = world.store.resource_mut<QuestPlayers>();
    // Before the saved keys are applied, the log does not yet hold the saved progress, and writing
    // it would replace that progress in the save.
    if (!players || !players->applied.contains(player)) return;
    // The keys refused before go first; each write may move the store's resources, so the
    // record of the players is looked up again after it.
    std::set<std::string, std::less<>> refused;
    // The set is moved out and its record erased first, so that `write` can gather the keys
    // refused this time in a new set while the old one is being walked.
    if (auto unwritten = players->unwritten.find(player); unwritten != players->unwritten.end()) {
        refused = std::move(unwritten->second);
        players->unwritten.erase(unwritten);
    }
    auto write = [&](const std::string& id) {
        QuestPlayers& now = quest_players_mut(world);
        if (!write_quest_key(world, player, log, id, now)) {
            quest_players_mut(world).unwritten[player].insert(id);
        }
    };
    for (const std::string& id : refused) write(id);
    for (const std::string& id : ids ? *ids : quest_ids(world)) {
        // Keys retried just above are skipped: with "a" refused before and "a" and "b" passed in,
        // each is tried once.
        if (!refused.contains(id)) write(id);
    }
}

// True from the moment an unreadable value is found until the quest gets an entry that is written
// over it, or the player leaves.
bool quest_value_kept(const world::World& world, ScriptId player, std::string_view id) {
    const QuestPlayers* players = world.store.resource<QuestPlayers>();
    if (!players) return false;
    const auto kept = players->kept.find(player);
    return kept != players->kept.end() && kept->second.contains(id);
}

// Sets both marks outright: a false removes the mark rather than leaving it as it was, so pass the
// present value of one that should not change.
void mark_quest_player(world::World& world, ScriptId player, bool applied, bool handled) {
    QuestPlayers& players = quest_players_mut(world);
    if (applied) {
        players.applied.insert(player);
    } else {
        players.applied.erase(player);
    }
    if (handled) {
        players.handled.insert(player);
    } else {
        players.handled.erase(player);
    }
}

// The room the joined-player sweep keeps from tick to tick (a world resource), so that a steady
// tick allocates nothing.
struct QuestsScratch {
    std::vector<ScriptId> players;
};

// Safe to repeat each tick because the marks limit the work to once per visit. A loaded save tests
// `applied` and not `handled`, so a save that loads after the player was handled without one is
// still applied.
void sync_quest_players(world::World& world) {
    const auto kind = world::kind_of(world, &QuestsContext::quest_log);
    if (!kind) return;
    std::vector<ScriptId>& joined = world.store.resource_or_insert<QuestsScratch>().players;
    world::joined_player_ids_into(world, joined);
    for (ScriptId player : joined) {
        // The empty log is given even while the save is pending, so the player has one to play
        // with in the meantime.
        if (!world::has_component(world, player, *kind)) write_quest_log(world, player, {});
        // Looked up for each player after the possible log write. It is null until something first
        // inserts the record, which counts as neither applied nor handled.
        const QuestPlayers* players = world.store.resource<QuestPlayers>();
        if (is_save_loaded(world, player)) {
            if (players && players->applied.contains(player)) continue;
            apply_saved_keys(world, player);
            continue;
        }
        // A pending save puts the player off to a later pass without a mark, so quests do not
        // start before the saved progress is known.
        if ((players && players->handled.contains(player)) || is_save_pending(world, player)) {
            continue;
        }
        // With no save loaded or pending, quests start straight away; the mark goes first and
        // keeps later passes from starting them again.
        quest_players_mut(world).handled.insert(player);
        auto_start_quests(world, player);
    }
}

// Forgets all four records, including unreadable values and refused keys waiting for a retry, so a
// returning player has the save applied anew. It creates no record when there is none.
void quest_on_player_left(world::World& world, ScriptId player) {
    if (QuestPlayers* players = world.store.resource_mut<QuestPlayers>()) {
        players->applied.erase(player);
        players->handled.erase(player);
        players->kept.erase(player);
        players->unwritten.erase(player);
    }
}

bool quest_ui_on(const world::World& world) { return quests_settings_of(world).ui; }

void quest_action_items(world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    if (!quest_ui_on(world)) return;
    // An action already listed under this id wins, and the list does not get a second one.
    for (const auto& action : actions) {
        if (action.id == "quests") return;
    }
    dravo::package::ActionDef log = dravo::package::new_action("quests");
    log.label = "Quests";
    log.icon = "map";
    log.key = U'j';
    log.priority = 6;
    actions.push_back(std::move(log));
}

}  // namespace morva::blocks
