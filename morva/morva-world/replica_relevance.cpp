// The session writer under a relevance radius and places: the merge of `write_session_update`
// over the views one player may see. A far entity may show, at a later tick, a change made up
// to refresh - 1 ticks before a baseline's tick, so the ticks those states need must all still
// be in the ring, and the ids examined reach that far back.

#include <algorithm>
#include <deque>

#include "morva/morva-world/replica_update.h"

namespace morva::world {

WorldUpdate write_session_update_filtered(const ReplicaLog& log,
                                          std::optional<std::uint32_t> acknowledged,
                                          std::optional<std::uint32_t> first,
                                          const std::optional<RelevanceRadius>& radius,
                                          const std::optional<PlaceFilter>& place) {
    const std::uint32_t interval = radius ? std::max<std::uint32_t>(radius->refresh, 1) : 1;
    // The views answer from tables shared with every other session of this tick.
    const std::uint32_t newest = newest_tick(log);
    const RelevanceView current(log, newest, radius, place, relevance_tick(log, newest, radius));
    const BaseView base(log.base);
    // A deque keeps the views' addresses while more are added.
    std::deque<RelevanceView> views;
    const std::optional<std::uint32_t> from = acknowledged ? acknowledged : first;
    if (from) {
        auto ticks = changed_since_tick(log, *from);
        if (!ticks) return full_update(current);
        const std::uint32_t m = *std::min_element(ticks->begin(), ticks->end());
        std::uint32_t need = m;
        if (log.first_tick) {
            need = m >= interval - 1 ? m - (interval - 1) : 0;
            need = std::max(need, *log.first_tick);
        }
        if (!ring_holds(log, need)) return full_update(current);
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
    return merge_entity_records(baselines, current, only, log);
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
