#include "morva/morva-blocks/runtime/match_reads.h"

#include <algorithm>

#include "morva/morva-blocks/runtime/contexts/respawn_context.h"
#include "morva/morva-blocks/runtime/contexts/rounds_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

std::vector<RoundScore> round_scores(const world::World& world,
                                     std::optional<world::KindIndex> score_kind,
                                     std::span<const ScriptId> in_round) {
    std::vector<RoundScore> scores;
    scores.reserve(in_round.size());
    for (ScriptId player : in_round) {
        RoundScore entry{0, 0, player};
        if (score_kind) {
            auto score = world::get_component(world, player, *score_kind);
            if (score && score->size() >= 3 && (*score)[0].as_int() && (*score)[2].as_int()) {
                entry.score = *(*score)[2].as_int();
                entry.kills = *(*score)[0].as_int();
            }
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
    const ScriptId first = *std::min_element(ids.begin(), ids.end());
    const ValueList* round = world::component_values(world, first, *kind);
    const Value* state = round ? item_at(*round, 0) : nullptr;
    const std::string* text = state ? state->as_str() : nullptr;
    return text && *text != "waiting" && *text != "ended";
}

std::optional<RoundView> round_status_of(const world::World& world, ScriptId player, double time) {
    (void)time;  // the view holds nothing that changes with time on its own
    const RespawnContext* respawn_block = respawn_context(world);
    const ValueList* respawn =
        respawn_block ? world::component_values(world, player, respawn_block->respawn) : nullptr;
    const auto round_kind = world::kind_of(world, &RoundsContext::round);
    const bool has_round =
        round_kind && !world::query_ids(world, std::span(&*round_kind, 1)).empty();
    if (!respawn && !has_round) return std::nullopt;
    RoundView view;
    view.shown = round_running(world);
    if (respawn) {
        view.checkpoint = int_of(item_at(*respawn, 0));
        view.announce = respawn_block->settings.toasts;
    }
    return view;
}

}  // namespace morva::blocks
