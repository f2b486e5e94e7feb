#pragma once
// Blocks' own rules on their resolved settings: after a block's settings were fitted without a
// problem, its rules repair what would not work and report each repair as a warning.

#include <span>
#include <string>
#include <string_view>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/name_rules.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-tilemap/read.h"

namespace morva::blocks {

/// Repairs a block's resolved settings (one value per declared setting, in order) in place and
/// appends one warning per repair, located under `settings_path` ("tovlen.toml:
/// blocks.x.settings").
using SettingsRules = void (*)(schema::ValueList& settings, std::string_view settings_path,
                               dravo::package::Issues& warnings);

/// Rewrites shorthand forms in a copy of a block's settings table before it is fitted; appends
/// a problem when a shorthand cannot be read.
using SettingsRewrite = void (*)(dravo::package::DataMap& settings, std::string_view settings_path,
                                 dravo::package::Issues& problems);

/// The settings rewrite of the block of that name, or null for a block without one.
SettingsRewrite settings_rewrite_of(std::string_view block);

/// Drops from a copy of a block's settings table, before it is fitted, the list items the block
/// refuses, with one warning each: items are judged as written, before a text is cut to fit.
using SettingsFilter = void (*)(dravo::package::DataMap& settings, std::string_view settings_path,
                                dravo::package::Issues& warnings);

/// The settings filter of the block of that name, or null for a block without one.
SettingsFilter settings_filter_of(std::string_view block);

/// The lighting block's rewrite: a `weather_chances` table keyed by weather becomes the list of
/// six weights in weather order; an unknown weather is a problem.
void lighting_settings_rewrite(dravo::package::DataMap& settings, std::string_view settings_path,
                               dravo::package::Issues& problems);

/// The camera block's rewrite: a `bounds` table with `min` and `max` reads as the list [min, max].
void camera_settings_rewrite(dravo::package::DataMap& settings, std::string_view settings_path,
                             dravo::package::Issues& problems);

/// The avatar block's rewrite: a `character` table spreads into top-level `character` (its
/// `image`) and `character_<key>` entries, each replacing an earlier entry of its key.
void avatar_settings_rewrite(dravo::package::DataMap& settings, std::string_view settings_path,
                             dravo::package::Issues& problems);

/// The rules of the block of that name, or null for a block without any.
SettingsRules settings_rules_of(std::string_view block);

/// Whether a text is an id of 1 to 32 bytes, each `a`-`z`, `0`-`9` or `_`.
bool is_plain_id(std::string_view text);

/// A display label made from an id: underscores become spaces and a lower-case first letter
/// is put in upper case ("stone_wall" gives "Stone wall").
std::string humanize_id(std::string_view id);

/// Whether a text is a map id: the map files' own rule.
inline bool valid_map_id(std::string_view id) { return morva::tilemap::is_map_id(id); }

/// The row check of a table whose first column is a plain id: each bad id gives "a {noun} id
/// is [a-z0-9_]{1,32}" and each good id an earlier row had gives `duplicate {noun} id "{}"`
/// (`duplicate {noun} "{}"` without `repeat_says_id`), at "{table}[{row}].id", in row order.
dravo::package::Issues check_plain_id_rows(std::string_view table,
                                           std::span<const schema::ValueList> rows,
                                           std::string_view noun, bool repeat_says_id = true);

}  // namespace morva::blocks
