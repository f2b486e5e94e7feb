#include "morva/morva-blocks/blocks/plots/plot_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PlotRecord>& PlotRecord::table() {
    using R = PlotRecord;
    static const auto table = field_table<R>(
        field("owner", &R::owner, entity()), field("size", &R::size, vector3()),
        field("limit", &R::limit, integer(0, 1000)), field("sign", &R::sign, entity()));
    return table;
}

const FieldTable<PlotChanged>& PlotChanged::table() {
    using R = PlotChanged;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("plot", &R::plot, entity()));
    return table;
}

}  // namespace morva::blocks
