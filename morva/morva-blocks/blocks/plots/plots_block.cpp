#include "morva/morva-blocks/blocks/plots/plots_block.h"

#include "morva/morva-blocks/blocks/plots/plot_records.h"
#include "morva/morva-blocks/blocks/plots/plots_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockComponent plot_component() { return component("Plot", PlotRecord::table(), true); }

const FieldTable<PlotsSettings>& plots_settings_table() {
    using S = PlotsSettings;
    static const auto table = field_table<S>(field("auto_claim", &S::auto_claim, boolean()),
                                             field("spawn_at_plot", &S::spawn_at_plot, boolean()));
    return table;
}

BlockDescriptor declare_plots_block() {
    BlockDescriptor d;
    d.name = "plots";
    d.version = {1, 0};
    d.components.push_back(plot_component());
    d.settings = plots_settings_table().fields();
    d.events.push_back(event("Claimed", PlotChanged::table()));
    d.events.push_back(event("Freed", PlotChanged::table()));
    d.functions.push_back(
        function("claim", items<ParamDecl>(param("player", entity()), param("plot", entity())),
                 entity(), {}));
    d.functions.push_back(
        function("free", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(
        function("of", items<ParamDecl>(param("player", entity())), entity(), {}));
    d.functions.push_back(
        function("owner", items<ParamDecl>(param("plot", entity())), entity(), {}));
    d.functions.push_back(
        function("number", items<ParamDecl>(param("plot", entity())), integer(0, 1024), {}));
    d.functions.push_back(
        function("plot", items<ParamDecl>(param("number", integer(0, 1024))), entity(), {}));
    d.functions.push_back(function(
        "part", items<ParamDecl>(param("plotOrPlayer", entity()), param("name", text(128))),
        entity(), {}));
    d.functions.push_back(
        function("find", items<ParamDecl>(param("part", entity())), entity(), {}));
    d.systems.push_back(system("claim", 0));
    return d;
}

}  // namespace morva::blocks
