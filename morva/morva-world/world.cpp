/*
 * Implements the world's shared bookkeeping: recycled value lists, event handles, the script id
 * maps, names, the effect log and random numbers. Creating an entity takes two steps:
 * `allocate_script_id` picks an id and raises a counter, then `spawn_with_id` makes that id live
 * in both maps. Name lookups check for a live id each time, because name tables can still list an
 * entity that is gone. Event handles are positions in the block list, so they hold only while that
 * list keeps its order.
 */
#include "morva/morva-world/world.h"

#include <algorithm>
#include <limits>

#include "lib/base/assert.h"
#include "morva/morva-world/folders/copy_ids.h"

namespace morva::world {

ValueList take_spare_list(World& world, std::size_t room) {
    std::vector<ValueList>& spare = world.spare_lists;
    if (spare.empty()) return {};
    // The newest list with the room, else the newest: a list too small would be grown, its
    // room lost, where one that fits is kept.
    auto fits = std::find_if(spare.rbegin(), spare.rend(),
                             [room](const ValueList& list) { return list.capacity() >= room; });
    // The chosen list is swapped to the back so that removing it shifts nothing. With rooms 8, 2,
    // 4 (newest last) and a request for 5, the search passes 4 and 2, takes 8, and leaves 4, 2.
    if (fits != spare.rend() && fits != spare.rbegin()) std::iter_swap(fits, spare.rbegin());
    ValueList list = std::move(spare.back());
    spare.pop_back();
    return list;
}

void keep_spare_list(World& world, ValueList list) {
    if (list.capacity() == 0 || list.capacity() > spare_list_room) return;
    if (world.spare_lists.size() >= spare_list_limit) return;
    // Reserves the full limit once, so later returns never make the vector of spare lists grow.
    if (world.spare_lists.capacity() == 0) world.spare_lists.reserve(spare_list_limit);
    // Clearing destroys the values but keeps the capacity, which is what makes the list worth
    // keeping.
    list.clear();
    world.spare_lists.push_back(std::move(list));
}

EventHandle find_block_event(std::span<const BlockConfig> blocks, std::string_view block,
                             std::string_view event) {
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::vector<blocks::EventDecl>& events = blocks[b].descriptor.events;
        if (blocks[b].descriptor.name != block) continue;
        for (std::size_t e = 0; e < events.size(); ++e) {
            if (events[e].name == event)
                return {static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e)};
        }
        // Only the first block of the name is searched: if it lacks the event, a later block of
        // the same name is not tried.
        break;
    }
    return {};
}

EventHandle find_tagged_event(std::span<const BlockConfig> blocks, blocks::KnownEvent tag) {
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::vector<blocks::EventDecl>& events = blocks[b].descriptor.events;
        for (std::size_t e = 0; e < events.size(); ++e) {
            // Without the test for `none`, asking for that tag would return the first untagged
            // event.
            if (events[e].known == tag && tag != blocks::KnownEvent::none)
                return {static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e)};
        }
    }
    return {};
}

namespace {

using blocks::KnownEvent;

// Where each tag's handle is held.
struct KnownEventSlot {
    KnownEvent tag;
    EventHandle KnownEvents::*handle;
};

// A tag without a row here is ignored by `find_known_events`, so a new handle in `KnownEvents`
// needs its row as well; the order of rows does not matter.
constexpr KnownEventSlot known_event_slots[] = {
    {KnownEvent::move_changed, &KnownEvents::move_changed},
    {KnownEvent::launched, &KnownEvents::launched},
    {KnownEvent::bounced, &KnownEvents::bounced},
    {KnownEvent::teleported, &KnownEvents::teleported},
    {KnownEvent::mode_changed, &KnownEvents::mode_changed},
    {KnownEvent::spectate_step, &KnownEvents::spectate_step},
    {KnownEvent::spawned, &KnownEvents::spawned},
    {KnownEvent::vehicle_exited, &KnownEvents::vehicle_exited},
    {KnownEvent::sprite_finished, &KnownEvents::sprite_finished},
    {KnownEvent::chat_message, &KnownEvents::chat_message},
    {KnownEvent::chat_system, &KnownEvents::chat_system},
    {KnownEvent::lobby_results, &KnownEvents::lobby_results},
    {KnownEvent::rounds_ended, &KnownEvents::rounds_ended},
    {KnownEvent::runs_finished, &KnownEvents::runs_finished},
    {KnownEvent::scoreboard_won, &KnownEvents::scoreboard_won},
    {KnownEvent::checkpoint_reached, &KnownEvents::checkpoint_reached},
    {KnownEvent::health_respawned, &KnownEvents::health_respawned},
    {KnownEvent::weather_changed, &KnownEvents::weather_changed},
    {KnownEvent::dawn, &KnownEvents::dawn},
    {KnownEvent::dusk, &KnownEvents::dusk},
};

}  // namespace

