#pragma once
// The tutorial block's `[blocks.tutorial]` settings: the struct and its one table, from which
// the declaration's fields, the defaults and the reader all come. The member initialisers are
// the defaults.

#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct TutorialSettings {
    /// The tutorial started once per stay (untrimmed; see `auto_tutorial`).
    std::string auto_id = "intro";
    bool skippable = true;
    bool dim = true;
    bool operator==(const TutorialSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<TutorialSettings>& tutorial_settings_table();

/// The id of the tutorial started once per stay: the `auto` setting without white space at
/// either end.
std::string auto_tutorial(const TutorialSettings& settings);

}  // namespace morva::blocks
