/*
 * Builds what one player sees on the map and compass: marks, a waypoint and its trail.
 * `gather_marks_for` finds the player's character, `gather_view` collects and picks the marks, and
 * `navigation_view` turns the result into the form sent to the client. Gathering makes light
 * candidates whose texts point into the world, the viewer's own marks or `Gathered`; `Picker` then
 * settles order, duplicates and the cap, and only picked marks get texts of their own. Those
 * sources must therefore outlive the picker's candidates, and the world must not change in
 * between.
 */
#include "morva/morva-blocks/blocks/navigation/live/nav_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <span>
#include <utility>

#include "lib/base/assert.h"
#include "morva/morva-blocks/blocks/navigation/navigation_marks.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/quests/live/quest_log.h"
#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/blocks/teams/team_records.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-gameui/notices.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Caps a whole view, all sources together. `Picker`'s table is sized against it: at 255 or more
// its static_assert fails until `slots` grows too.
constexpr std::size_t view_mark_limit = 128;

struct TeamColour {
    const char* name;
    std::array<float, 3> color;
};
// Rows are found by name and, for teams with other names, by position, so reordering them
// recolours those teams.
constexpr std::array<TeamColour, 8> team_colours{{{"red", {0.9f, 0.12f, 0.1f}},
                                                  {"blue", {0.12f, 0.35f, 1.0f}},
                                                  {"green", {0.15f, 0.8f, 0.2f}},
                                                  {"yellow", {1.0f, 0.85f, 0.1f}},
                                                  {"purple", {0.55f, 0.2f, 0.9f}},
                                                  {"orange", {1.0f, 0.45f, 0.05f}},
                                                  {"cyan", {0.1f, 0.85f, 0.95f}},
                                                  {"pink", {1.0f, 0.4f, 0.7f}}}};
// The row count is the divisor in `team_colour`: with a ninth row, the team at index 8 would move
// from red to the new colour.
static_assert(team_colours.size() == 8);

// Shared by the tracked quest's mark and the next checkpoint's.
constexpr std::array<float, 3> quest_colour{1.0f, 0.62f, 0.05f};
constexpr std::array<float, 3> shop_colour{1.0f, 0.78f, 0.1f};
constexpr std::array<float, 3> station_colour{0.85f, 0.55f, 0.25f};
// Used for every enemy whatever its team, whereas a teammate takes its team's colour.
constexpr std::array<float, 3> enemy_colour{1.0f, 0.12f, 0.1f};
constexpr std::array<float, 3> npc_colour{0.55f, 0.95f, 0.55f};

// What the viewer may look at: everything for a viewer who is no joined player, and everything
// while no entity holds a `Phase` (each entity then shares the viewer's place).
struct Sight {
    const world::World& world;
    std::optional<world::PlayerKey> key;
    // The empty key has to be tested first, since `*key` may only be read when there is one.
    bool sees(ScriptId entity) const { return !key || world::same_phase(world, *key, entity); }
};

// The holders of a component with their values, read in place; values the world keeps only
// behind kind operations are copied into `copies`.
struct Held {
    std::vector<HeldView> views;
    // A deque, because adding to its end leaves earlier elements in place; `views` holds pointers
    // to them, which a growing vector would break.
    std::deque<ValueList> copies;
};

// Returns views in ascending id order when the kind has no operations, and in the order of
// `query_ids` otherwise. An absent kind gives an empty result. The views may point into the
// world's own values, so use them up before the component changes.
template <typename Kind>
Held holders(const world::World& world, Kind NavigationContext::*kind_of) {
    Held out;
    const auto kind = world::kind_of(world, kind_of);
    if (!kind) return out;
    if (!world.registry.kinds[*kind].has_ops()) {
        // A kind without operations: its pool's holders in ascending id order, read by entity.
        const world::KindPool* pool = world::find_kind_pool(world, *kind);
        if (!pool) return out;
        const std::span<const world::HolderEntry> entries = world::holders_ascending(world, *kind);
        out.views.reserve(entries.size());
        for (const auto& [id, entity] : entries) {
            // A listed holder whose pool has no values for it is left out, so no view carries a
            // null pointer.
            if (const ValueList* values = pool->find(entity)) out.views.push_back({id, values});
        }
        return out;
    }
    const std::vector<ScriptId> ids = world::query_ids(world, std::span(&*kind, 1));
    out.views.reserve(ids.size());
    for (ScriptId id : ids) {
        // Reading in place is tried first and a copy is made only when that gives nothing. An id
        // that yields neither is left out.
        if (const ValueList* values = world::component_values(world, id, *kind)) {
            out.views.push_back({id, values});
        } else if (auto copy = world::get_component(world, id, *kind)) {
            out.copies.push_back(std::move(*copy));
            out.views.push_back({id, &out.copies.back()});
        }
    }
    return out;
}

