#include "morva/morva-blocks/blocks/pets/egg_stands.h"

namespace morva::blocks {

std::vector<std::array<float, 3>> stands_within_budget(std::span<const EggStandSeen> stands,
                                                       std::span<const Egg> eggs,
                                                       std::int64_t coins) {
    std::vector<std::array<float, 3>> positions;
    for (const EggStandSeen& stand : stands) {
        for (const Egg& egg : eggs) {
            if (egg.id != stand.egg) continue;
            if (coins >= egg.price && stand.position) positions.push_back(*stand.position);
            break;
        }
    }
    return positions;
}

}  // namespace morva::blocks
