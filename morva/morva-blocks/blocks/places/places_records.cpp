#include "morva/morva-blocks/blocks/places/places_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PlaceVisit>& PlaceVisit::table() {
    using R = PlaceVisit;
    static const auto table = field_table<R>(field("visitor", &R::visitor, entity()),
                                             field("owner", &R::owner, entity()));
    return table;
}

const FieldTable<PlaceLeave>& PlaceLeave::table() {
    using R = PlaceLeave;
    static const auto table =
        field_table<R>(field("visitor", &R::visitor, entity()), field("owner", &R::owner, entity()),
                       field("why", &R::why, text(16)));
    return table;
}

}  // namespace morva::blocks