// A player's team: the first field of its `Team`, read in place where the world allows.
std::string team_of(const world::World& world, std::optional<world::KindIndex> kind,
                    ScriptId player) {
    if (!kind) return {};
    // Must live as long as `values`, which may point into it. That is also why the name is
    // returned as a string and not as a view.
    std::optional<ValueList> spare;
    const ValueList* values = world::component_values_or_copy(world, player, *kind, spare);
    return values ? std::string(field_of(*values, &TeamRecord::name)) : std::string();
}

// The name its `Player` component gives a player, read where the store holds it.
std::string_view player_name(const world::World& world, ScriptId player) {
    // The entity must be found and alive before its component is asked for; otherwise the name is
    // empty. The view returned points into the stored `Player`, and is copied only when the mark
    // is picked.
    const auto entity = world::entity_by_id(world, player);
    const world::Player* p =
        entity && world.store.alive(*entity) ? world.store.get<world::Player>(*entity) : nullptr;
    return p ? std::string_view(p->name) : std::string_view();
}

// A mark before the cap applies. Its texts are read where they are held (the world's values,
// the viewer's own marks, `Gathered::texts`), so that only the marks shown are copied.
struct Candidate {
    std::string_view icon;
    std::string_view label;
    ScriptId entity = 0;
    std::array<float, 3> color{};
    MarkClass mark_class = MarkClass::place;
    /// The label holds an NPC's kind: the name it shows is made once the mark is picked.
    bool npc_kind = false;
};

// What the candidates' texts point into; it lives until the picked marks are made.
struct Gathered {
    // Kept here because the marker candidates view texts inside these values instead of holding
    // their own.
    Held markers;
    Held npcs;
    // These refer to lists owned by the NPC block's context; they stay empty unless `npc_marks`
    // gets as far as gathering NPCs.
    std::span<const std::string> npc_kinds, npc_names;
    std::deque<std::string> texts;
    // The view stays good as more texts are added, since the deque does not move its elements. In
    // a vector, growth would move short strings along with their characters.
    std::string_view keep(std::string text) { return texts.emplace_back(std::move(text)); }
};

// The view's marks in order: objectives first, then the others, each in gathering order; each
// entity once, never the viewer, at most `view_mark_limit`. Every objective is offered before
// any other mark, so marks offered once the view is full can never be shown.
class Picker {
  public:
    explicit Picker(ScriptId viewer) {
        // Taking the viewer's id up front makes any later offer of it count as a duplicate.
        take(viewer);
        picked_.reserve(view_mark_limit);
    }
    bool full() const { return picked_.size() >= view_mark_limit; }
    void offer(const Candidate& c) {
        // The order matters: once the view is full no further id is taken, which bounds the table
        // at 128 marks plus the viewer, 129 ids. The first offer of an entity wins, and later ones
        // are dropped whatever their class.
        if (!full() && take(c.entity)) picked_.push_back(c);
    }
    const std::vector<Candidate>& picked() const { return picked_; }

