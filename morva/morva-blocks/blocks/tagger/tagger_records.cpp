#include "morva/morva-blocks/blocks/tagger/tagger_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<TagRecord>& TagRecord::table() {
    using R = TagRecord;
    static const auto table = field_table<R>(field("tagger", &R::tagger, entity()),
                                             field("target", &R::target, entity()));
    return table;
}

}  // namespace morva::blocks
