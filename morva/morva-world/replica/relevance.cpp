// The session writer under a relevance radius and places: the merge of `write_session_update`
// over the views one player may see. A far entity may show, at a later tick, a change made up
// to refresh - 1 ticks before a baseline's tick, so the ticks those states need must all still
// be in the ring, and the ids examined reach that far back.

#include <algorithm>
#include <bit>
#include <deque>
#include <span>
#include <vector>

#include "morva/morva-world/replica/update.h"

namespace morva::world {

namespace {

// The kinds to send for an entity of the range when its current version is `cur` and the
// states the client may hold show the versions of `kept` (bits over the entity's base): worked
// out once per range for every session that meets the same combination.
// The place of the kinds to send (`count` of them) in the range's outcome lists.
struct KindsAt {
    std::uint32_t at = 0;
    std::uint16_t count = 0;
};

KindsAt range_kinds(const RelevanceRange& range, RelevanceRange::Entity& entity, std::uint16_t cur,
                    std::uint64_t kept, MergeScratch& scratch) {
    for (std::uint32_t o = entity.first_outcome; o != 0; o = range.outcomes[o - 1].next) {
        const RangeOutcome& known = range.outcomes[o - 1];
        if (known.cur == cur && known.kept == kept) return {known.kinds_at, known.count};
    }
    const std::vector<EntityVersion>& versions = *entity.versions;
    scratch.kept.clear();
    for (std::uint64_t bits = kept; bits != 0; bits &= bits - 1) {
        const std::size_t v = entity.base + std::size_t(std::countr_zero(bits));
        scratch.kept.push_back(versions[v].record.get());
    }
    const ComponentRecord& record = *versions[cur].record;
    const std::vector<KindIndex>& kinds = kinds_to_send(&versions, record, scratch);
    RangeOutcome made;
    made.kept = kept;
    made.cur = cur;
    made.next = entity.first_outcome;
    made.kinds_at = static_cast<std::uint32_t>(range.outcome_kinds.size());
    made.count = static_cast<std::uint16_t>(kinds.size());
    for (KindIndex kind : kinds) {
        auto it = record.find(kind);
        range.outcome_kinds.push_back(kind);
        range.outcome_values.push_back(it == record.end() ? nullptr : &it->second);
    }
    range.outcomes.push_back(made);
    entity.first_outcome = static_cast<std::uint32_t>(range.outcomes.size());
    return {made.kinds_at, made.count};
}

// What entity `i` of the range comes to when view k shows its far record for every bit k of
// `far`: the merge of one entity over the views' versions.
RangeAction decide(const RelevanceRange& range, std::size_t i, std::uint64_t far,
                   MergeScratch& scratch) {
    using What = RangeAction::What;
    RelevanceRange::Entity& entity = range.entities[i];
    const std::size_t n = range.ticks.size();
    const RangeRecord* row = range.records.data() + i * n;
    const RangeRecord& now = row[n - 1];
    RangeAction action;
    action.what = What::nothing;
    if (!now.at) {
        // Gone now (the radius never hides an entity): destroyed when a state had it.
        for (std::size_t k = 0; k + 1 < n; ++k) {
            if (row[k].at) action.what = What::destroyed;
        }
        return action;
    }
    const bool now_far = (far >> (n - 1)) & 1;
    action.cur = now_far ? now.far : now.at;
    const std::uint16_t cur = now_far ? now.far_version : now.at_version;
    // The view at the newest tick is a baseline too, and shows what the current one does.
    std::uint64_t kept = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const RangeRecord& r = row[k];
        if (!r.at) {
            action.what = What::spawned;
            return action;
        }
        const std::uint16_t v = (far >> k) & 1 ? r.far_version : r.at_version;
        if (v == cur) continue;
        const std::size_t bit = std::size_t{v} - entity.base;
        if (bit >= 64) {
            action.what = What::apart;
            return action;
        }
        kept |= std::uint64_t{1} << bit;
    }
    if (kept == 0) return action;
    const KindsAt kinds = range_kinds(range, entity, cur, kept, scratch);
    if (kinds.count == 0) return action;
    action.what = What::changed;
    action.kinds_at = kinds.at;
    action.count = kinds.count;
    return action;
}

// The update of a session that acknowledged the range's first tick, under a radius and no
// place filter: the merge over the range's entities, each view's record picked by the viewer's
// distance at that view's tick. Entities the range leaves out are the same in every view, and
// one that every view shows near (or every view far) does what it does for any viewer.
void range_update(UpdateWriter& out, const ReplicaLog& log, const RelevanceRange& range,
                  const RelevanceRadius& radius) {
    using What = RangeAction::What;
    const std::size_t n = range.ticks.size();
    // The viewer's position at each view tick; where it has none nothing is thinned.
    std::vector<schema::Vec3> viewer(n);
    std::uint64_t placed = 0;
    const auto found = log.versions.find(radius.viewer);
    for (std::size_t k = 0; found != log.versions.end() && k < n; ++k) {
        const EntityVersion* v = version_at(found->second, range.ticks[k]);
        if (!v || !v->record) continue;
        if (auto position = version_position(*v, radius.transform_kind)) {
            viewer[k] = *position;
            placed |= std::uint64_t{1} << k;
        }
    }
    const std::size_t count = range.entities.size();
    out.reserve_changed(count);
    MergeScratch scratch;
    std::vector<const ComponentRecord*> then(n - 1);
    const RangeRecord* row = range.records.data();
    for (std::size_t i = 0; i < count; ++i, row += n) {
        RelevanceRange::Entity& entity = range.entities[i];
        // The views where distance decides, and those of them that show the far record.
        const std::uint64_t thinned = entity.id == radius.viewer ? 0 : entity.thinned & placed;
        std::uint64_t far = 0;
        for (std::uint64_t bits = thinned; bits != 0; bits &= bits - 1) {
            const int k = std::countr_zero(bits);
            if (beyond_radius(row[k].position, viewer[k], radius.radius)) {
                far |= std::uint64_t{1} << k;
            }
        }
        RangeAction action;
        if (far == 0 || far == entity.thinned) {
            RangeAction& alike = entity.alike[far == 0 ? 0 : 1];
            if (alike.what == What::unknown) alike = decide(range, i, far, scratch);
            action = alike;
        } else {
            action = decide(range, i, far, scratch);
        }
        switch (action.what) {
            case What::unknown:
            case What::nothing:
                break;
            case What::spawned:
                out.spawned(entity.id, *action.cur);
                break;
            case What::changed:
                out.changed(entity.id, {range.outcome_kinds.data() + action.kinds_at, action.count},
                            {range.outcome_values.data() + action.kinds_at, action.count});
                break;
            case What::destroyed:
                out.destroyed(entity.id);
                break;
            case What::apart:
                for (std::size_t k = 0; k + 1 < n; ++k) {
                    then[k] = (far >> k) & 1 ? row[k].far : row[k].at;
                }
                merge_entity(entity.id, *action.cur, then, entity.versions, out, scratch);
                break;
        }
    }
}

// The update of `write_session_update_filtered`, written by `out` (its tick the newest).
void write_filtered(UpdateWriter& out, const ReplicaLog& log,
                    std::optional<std::uint32_t> acknowledged, std::optional<std::uint32_t> first,
                    const std::optional<RelevanceRadius>& radius,
                    const std::optional<PlaceFilter>& place) {
    const std::uint32_t interval = radius ? std::max<std::uint32_t>(radius->refresh, 1) : 1;
    const std::uint32_t newest = newest_tick(log);
    // The views answer from tables shared with every other session of this tick.
    auto current_view = [&] {
        return RelevanceView(log, newest, radius, place, relevance_tick(log, newest, radius));
    };
    auto full = [&] {
        out.set_full();
        full_update_into(out, current_view());
    };
    const std::optional<std::uint32_t> from = acknowledged ? acknowledged : first;
    std::optional<std::vector<std::uint32_t>> ticks;
    if (from) {
        ticks = changed_since_tick(log, *from);
        if (!ticks) return full();
        const std::uint32_t m = *std::min_element(ticks->begin(), ticks->end());
        std::uint32_t need = m;
        if (log.first_tick) {
            need = m >= interval - 1 ? m - (interval - 1) : 0;
            need = std::max(need, *log.first_tick);
        }
        if (!ring_holds(log, need)) return full();
    }
    // A radius alone and an acknowledged tick, the common case: the work that does not depend
    // on the viewer is shared with every session that acknowledged the same tick.
    if (radius && !place && acknowledged) {
        if (auto range = relevance_range(log, *acknowledged, *radius)) {
            return range_update(out, log, *range, *radius);
        }
    }
    const RelevanceView current = current_view();
    const BaseView base(log.base);
    // A deque keeps the views' addresses while more are added.
    std::deque<RelevanceView> views;
    if (ticks) {
        for (std::uint32_t t : *ticks) {
            views.emplace_back(log, t, radius, place, relevance_tick(log, t, radius));
        }
    }
    std::optional<std::vector<ScriptId>> only;
    const bool moved_place =
        place && std::any_of(views.begin(), views.end(), [&](const RelevanceView& v) {
            return v.viewer_place() != current.viewer_place();
        });
    if (!moved_place && acknowledged) {
        only = *shared_changes_after_tick(log,
                                          *acknowledged >= interval ? *acknowledged - interval : 0);
    }
    std::vector<const ReplicaView*> baselines;
    if (!acknowledged) baselines.push_back(&base);
    for (const RelevanceView& view : views) baselines.push_back(&view);
    merge_entity_records_into(out, baselines, current, only, log);
}

}  // namespace

