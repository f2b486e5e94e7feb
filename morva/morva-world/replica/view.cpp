/*
 * Answers which entities exist in one state of the world and which record each shows, for several
 * sources: a base snapshot, a map of records, a tick of the log, and a tick as one player may see
 * it. The player's view takes the stored record, then applies the place filter, then the radius,
 * and may end with a reduced or a far record in place of the stored one. Its viewer's position and
 * place are read once at construction. Lookups return pointers, with null meaning the entity is
 * absent from that view.
 */
#include "morva/morva-world/replica/view.h"

namespace morva::world {

namespace {

// The ids come out in the map's own iteration order, so a caller that needs them ascending depends
// on the map being ordered that way.
template <class Map>
std::vector<ScriptId> keys_of(const Map& map) {
    std::vector<ScriptId> out;
    out.reserve(map.size());
    for (const auto& entry : map) out.push_back(entry.first);
    return out;
}

}  // namespace

std::vector<ScriptId> BaseView::ids() const { return keys_of(snapshot_.entities); }

const ComponentRecord* BaseView::get(ScriptId id) const {
    auto it = snapshot_.entities.find(id);
    return it == snapshot_.entities.end() ? nullptr : &it->second;
}

std::vector<ScriptId> MapView::ids() const { return keys_of(records_); }

const ComponentRecord* MapView::get(ScriptId id) const {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
}

std::vector<ScriptId> TickView::ids() const {
    std::vector<ScriptId> out;
    for (const auto& [id, list] : log_.versions) {
        const EntityVersion* v = version_at(list, tick_);
        // A version with a null record marks the entity as absent at this tick, so having a
        // version is not enough.
        if (v && v->record) out.push_back(id);
    }
    return out;
}

const ComponentRecord* TickView::get(ScriptId id) const {
    const EntityVersion* v = version_at(log_, id, tick_);
    return v ? v->record.get() : nullptr;
}

// Ignores the id and trusts `versions` to be that id's list, which saves a second search of the
// log. A null list means the entity is absent.
const ComponentRecord* TickView::get_in(ScriptId,
                                        const std::vector<EntityVersion>* versions) const {
    const EntityVersion* v = versions ? version_at(*versions, tick_) : nullptr;
    return v ? v->record.get() : nullptr;
}

std::optional<RecordedPlace> recorded_place(const ComponentRecord& record, KindIndex phase_kind) {
    auto it = record.find(phase_kind);
    // The place is read from the first three values: name, owner and stage. A shorter list, or a
    // value of another type, yields no place at all instead of a partial one.
    if (it == record.end() || it->second.size() < 3) return std::nullopt;
    const ValueList& v = it->second;
    const std::string* name = v[0].as_str();
    const std::int64_t* owner = v[1].as_int();
    const std::int64_t* stage = v[2].as_int();
    if (!name || !owner || !stage) return std::nullopt;
    return RecordedPlace{*name, static_cast<std::uint32_t>(*owner),
                         static_cast<std::uint32_t>(*stage)};
}

// Example with `filter.key` 7 and a viewer at owner 0, stage 2, all under the same place name. An
// entity with owner 7, stage 5 is relevant, because the viewer's owner counts as 7 and the stage
// is then not compared. Owner 0, stage 5 fails on the stage, and owner 9 fails on the owner.
PlaceVisibility same_place_filter(const PlaceFilter& filter,
                                  const std::optional<RecordedPlace>& viewer_place, ScriptId id,
                                  const ComponentRecord& record) {
    if (id == filter.entity) return PlaceVisibility::relevant;
    const std::optional<RecordedPlace> place = recorded_place(record, filter.phase_kind);
    // An entity without a readable place is not tied to one, so it passes the filter wherever the
    // viewer is.
    if (!place) return PlaceVisibility::relevant;
    bool relevant = false;
    if (!viewer_place) {
        // With no place known for the viewer, only entities whose place is owned by the viewer's
        // key count as relevant.
        relevant = place->owner == filter.key;
    } else if (place->name == viewer_place->name) {
        const std::uint32_t viewer_owner =
            viewer_place->owner != 0 ? viewer_place->owner : filter.key;
        // Owner 0 on the entity matches any viewer under the same name, but its stage must then
        // equal the viewer's.
        const bool owner_matches = place->owner == 0 || place->owner == viewer_owner;
        const bool stage_matches =
            (place->owner != 0 && viewer_place->owner == 0) || place->stage == viewer_place->stage;
        relevant = owner_matches && stage_matches;
    }
    if (relevant) return PlaceVisibility::relevant;
    // An entity elsewhere that has the player kind stays present in reduced form; the others
    // vanish from the view.
    return record.contains(filter.player_kind) ? PlaceVisibility::player_only
                                               : PlaceVisibility::left_out;
}

RelevanceView::RelevanceView(const ReplicaLog& log, std::uint32_t tick,
                             const std::optional<RelevanceRadius>& radius,
                             const std::optional<PlaceFilter>& place,
                             std::shared_ptr<const RelevanceTick> table)
    : log_(log), tick_(tick), radius_(radius), place_(place), table_(std::move(table)) {
    if (radius_) {
        // The viewer's own stored record at this view's tick is used, so views of different ticks
        // may measure from different positions. If it is missing, the position stays empty and the
        // radius has no effect.
        if (const ComponentRecord* viewer = record_at(radius_->viewer, tick_)) {
            viewer_position_ = record_position(*viewer, radius_->transform_kind);
        }
    }
    if (place_) {
        if (const ComponentRecord* viewer = record_at(place_->entity, tick_)) {
            viewer_place_ = recorded_place(*viewer, place_->phase_kind);
        }
    }
}

const ComponentRecord* RelevanceView::record_at(ScriptId id, std::uint32_t t) const {
    const EntityVersion* v = version_at(log_, id, t);
    return v ? v->record.get() : nullptr;
}

const ComponentRecord* RelevanceView::record_in(const std::vector<EntityVersion>* versions,
                                                std::uint32_t t) {
    const EntityVersion* v = versions ? version_at(*versions, t) : nullptr;
    return v ? v->record.get() : nullptr;
}

// Callers must check `table_` first, as it is dereferenced here. Null means that the index has no
// slot for the id.
const RelevanceSlot* RelevanceView::slot(ScriptId id) const {
    const std::size_t at = table_->index->slot_of(id);
    return at == ReplicaIdIndex::no_slot ? nullptr : &table_->slots[at];
}

const ComponentRecord* RelevanceView::placed_record(ScriptId id, const ComponentRecord* record,
                                                    bool& shared) const {
    shared = true;
    if (!record || !place_) return record;
    switch (same_place_filter(*place_, viewer_place_, id, *record)) {
        case PlaceVisibility::left_out:
            return nullptr;
        case PlaceVisibility::player_only: {
            // Tells `get_in` that this is a record made by the view, not the stored one, so the
            // radius step is skipped for it.
            shared = false;
            // The reduced record is built on the first request and kept in the view, so later
            // calls for the id return the same object. `at` cannot fail here, because
            // `player_only` is given only to records that contain the player kind.
            auto [it, made] = made_.try_emplace(id);
            if (made) it->second.emplace(place_->player_kind, record->at(place_->player_kind));
            return &it->second;
        }
        case PlaceVisibility::relevant:
            break;
    }
    return record;
}

bool RelevanceView::has(ScriptId id) const { return has_in(id, versions_in(log_, id)); }

// Distance plays no part in presence: an entity beyond the radius still counts as shown. With a
// table the slot supplies the record and `versions` is not read.
bool RelevanceView::has_in(ScriptId id, const std::vector<EntityVersion>* versions) const {
    const ComponentRecord* record;
    if (table_) {
        const RelevanceSlot* s = slot(id);
        record = s ? s->at : nullptr;
    } else {
        record = record_in(versions, tick_);
    }
    if (!record) return false;
    return !place_ ||
           same_place_filter(*place_, viewer_place_, id, *record) != PlaceVisibility::left_out;
}

const std::vector<EntityVersion>* RelevanceView::versions_in(const ReplicaLog& log,
                                                             ScriptId id) const {
    // The table's index is used only for the log this view was built on; a request about another
    // log goes to the general search.
    if (!table_ || &log != &log_) return ReplicaView::versions_in(log, id);
    const std::size_t at = table_->index->slot_of(id);
    return at == ReplicaIdIndex::no_slot ? nullptr : table_->index->versions[at];
}

std::vector<ScriptId> RelevanceView::ids() const {
    std::vector<ScriptId> out;
    auto keep = [&](ScriptId id, const ComponentRecord* record) {
        if (!record) return;
        if (place_ &&
            same_place_filter(*place_, viewer_place_, id, *record) == PlaceVisibility::left_out) {
            return;
        }
        out.push_back(id);
    };
    if (table_) {
        for (std::size_t i = 0; i < table_->slots.size(); ++i) {
            // `ids` and `slots` are parallel arrays, so the same position in both must describe
            // the same entity.
            keep(table_->index->ids[i], table_->slots[i].at);
        }
    } else {
        for (const auto& [id, list] : log_.versions) keep(id, record_in(&list, tick_));
    }
    return out;
}

const ComponentRecord* RelevanceView::get(ScriptId id) const {
    return get_in(id, versions_in(log_, id));
}

// Passes the stored record through the place filter and then the radius. Whatever stops the
// distance from being judged, such as no radius, no viewer position or no position for the entity,
// leaves the record as the place filter returned it.
const ComponentRecord* RelevanceView::get_in(ScriptId id,
                                             const std::vector<EntityVersion>* versions) const {
    const RelevanceSlot* s = nullptr;
    const ComponentRecord* stored;
    if (table_) {
        s = slot(id);
        stored = s ? s->at : nullptr;
    } else {
        stored = record_in(versions, tick_);
    }
    bool shared = true;
    const ComponentRecord* record = placed_record(id, stored, shared);
    if (!record || !shared) return record;
    // The viewer is exempt from its own radius.
    if (!radius_ || !viewer_position_ || id == radius_->viewer) return record;
    std::optional<schema::Vec3> at;
    if (s) {
        // A slot not marked as placed has no usable position, so `at` stays empty and the entity
        // is not treated as far.
        if (s->placed) at = s->position;
    } else {
        at = record_position(*record, radius_->transform_kind);
    }
    if (!at || !beyond_radius(*at, *viewer_position_, radius_->radius)) return record;
    // With a table the far record is already in the slot; without one it is worked out from the
    // version list, and a null list falls back to the near record.
    if (s) return s->far;
    return versions ? far_record(log_, *versions, id, tick_, radius_->refresh, record) : record;
}

}  // namespace morva::world
