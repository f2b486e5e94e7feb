#include "morva/morva-blocks/runtime/match_reads.h"

#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/entities.h"

namespace morva::blocks {

std::vector<RoundScore> round_scores(const world::World& world,
                                     std::span<const ScriptId> in_round) {
    const auto score_kind = component_kind_id(world, "Score");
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

}  // namespace morva::blocks
