/*
 * Reads the state of a match out of component values without changing the world. The scores come
 * from columns the caller has already found, while the round and checkpoint reads go through the
 * contexts of their blocks. The client's view takes its `shown` flag from the same round test that
 * other callers can use, so the two cannot disagree.
 */
#include "morva/morva-blocks/runtime/match_reads.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/respawn/reads/respawn_context.h"
#include "morva/morva-blocks/blocks/respawn/respawn_records.h"
#include "morva/morva-blocks/blocks/rounds/reads/rounds_context.h"
#include "morva/morva-blocks/blocks/rounds/round_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

std::vector<RoundScore> round_scores(const world::World& world,
                                     const std::optional<ScoreColumns>& score,
                                     std::span<const ScriptId> in_round) {
    std::vector<RoundScore> scores;
    scores.reserve(in_round.size());
    for (ScriptId player : in_round) {
        RoundScore entry{0, 0, player};
        const ValueList* values =
            score ? world::component_values(world, player, score->kind) : nullptr;
        const Value* kills = values ? item_at(*values, score->kills) : nullptr;
        const Value* points = values ? item_at(*values, score->score) : nullptr;
        // Both fields must be integers before either is taken; one bad field leaves the whole
        // entry at 0 and 0 rather than half filled.
        if (kills && points && kills->as_int() && points->as_int()) {
            entry.score = *points->as_int();
            entry.kills = *kills->as_int();
        }
        scores.push_back(entry);
    }
    return scores;
}

bool round_running(const world::World& world) {
    const auto kind = world::kind_of(world, &RoundsContext::round);
    if (!kind) return false;
    std::vector<ScriptId> ids = world::query_ids(world, std::span(&*kind, 1));
    if (ids.empty()) return false;
    // The lowest id is picked explicitly, so the result does not hang on the order of the query:
    // with holders 12 and 7, only the state of 7 is read.
    const ScriptId first = *std::min_element(ids.begin(), ids.end());
    const ValueList* round = world::component_values(world, first, *kind);
    if (!round) return false;
    const std::string_view state = field_of(*round, &RoundRecord::state);
    // The test names the states that do not count, so any other text, a newly added state
    // included, reads as running.
    return state != "waiting" && state != "ended";
}

std::optional<RoundView> round_status_of(const world::World& world, ScriptId player, double time) {
    (void)time;  // the view holds nothing that changes with time on its own
    const RespawnContext* respawn_block = respawn_context(world);
    const ValueList* respawn =
        respawn_block ? world::component_values(world, player, respawn_block->respawn) : nullptr;
    const auto round_kind = world::kind_of(world, &RoundsContext::round);
    // This asks only whether a round entity exists, not whether it runs. A waiting round therefore
    // still gives a view, with `shown` false.
    const bool has_round =
        round_kind && !world::query_ids(world, std::span(&*round_kind, 1)).empty();
    if (!respawn && !has_round) return std::nullopt;
    RoundView view;
    view.shown = round_running(world);
    if (respawn) {
        view.checkpoint = field_of(*respawn, &RespawnRecord::checkpoint);
        view.announce = respawn_block->settings.toasts;
    }
    return view;
}

}  // namespace morva::blocks