WorldUpdate write_session_update_filtered(const ReplicaLog& log,
                                          std::optional<std::uint32_t> acknowledged,
                                          std::optional<std::uint32_t> first,
                                          const std::optional<RelevanceRadius>& radius,
                                          const std::optional<PlaceFilter>& place) {
    UpdateBuffer buffer;
    UpdateWriter out(buffer, newest_tick(log), false);
    write_filtered(out, log, acknowledged, first, radius, place);
    return std::move(out.finish());
}

std::shared_ptr<const WorldUpdate> shared_session_update_filtered(
    const ReplicaLog& log, std::optional<std::uint32_t> acknowledged,
    std::optional<std::uint32_t> first, const std::optional<RelevanceRadius>& radius,
    const std::optional<PlaceFilter>& place) {
    std::shared_ptr<UpdateBuffer> buffer = take_buffer(log.update_pool);
    UpdateWriter out(*buffer, newest_tick(log), false);
    write_filtered(out, log, acknowledged, first, radius, place);
    out.finish();
    return share_update(std::move(buffer));
}

WorldUpdate write_session_update_radius(const ReplicaLog& log,
                                        std::optional<std::uint32_t> acknowledged,
                                        std::optional<std::uint32_t> first,
                                        const RelevanceRadius& radius) {
    return write_session_update_filtered(log, acknowledged, first, radius, std::nullopt);
}

WorldUpdate write_session_update_place(const ReplicaLog& log,
                                       std::optional<std::uint32_t> acknowledged,
                                       std::optional<std::uint32_t> first,
                                       const std::optional<RelevanceRadius>& radius,
                                       const PlaceFilter& place) {
    return write_session_update_filtered(log, acknowledged, first, radius, place);
}

}  // namespace morva::world
