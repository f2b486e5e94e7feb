#include "morva/morva-blocks/blocks/pets/egg_stands.h"

#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

std::vector<std::array<float, 3>> stands_within_budget(std::span<const EggStandSeen> stands,
                                                       std::span<const ValueList> egg_rows,
                                                       std::int64_t coins) {
    std::vector<std::array<float, 3>> positions;
    for (const EggStandSeen& stand : stands) {
        const std::string_view egg = text_of(item_at(stand.stand, 0));
        for (const ValueList& row : egg_rows) {
            const Egg read = read_egg_row(row);
            if (read.id != egg) continue;
            if (coins >= read.price && stand.position) positions.push_back(*stand.position);
            break;
        }
    }
    return positions;
}

}  // namespace morva::blocks
