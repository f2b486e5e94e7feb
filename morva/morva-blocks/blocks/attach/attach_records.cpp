#include "morva/morva-blocks/blocks/attach/attach_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<AttachedRecord>& AttachedRecord::table() {
    using R = AttachedRecord;
    static const auto table =
        field_table<R>(field("to", &R::to, entity()), field("mark", &R::mark, text(32)),
                       field("offset", &R::offset, vector3()),
                       field("rotation", &R::rotation, declare::rotation()));
    return table;
}

}  // namespace morva::blocks