  private:
    // Marks the entity shown; false when it already was. The set holds at most
    // `view_mark_limit` + 1 ids in a power of two of slots about twice that, so a probe ends.
    bool take(ScriptId id) {
        // 0 stands for an empty slot in the table, so id 0 is tracked by a flag. `exchange` gives
        // the old value: the first take answers true, the next false.
        if (id == 0) return !std::exchange(zero_taken_, true);
        const std::size_t mask = taken_.size() - 1;
        // The multiplication spreads neighbouring ids: id 1 starts at slot 185 and id 2 at slot
        // 114. On a clash the probe steps to the next slot, going from 255 back to 0.
        for (std::size_t i = (std::uint64_t{id} * 0x9E3779B97F4A7C15ull >> 32) & mask;;
             i = (i + 1) & mask) {
            if (taken_[i] == id) return false;
            // Ids are never removed, so reaching an empty slot proves the id is not in the table.
            if (taken_[i] == 0) {
                taken_[i] = id;
                ++taken_count_;
                TOVLEN_ASSERT(taken_count_ <= view_mark_limit + 1,
                              "a view's picker took more ids than a view shows");
                return true;
            }
        }
    }

    static constexpr std::size_t slots = 256;
    // The mask works as a remainder only for a power of two, and the spare slots guarantee that a
    // probe meets an empty one.
    static_assert((slots & (slots - 1)) == 0 && slots > view_mark_limit + 1);
    std::array<ScriptId, slots> taken_{};
    bool zero_taken_ = false;
    std::size_t taken_count_ = 0;
    std::vector<Candidate> picked_;
};

void add_seen(std::vector<Candidate>& into, std::span<const NavMarkView> marks,
              const Sight& sight) {
    // Takes no `Gathered`: these marks only view their texts, which stay with the holders they
    // were read from.
    for (const NavMarkView& m : marks) {
        if (!sight.sees(m.entity)) continue;
        into.push_back({m.icon, m.label, m.entity, m.color,
                        m.objective ? MarkClass::objective : MarkClass::place});
    }
}

void add_seen(std::vector<Candidate>& into, std::vector<NavMark> marks, const Sight& sight,
              Gathered& held) {
    // These marks own their texts and end with this call, so the texts are moved into `held`
    // before a candidate views them.
    for (NavMark& m : marks) {
        if (!sight.sees(m.entity)) continue;
        into.push_back({held.keep(std::move(m.icon)), held.keep(std::move(m.label)), m.entity,
                        m.color, m.objective ? MarkClass::objective : MarkClass::place});
    }
}

// Marks the target of the tracked quest's current step. No mark is made when the tracked id is not
// among the active quests, the world has no such quest, the step lies past the last one, or the
// target has no name or no entity.
void quest_mark(const world::World& world, ScriptId viewer, std::vector<Candidate>& out,
                Gathered& held) {
    const auto log = read_quest_log(world, viewer);
    if (!log) return;
    const auto entry = std::find_if(log->active.begin(), log->active.end(),
                                    [&](const QuestEntry& e) { return e.id == log->tracked; });
    if (entry == log->active.end()) return;
    const std::vector<QuestDef> quests = world_quests(world);
    const auto quest = std::find_if(quests.begin(), quests.end(),
                                    [&](const QuestDef& q) { return q.id == entry->id; });
    if (quest == quests.end() || entry->step >= static_cast<std::int64_t>(quest->steps.size()))
        return;
    const QuestStep& step = quest->steps[static_cast<std::size_t>(entry->step)];
    if (step.target.empty()) return;
    const auto target = world::entity_by_name(world, step.target);
    if (!target) return;
    // The label is the step's text, or the quest's name if that is empty. It goes through `held`
    // because `quests` is local to this function; the icon is a literal and needs no keeping.
    out.push_back({"star", held.keep(step.text.empty() ? quest->name : step.text), *target,
                   quest_colour, MarkClass::objective});
}

void checkpoint_mark(const world::World& world, ScriptId viewer, std::vector<Candidate>& out,
                     Gathered& held) {
    const auto record = respawn_of(world, viewer);
    if (!record) return;
    std::optional<CheckpointEntry> next;
    for (const CheckpointEntry& entry : checkpoint_entries(world)) {
        // Finds the lowest order above the one the player has reached, in whatever order the
        // entries come. With 2 reached and orders 5, 3, 3, the first entry of order 3 is chosen;
        // the strict comparison keeps the earlier of two equals.
        if (entry.order > record->checkpoint && (!next || entry.order < next->order)) next = entry;
    }
    // With no checkpoint beyond the player's own there is nothing to mark.
    if (!next) return;
    out.push_back({"flag", held.keep(fmt::format("Checkpoint {}", next->order)), next->entity,
                   quest_colour, MarkClass::objective});
}

