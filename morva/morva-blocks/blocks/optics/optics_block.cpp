#include "morva/morva-blocks/blocks/optics/optics_block.h"

#include "morva/morva-blocks/blocks/optics/optics_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

FieldType beam_path_type() {
    FieldType bounce = FieldType::record(items<FieldDef>(field("mirror", entity(), no_entity()),
                                                         field("position", vector3(), zero3()),
                                                         field("normal", vector3(), zero3())));
    return FieldType::record(items<FieldDef>(
        field("points", list_of(vector3(), 66), empty_list()),
        field("bounces", list_of(std::move(bounce), 64), empty_list()),
        enum_field("ending", beam_ending_type(), "range"), field("hit", entity(), no_entity()),
        field("length", number(0, 2000), num(0))));
}

namespace {

// The options of a trace: how far, how many bounces, what to pass through, whether players block.
FieldType trace_options_type() { return FieldType::record(TraceOptionsRecord::table().fields()); }

}  // namespace

BlockDescriptor declare_optics_block() {
    BlockDescriptor d;
    d.name = "optics";
    d.version = {1, 0};
    d.components.push_back(component("Mirror", MirrorRecord::table(), true));
    d.components.push_back(component("Receiver", ReceiverRecord::table(), true));
    d.components.push_back(component("BeamSource", BeamSourceRecord::table(), true));
    d.events.push_back(event("Enter", BeamReceiverEvent::table()));
    d.events.push_back(event("Leave", BeamReceiverEvent::table()));
    d.events.push_back(event("Changed", BeamChanged::table()));
    d.functions.push_back(
        function("trace",
                 items<ParamDecl>(param("origin", vector3()), param("direction", vector3()),
                                  param("opts", optional(trace_options_type()))),
                 beam_path_type(), {}));
    d.functions.push_back(function("path", items<ParamDecl>(param("source", entity())),
                                   optional(beam_path_type()), {}));
    d.systems.push_back(system("beams", 1));
    return d;
}

}  // namespace morva::blocks
