#pragma once
// The optics block: light beams from sources, reflected by mirrors onto receivers.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The record a beam trace gives: the path's points, its bounces, how it ended, what it hit and
/// its length in metres; built anew at each call.
schema::FieldType beam_path_type();

/// The `optics` block's declaration, built anew at each call.
BlockDescriptor declare_optics_block();

}  // namespace morva::blocks
