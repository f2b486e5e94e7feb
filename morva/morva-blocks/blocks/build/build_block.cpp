#include "morva/morva-blocks/blocks/build/build_block.h"

#include <cstdint>
#include <limits>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/build_settings.h"
#include "morva/morva-blocks/blocks/build/placeable_rows.h"
#include "morva/morva-blocks/blocks/plots/plot_records.h"
#include "morva/morva-blocks/blocks/plots/plots_block.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_steps.h"

namespace morva::blocks {

using namespace declare;

namespace {

// The build block's Plot is the plots block's when both are on.
void prune_build_plot(BlockConfig& own, std::span<const BlockConfig> configs) {
    if (find_config(configs, "plots")) drop_component(own, "Plot");
}

}  // namespace

const FieldTable<BuildSettings>& build_settings_table() {
    using S = BuildSettings;
    static const auto table = field_table<S>(
        field("plots", &S::plots, boolean()),
        field("max_per_player", &S::max_per_player, integer(1, 1000)),
        field("max_world", &S::max_world, integer(1, 2048)),
        field("range", &S::range, number(2, 64)),
        field("remove_refund", &S::remove_refund, number(0, 1)),
        field("auto", &S::auto_place, boolean()), field("auto_claim", &S::auto_claim, boolean()),
        field("menu", &S::menu, boolean()), field("clear_on_leave", &S::clear_on_leave, boolean()));
    return table;
}

BlockDescriptor declare_build_block() {
    BlockDescriptor d;
    d.name = "build";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.settings = build_settings_table().fields();
    // `Plot` is shared with the plots block; the settings check drops this copy when both are on.
    d.components.push_back(plot_component());
    d.components.push_back(component("Placed", PlacedRecord::table(), true));
    d.components.push_back(component("Building", BuildingRecord::table(), true));
    d.events.push_back(event("Placed", PieceChanged::table()));
    d.events.back().known = KnownEvent::piece_placed;
    d.events.push_back(event("Removed", PieceChanged::table()));
    d.events.back().known = KnownEvent::piece_removed;
    d.events.push_back(event("Refused", PieceRefused::table()));
    d.events.back().known = KnownEvent::piece_refused;
    d.events.push_back(event("Requested", PieceRequested::table()));
    for (const char* name : {"PlotClaimed", "PlotReleased", "PlotOffered"})
        d.events.push_back(event(name, PlotChanged::table()));
    d.events.push_back(event("Restored", PiecesRestored::table()));
    d.events.push_back(event("MenuOpened", BuildPlayer::table()));
    d.events.push_back(event("Moved", PieceChanged::table()));

    auto player = [] { return param("player", entity()); };
    auto piece = [] { return param("entity", entity()); };
    auto placeable = [] { return param("placeable", text(32)); };
    d.functions.push_back(function(
        "claimPlot", items<ParamDecl>(player(), optional_param("plot", entity())), entity(), {}));
    d.functions.push_back(function("releasePlot", items<ParamDecl>(player()), boolean(), {}));
    d.functions.push_back(function("plotOf", items<ParamDecl>(player()), entity(), {}));
    d.functions.push_back(function(
        "place",
        items<ParamDecl>(player(), placeable(), param("position", vector3()),
                         optional_param("turn", integer(0, 255)),
                         // Any whole number: the native reads it as 0 to 255 and names
                         // a face past 4 as the script gave it.
                         optional_param("face", integer(std::numeric_limits<std::int64_t>::min(),
                                                        std::numeric_limits<std::int64_t>::max()))),
        entity(), {}));
    d.functions.push_back(function("remove", items<ParamDecl>(piece()), boolean(), {}));
    d.functions.push_back(function("count", items<ParamDecl>(player()), integer(0, 2048), {}));
    d.functions.push_back(function("clear", items<ParamDecl>(player()), integer(0, 2048), {}));
    d.functions.push_back(
        function("select", items<ParamDecl>(player(), placeable()), boolean(), {}));
    d.functions.push_back(function("lock", items<ParamDecl>(player(), placeable()), text(64), {}));
    d.functions.push_back(
        function("menuEntry", items<ParamDecl>(player(), placeable()), list_of(text(64), 4), {}));
    d.functions.push_back(
        function("menuPrice", items<ParamDecl>(placeable()), integer(0, 1000000), {}));
    d.functions.push_back(
        function("reasonText", items<ParamDecl>(player(), placeable(), param("reason", text(16))),
                 text(64), {}));
    d.functions.push_back(function("menu", {}, boolean(), {}));
    d.functions.push_back(function("menuCurrency", {}, text(64), {}));
    d.functions.push_back(function("openMenu", items<ParamDecl>(player()), std::nullopt, {}));
    d.systems.push_back(system("act", 0));

    d.tables.push_back(
        table("placeables", 64, PlaceableRow::table().fields(), check_placeable_rows));
    d.settings_steps.prune_after_settings = prune_build_plot;
    return d;
}

}  // namespace morva::blocks