// Walks blocks and events backwards and lets later writes replace earlier ones, so the lowest
// position wins. For a tag in blocks 1 and 4, the handle is first set to block 4 and then
// overwritten with block 1.
KnownEvents find_known_events(std::span<const BlockConfig> blocks) {
    KnownEvents known;
    // The first block that tags an event holds the tag, as the first block of a name did.
    for (std::size_t b = blocks.size(); b-- > 0;) {
        const auto& events = blocks[b].descriptor.events;
        for (std::size_t e = events.size(); e-- > 0;) {
            if (events[e].known == KnownEvent::none) continue;
            for (const KnownEventSlot& slot : known_event_slots) {
                if (slot.tag == events[e].known)
                    known.*slot.handle = {static_cast<std::uint32_t>(b),
                                          static_cast<std::uint32_t>(e)};
            }
        }
    }
    return known;
}

std::optional<ScriptId> id_of_entity(const World& world, ecs::Entity entity) {
    auto it = world.entity_ids.find(entity);
    if (it == world.entity_ids.end()) return std::nullopt;
    return it->second;
}

std::optional<ScriptId> entity_by_name(const World& world, std::string_view name) {
    // Scene names come before copy names, but a scene entity that is no longer live falls through,
    // so a live copy of that name can still be found.
    if (auto it = world.scene_ids.find(name);
        it != world.scene_ids.end() && entity_exists(world, it->second)) {
        return it->second;
    }
    if (const CopyIds* copies = world.store.resource<CopyIds>()) {
        if (auto it = copies->by_name.find(name);
            it != copies->by_name.end() && entity_exists(world, it->second)) {
            return it->second;
        }
    }
    return std::nullopt;
}

std::optional<std::string> entity_name(const World& world, ScriptId id) {
    // Scene ids are positions plus one, so id 3 reads `scene_names[2]`; 0 has no position and is
    // turned away before the subtraction.
    if (id != 0 && id - 1 < world.scene_names.size() && entity_exists(world, id)) {
        return world.scene_names[id - 1];
    }
    if (const CopyIds* copies = world.store.resource<CopyIds>()) {
        if (auto it = copies->by_id.find(id);
            it != copies->by_id.end() && entity_exists(world, id)) {
            return it->second;
        }
    }
    return std::nullopt;
}

base::Result<void> spawn_with_id(World& world, ScriptId id) {
    // Refusing a live id before the store spawns anything means a failure leaves no unmapped
    // entity behind.
    if (world.script_ids.contains(id)) return base::fail("entity {} already exists", id);
    ecs::Entity entity = world.store.spawn();
    world.script_ids.emplace(id, entity);
    // The insertion stands outside the assertion, so the map is written whether or not the
    // assertion is evaluated.
    const bool fresh = world.entity_ids.emplace(entity, id).second;
    TOVLEN_ASSERT(fresh && world.script_ids.size() == world.entity_ids.size(),
                  "the script id maps stay each other's inverse");
    return {};
}

base::Result<ScriptId> allocate_script_id(World& world) {
    constexpr ScriptId last = std::numeric_limits<ScriptId>::max();
    if (world.mirror) {
        // Compares with the distance left instead of adding first, so the sum below cannot wrap
        // round to a low id.
        if (world.local_ids > last - mirror_id_base) return base::fail("no script ids left");
        ScriptId id = mirror_id_base + world.local_ids;
        if (world.script_ids.contains(id)) return base::fail("no script ids left");
        ++world.local_ids;
        return id;
    }
    // A live `next_id` is not skipped but makes the call fail, so whoever spawns entities under
    // chosen ids has to leave `next_id` beyond them.
    ScriptId id = world.next_id;
    // `next_id` saturates at the last id; that id may be handed out again only once its
    // earlier holder is gone.
    if (id == 0 || world.script_ids.contains(id)) return base::fail("no script ids left");
    if (id < last) world.next_id = id + 1;
    return id;
}

void rebuild_parts(World& world, ScriptId id) {
    if (world.parts_builder) world.parts_builder(world, id);
}

void log_effect(World& world, std::vector<ScriptId> recipients, Effect effect) {
    world.effect_log.push_back(EffectEvent{std::move(recipients), std::move(effect)});
    // Drops from the front, where the oldest records are: at 1025 records the excess is 1 and one
    // record goes.
    if (world.effect_log.size() > effect_log_limit) {
        auto excess = static_cast<std::ptrdiff_t>(world.effect_log.size() - effect_log_limit);
        world.effect_log.erase(world.effect_log.begin(), world.effect_log.begin() + excess);
    }
}

void set_sounds(World& world, std::vector<std::string> names) { world.sounds = std::move(names); }

std::uint32_t snapshot_interval(const World& world) {
    // At 20 ticks per second this gives 4 and at 60 it gives 12; a quotient of 0 becomes 1, so the
    // interval is never zero.
    std::uint32_t q = world.tick_hz / 5;
    return q < 2 ? 1 : q;
}

// Each draw advances the stored state, with unsigned wrap-around, so equal states give equal
// sequences and an added or removed draw changes all later results.
std::uint64_t next_random(World& world) {
    // SplitMix64 as published by Steele, Lea and Flood.
    std::uint64_t z = (world.random_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double random_unit(World& world) {
    // Dropping 11 bits leaves 53, which a double holds exactly; the largest result is (2^53 - 1) /
    // 2^53, so rounding never yields 1.
    return static_cast<double>(next_random(world) >> 11) * 0x1.0p-53;
}

}  // namespace morva::world
