#include "morva/morva-blocks/blocks/save/save_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<SavedRecord>& SavedRecord::table() {
    static const auto table = field_table<SavedRecord>();
    return table;
}

const FieldTable<SaveLoaded>& SaveLoaded::table() {
    static const auto table =
        field_table<SaveLoaded>(field("player", &SaveLoaded::player, entity()));
    return table;
}

}  // namespace morva::blocks