void npc_marks(const world::World& world, std::string_view team, const Sight& sight, Gathered& held,
               Picker& pick) {
    const NpcsContext* npcs = npcs_context(world);
    if (!npcs || !npcs->settings.talk) return;
    // Stored in `held` and not in a local, so that texts read from these values can still be read
    // when the picked marks are made.
    held.npcs = holders(world, &NavigationContext::npc);
    std::vector<HeldView> seen;
    for (const HeldView& npc : held.npcs.views) {
        // Filtering comes before `talk_candidates`, so it only considers NPCs the viewer can see.
        if (sight.sees(npc.id)) seen.push_back(npc);
    }
    held.npc_kinds = npcs->kind_texts;
    held.npc_names = npcs->name_texts;
    for (const TalkCandidate& c : talk_candidates(std::span<const HeldView>(seen), team))
        pick.offer({"chat", c.kind, c.npc, npc_colour, MarkClass::place, true});
}

bool finite3(const std::array<float, 3>& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

std::array<float, 3> team_colour(const world::World& world, std::string_view name) {
    // A team named after a colour gets that colour, wherever it stands in the game's team list.
    for (const TeamColour& row : team_colours) {
        if (name == row.name) return row.color;
    }
    const std::vector<std::string> names = team_names(world);
    const auto at = std::find(names.begin(), names.end(), name);
    // A name that is no team of this world falls back to the first row, red.
    if (at == names.end()) return team_colours[0].color;
    // Other teams go by their place in the list, wrapping round: index 9 gives 9 % 8 = 1, blue.
    // Beyond eight teams, colours can repeat.
    return team_colours[static_cast<std::size_t>(at - names.begin()) % team_colours.size()].color;
}

// Gathers in a fixed order: own marks, markers, quest, shops, stations and checkpoint first, then
// players, then NPCs. `own` and `held` stay alive to the end because candidates view their texts.
// Gives none when the game does not use the navigation block.
std::optional<NavigationView> gather_view(const world::World& world, ScriptId viewer) {
    if (!navigation_context(world)) return std::nullopt;
    const NavigationSettings& s = navigation_settings(world);
    const PlayerMarksState own = player_marks_of(world, viewer);
    const std::string team = player_team(world, viewer).value_or("");
    const auto entry = world::player_entry(world, viewer);
    const auto phase = world::kind_of(world, &NavigationContext::phase);
    const world::KindIndex phase_kinds[] = {phase.value_or(0)};
    // The 0 put in for a missing kind is never queried, because `phase` is tested first.
    const bool places = phase && !world::query_ids(world, phase_kinds).empty();
    const Sight sight{world, entry && places ? std::optional(entry->first) : std::nullopt};

    // The sources that may give objectives, in view order.
    Gathered held;
    std::vector<Candidate> early;
    early.reserve(own.marks.size() + static_cast<std::size_t>(s.max_markers) + 8);
    // Own marks come first, so within the same class they win over a public marker on the same
    // entity. Any kind other than objective is shown as a place.
    for (const OwnMark& m : own.marks) {
        early.push_back(
            {m.spec.icon, m.spec.label, m.entity, m.spec.color,
             m.spec.kind == NavigationKind::objective ? MarkClass::objective : MarkClass::place});
    }
    held.markers = holders(world, &NavigationContext::marker);
    add_seen(early,
             marker_mark_views(held.markers.views, static_cast<std::size_t>(s.max_markers), team,
                               own.revealed),
             sight);
    if (s.auto_on(AutoMark::quest)) quest_mark(world, viewer, early, held);
    if (s.auto_on(AutoMark::shops)) {
        // The holders are a temporary that lasts until this statement ends, long enough for
        // `add_seen` to move the marks' texts into `held`. The same setting also turns on the
        // crafting stations below.
        add_seen(early,
                 shop_marks(holders(world, &NavigationContext::shop).views, "coin", shop_colour),
                 sight, held);
        add_seen(early,
                 station_marks(holders(world, &NavigationContext::crafting_station).views, "hammer",
                               station_colour),
                 sight, held);
    }
    if (s.auto_on(AutoMark::checkpoints)) checkpoint_mark(world, viewer, early, held);

    Picker pick(viewer);
    // Two passes put objectives first and keep gathering order within each. With place 7,
    // objective 9 and objective 7 gathered, the first pass picks 9 and 7, and the second drops the
    // place as a duplicate.
    for (const bool objectives : {true, false}) {
        for (const Candidate& c : early) {
            if ((c.mark_class == MarkClass::objective) == objectives) pick.offer(c);
        }
    }
    // Players and NPCs give no objectives: they are read only while the view has room. A
    // player is marked only by a team (a teammate's or an enemy's), so without a team kind, or
    // with neither shown, the players are not walked.
    const bool teammates = s.show_teammates && s.auto_on(AutoMark::teammates) && !team.empty();
    const auto team_kind = world::kind_of(world, &NavigationContext::team);
    if (!pick.full() && team_kind && (teammates || s.show_enemies)) {
        for (ScriptId other : world::active_player_ids(world)) {
            if (pick.full()) break;
            if (other == viewer || !sight.sees(other)) continue;
            const std::string theirs = team_of(world, team_kind, other);
            // `teammates` is false when the viewer has no team, so two players without one never
            // match as teammates. With enemies shown, such a viewer sees every player who has a
            // team as an enemy, while a player without a team is never marked.
            if (teammates && theirs == team) {
                pick.offer({"", player_name(world, other), other, team_colour(world, theirs),
                            MarkClass::teammate});
            } else if (s.show_enemies && !theirs.empty() && theirs != team) {
                pick.offer({"", player_name(world, other), other, enemy_colour, MarkClass::enemy});
            }
        }
    }
    // NPCs come last, so they fill only the room that the other sources leave.
    if (!pick.full() && s.auto_on(AutoMark::npcs)) npc_marks(world, team, sight, held, pick);

    NavigationView view;
    view.marks.reserve(pick.picked().size());
    // Here the viewed texts become strings of the view's own, so the result no longer depends on
    // `own`, `held` or the world. NPC display names are worked out only for marks that made the
    // cut.
    for (const Candidate& c : pick.picked()) {
        view.marks.push_back({std::string(c.icon),
                              c.npc_kind ? npc_display_name(c.label, held.npc_kinds, held.npc_names)
                                         : std::string(c.label),
                              c.entity, c.color, c.mark_class});
    }
    view.waypoint = waypoint_of(world, viewer);
    if (view.waypoint) view.trail = view.waypoint->trail;
    return view;
}

// Takes the view by value so that the marks' texts can be moved out of it.
dravo::net::ui::NavView navigation_view(NavigationView view) {
    dravo::net::ui::NavView out;
    out.marks.reserve(view.marks.size());
    for (NavigationMark& m : view.marks) {
        // A mark with a NaN or infinite colour part is left out whole, not given another colour.
        if (!finite3(m.color)) continue;
        // Of the class only the objective flag is sent on: places, teammates and enemies all
        // become false, and differ just by icon, colour and label.
        out.marks.push_back({m.entity, m.mark_class == MarkClass::objective, std::move(m.icon),
                             schema::Rgb{m.color[0], m.color[1], m.color[2]}, std::move(m.label)});
    }
    for (const auto& p : view.trail) out.trail.push_back({p[0], p[1], p[2]});
    // A waypoint whose position is not finite is left unset.
    if (view.waypoint && finite3(view.waypoint->position)) {
        const WaypointState& w = *view.waypoint;
        out.waypoint = dravo::net::ui::WaypointDto{
            {w.position[0], w.position[1], w.position[2]}, w.target, w.label, w.icon};
    }
    return gameui::trim_nav_view(std::move(out));
}

std::optional<dravo::net::ui::NavView> gather_marks_for(world::World& world,
                                                        world::PlayerKey player) {
    // A player without a character gets no view, which is not the same as an empty view for one
    // who has nothing to see.
    const auto entity = world::player_character_id(world, player);
    if (!entity) return std::nullopt;
    auto view = gather_view(world, *entity);
    if (!view) return std::nullopt;
    return navigation_view(std::move(*view));
}

}  // namespace morva::blocks
